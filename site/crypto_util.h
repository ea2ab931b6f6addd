// Password hashing and token helpers of the site, on libsodium.
#pragma once

#include <string>
#include <string_view>

namespace site {

// Must run once before any other call here; safe to call again.
bool InitCrypto();

// How much work a new password hash costs. kStandard is Argon2id with two
// passes over 19 MiB, the usual minimum for stored passwords; kMinimal is
// for throwaway test instances only, where many logins run in parallel.
enum class HashCost { kStandard, kMinimal };

// A crypto_pwhash string (salt and parameters inside). Slow by design:
// callers on the server loop run it on a worker thread. Verifying uses the
// cost stored in the hash.
std::string HashPassword(std::string_view password, HashCost cost = HashCost::kStandard);
bool VerifyPassword(const std::string& hash, std::string_view password);

// |bytes| random bytes as URL-safe base64 without padding.
std::string RandomToken(size_t bytes = 32);
// |bytes| random bytes as lower-case hex.
std::string RandomHex(size_t bytes);

// The digest under which a token is stored, so the database never holds a
// usable token. Tokens are high-entropy, so a plain keyed-less hash is enough.
std::string TokenDigest(std::string_view token);

// Constant-time comparison of two texts.
bool SecureEquals(std::string_view a, std::string_view b);

}  // namespace site
