/*
 * Checks BuildCookieWrites alone, on literal JSON, with no web context or cookie manager. One test
 * fixes the order of the writes and the conversion of their fields. The other covers inputs that
 * give no write and values of the wrong JSON type.
 */
#include "velum/kessamo/velum_cookie_setting.h"

#include <gtest/gtest.h>

namespace velum {
namespace {

TEST(CookieSettingTest, EveryCookieIsWrittenForEveryDomainDomainByDomain) {
  const std::string cookies =
      R"([{"name":"a","value":"1","http_only":1,"expires":1767225600.5},)"
      R"({"name":"b","value":"2","http_only":0,"expires":0},)"
      R"({"name":"c","value":"3","http_only":true}])";
  const std::vector<CookieWrite> writes = BuildCookieWrites(cookies, R"(["127.0.0.1","site.test"])", false);
  // Ends the test on a wrong count, as the loop below indexes a table of six rows. Writes 0 to 2
  // belong to the first domain and 3 to 5 to the second, which the checks by index rely on.
  ASSERT_EQ(writes.size(), 6u);
  const char* expected[][2] = {{"127.0.0.1", "a"}, {"127.0.0.1", "b"}, {"127.0.0.1", "c"},
                               {"site.test", "a"}, {"site.test", "b"}, {"site.test", "c"}};
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].domain, expected[i][0]) << i;
    EXPECT_EQ(writes[i].name, expected[i][1]) << i;
  }
  EXPECT_TRUE(writes[0].http_only);
  EXPECT_TRUE(writes[0].has_expiry);
  EXPECT_EQ(writes[0].expires_ms, 1767225600500) << "the fraction of a second is kept";
  EXPECT_FALSE(writes[1].http_only);
  EXPECT_FALSE(writes[1].has_expiry) << "expires 0 is a session cookie";
  EXPECT_FALSE(writes[2].http_only) << "http_only of another JSON type counts as 0";
  EXPECT_FALSE(writes[2].has_expiry) << "a missing expiry is a session cookie";
  EXPECT_FALSE(writes[0].secure);
  EXPECT_TRUE(BuildCookieWrites(cookies, R"(["h"])", true)[0].secure);
}

// In the case that gives two writes, the 5 is no object and is dropped, which leaves one cookie
// for two domains. The list of plain texts gives none for the same reason, although its domain
// list is good.
TEST(CookieSettingTest, ListsThatGiveNoWriteWriteNothing) {
  struct Case {
    const char* cookies;
    const char* domains;
    size_t writes;
  } cases[] = {
      {R"([{"name":"a","value":"1"}])", "[]", 0},
      {"[]", R"(["h"])", 0},
      {R"(["a","b"])", R"(["h"])", 0},
      {R"([{"name":"a","value":"1"}])", "not json", 0},
      {R"({"name":"a"})", R"(["h"])", 0},
      // A domain that is not a text still takes its place, as an empty text.
      {R"([{"name":"a","value":"1"}, 5])", R"([3, "h"])", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildCookieWrites(c.cookies, c.domains, false).size(), c.writes) << c.cookies << " " << c.domains;
  const std::vector<CookieWrite> writes = BuildCookieWrites(R"([{"value":1}])", R"(["h"])", false);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].name, "");
  EXPECT_EQ(writes[0].value, "") << "a value that is not a text reads as empty";
}

}  // namespace
}  // namespace velum
