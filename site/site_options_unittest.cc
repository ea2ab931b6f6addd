/*
 * Checks ParseSiteOptions from both sides: one accepted command line mixes the two value forms and
 * leaves some options at their defaults, and a table of bad command lines must be refused with a
 * message.
 */
#include "site/site_options.h"

#include <gtest/gtest.h>

namespace site {
namespace {

TEST(SiteOptionsTest, ParsesBothFormsAndDefaults) {
  std::string error;
  auto options = ParseSiteOptions({"--data-dir", "/tmp/x", "--port=0", "--ws-port", "-1", "--rtmp-url",
                                   "rtmp://127.0.0.1:1999/live/", "--demo-password=pw", "--password-hash", "min"},
                                  &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->data_dir, "/tmp/x");
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->ws_port, -1);
  // Not given above, so it takes the value of --rtmp-url.
  EXPECT_EQ(options->cdn_rtmp_url, "rtmp://127.0.0.1:1999/live/");
  EXPECT_EQ(options->demo_password, "pw");
  EXPECT_EQ(options->access_ttl_s, 2592000);
  EXPECT_EQ(options->password_hash, HashCost::kMinimal);
}

TEST(SiteOptionsTest, RefusesBadInput) {
  // The later cases carry a good --data-dir, so that the refusal comes from the other argument and
  // not from the missing directory.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--port", "80"},
      {"--data-dir", "/d", "--port", "65536"},
      {"--data-dir", "/d", "--port", "12ab"},
      {"--data-dir", "/d", "--port"},
      {"--data-dir", "/d", "--bogus", "1"},
      {"--data-dir", "/d", "stray"},
      {"--data-dir", "/d", "--access-ttl", "0"},
      {"--data-dir", "/d", "--password-hash", "none"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ParseSiteOptions(args, &error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace site
