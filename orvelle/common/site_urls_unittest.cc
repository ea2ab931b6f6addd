#include "orvelle/common/site_urls.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace orvelle {
namespace {

constexpr char kSetting[] = "ORVELLE_TEST_PAGE_URL";

TEST(SiteUrlsTest, SettingOrFallbackWithoutTrailingSlash) {
  const struct {
    const char* value;  // null: unset
    const char* fallback;
    const char* expected;
  } kCases[] = {
      {nullptr, "http://127.0.0.1:2280/live", "http://127.0.0.1:2280/live"},
      {"", "http://127.0.0.1:2280/", "http://127.0.0.1:2280"},
      {"http://127.0.0.1:9/", "http://fallback", "http://127.0.0.1:9"},
      {"http://127.0.0.1:9///", "http://fallback", "http://127.0.0.1:9"},
      {"http://127.0.0.1:9/rooms", "http://fallback", "http://127.0.0.1:9/rooms"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value)
      setenv(kSetting, c.value, 1);
    else
      unsetenv(kSetting);
    EXPECT_EQ(GetUrlSetting(kSetting, c.fallback), c.expected);
  }
  unsetenv(kSetting);
}

TEST(SiteUrlsTest, TheSiteDefaultsToTheLocalSite) {
  unsetenv("ORVELLE_SITE_URL");
  EXPECT_EQ(GetSiteUrl(), "http://127.0.0.1:2280");
  setenv("ORVELLE_SITE_URL", "http://127.0.0.1:4000/", 1);
  EXPECT_EQ(GetSiteUrl(), "http://127.0.0.1:4000");
  unsetenv("ORVELLE_SITE_URL");
}

TEST(SiteUrlsTest, OnlyPagesOfTheSitesOriginCount) {
  const std::string site = "http://127.0.0.1:2280";
  const struct {
    const char* url;
    bool expected;
  } kCases[] = {
      {"http://127.0.0.1:2280/page/activity?pc_ui=400,300,ffffff,1", true},
      {"http://127.0.0.1:2280", true},
      {"http://127.0.0.1:2280?x=1", true},
      {"http://127.0.0.1:22800/page", false},
      {"http://127.0.0.1:2280.evil.test/page", false},
      {"http://127.0.0.1:2280@evil.test/page", false},
      {"https://127.0.0.1:2280/page", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(IsPageOfSite(c.url, site), c.expected) << c.url;
  EXPECT_FALSE(IsPageOfSite("file:///x", "file://"));
}

}  // namespace
}  // namespace orvelle
