/*
 * Checks SHA-1 by comparing raw digests in their Base64 form, then checks Base64 padding alone.
 */
#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/sha1.h"

namespace {

TEST(SHA1Base64Test, KnownDigests) {
  struct Case {
    std::string input;
    const char* base64_digest;
  } cases[] = {
      {"", "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
      {"abc", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
  };
  for (const Case& c : cases) {
    std::string digest = base::SHA1HashString(c.input);
    EXPECT_EQ(base::kSHA1Length, digest.size());
    std::string encoded;
    base::Base64Encode(digest, &encoded);
    EXPECT_EQ(c.base64_digest, encoded);
  }
  std::string encoded;
  // One input byte fills two Base64 characters, so two padding signs complete the group of four.
  base::Base64Encode("a", &encoded);
  EXPECT_EQ("YQ==", encoded);
}

}  // namespace
