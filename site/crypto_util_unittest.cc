/*
 * Checks the password hash round trip, then the shape and distinctness of tokens, digests and
 * comparisons. InitCrypto runs first in both tests, so either can run alone.
 */
#include "site/crypto_util.h"

#include <gtest/gtest.h>

#include <set>

namespace site {
namespace {

TEST(CryptoUtilTest, PasswordHashVerifiesOnlyTheSamePassword) {
  ASSERT_TRUE(InitCrypto());
  std::string hash = HashPassword("s3cret pass");
  ASSERT_FALSE(hash.empty());
  EXPECT_EQ(hash.find("s3cret"), std::string::npos);
  EXPECT_TRUE(VerifyPassword(hash, "s3cret pass"));
  // Differs from the right password only in the case of its last letter.
  EXPECT_FALSE(VerifyPassword(hash, "s3cret pasS"));
  EXPECT_FALSE(VerifyPassword(hash, ""));
  EXPECT_FALSE(VerifyPassword("", "s3cret pass"));
  // A second hash of the same password has its own salt.
  EXPECT_NE(HashPassword("s3cret pass"), hash);
}

TEST(CryptoUtilTest, TokensAreUrlSafeAndDistinct) {
  ASSERT_TRUE(InitCrypto());
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string token = RandomToken();
    // 32 bytes are 256 bits; at 6 bits a character that takes 43 characters when no padding is
    // added.
    EXPECT_EQ(token.size(), 43u);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // insert reports false for a value already in the set, so a repeated token fails here.
    EXPECT_TRUE(seen.insert(token).second);
  }
  EXPECT_EQ(RandomHex(8).size(), 16u);
  EXPECT_EQ(TokenDigest("a"), TokenDigest("a"));
  EXPECT_NE(TokenDigest("a"), TokenDigest("b"));
  EXPECT_TRUE(SecureEquals("abc", "abc"));
  EXPECT_FALSE(SecureEquals("abc", "abd"));
  EXPECT_FALSE(SecureEquals("abc", "ab"));
}

}  // namespace
}  // namespace site
