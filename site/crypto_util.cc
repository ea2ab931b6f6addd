/*
 * Wraps libsodium to hash passwords, make random tokens and compare texts. HashPassword writes a
 * string that VerifyPassword can check later without other stored state, while RandomToken's
 * output goes to its holder and TokenDigest turns it into a lookup key. Failure to hash shows up
 * as an empty string, not as an exception.
 */
#include "site/crypto_util.h"

#include <sodium.h>

#include <vector>

namespace site {

bool InitCrypto() {
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure.
  return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password, HashCost cost) {
  char out[crypto_pwhash_STRBYTES];
  constexpr unsigned long long kStandardPasses = 2;
  constexpr size_t kStandardMemory = 19u << 20;
  const bool minimal = cost == HashCost::kMinimal;
  if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                            minimal ? crypto_pwhash_OPSLIMIT_MIN : kStandardPasses,
                            minimal ? crypto_pwhash_MEMLIMIT_MIN : kStandardMemory, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // Hashing fails mainly when the memory for it cannot be allocated. Callers must check for the
    // empty result; VerifyPassword refuses it for any password.
    return {};
  }
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  if (hash.empty())
    return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string RandomToken(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The length macro counts the terminating NUL: 32 bytes need 44 characters here, and the resize
  // below leaves 43.
  std::string out(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.find('\0'));
  return out;
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string out(bytes * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
  out.pop_back();
  return out;
}

std::string TokenDigest(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof(digest), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  std::string out(sizeof(digest) * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), digest, sizeof(digest));
  out.pop_back();
  return out;
}

bool SecureEquals(std::string_view a, std::string_view b) {
  // sodium_memcmp reads the same number of bytes from both sides, so unequal lengths must return
  // first.
  if (a.size() != b.size())
    return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace site
