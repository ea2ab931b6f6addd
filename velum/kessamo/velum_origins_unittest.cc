/*
 * Checks origin and path matching, the trimming of logged addresses and the escaping in
 * ErrorPageHtml, all on literal strings. The origins object is built straight from two URLs, so
 * the environment plays no part.
 */
#include "velum/kessamo/velum_origins.h"

#include <gtest/gtest.h>

#include "velum/kessamo/kessamo_default_client_delegate.h"
#include "velum/kessamo/kessamo_sec_sign_in_verify_client_delegate.h"

namespace velum {
namespace {

TEST(VelumOriginsTest, AccountPathsCompareParsedPartsNotText) {
  const VelumOrigins origins("http://127.0.0.1:2280", "http://127.0.0.1:2290");
  const std::string result = KessamoSecSignInVerifyClientDelegate::kChangePasswordResultPath;
  // The refused rows differ from the account origin or path in host, port, scheme, place of the
  // prefix, or by not being a URL at all.
  struct Case {
    const char* url;
    const char* prefix;
    bool expected;
  } cases[] = {
      {"http://127.0.0.1:2290/login?from=verify", "/login", true},
      {"http://127.0.0.1:2290/login", "/login", true},
      {"http://127.0.0.1:2290/account/mobile/security/setpassword/phone/result?ok=1", result.c_str(), true},
      // The account text inside another page's address is no account page.
      {"http://evil.test/?next=http://127.0.0.1:2290/login", "/login", false},
      {"http://127.0.0.1:2280/login", "/login", false},
      {"https://127.0.0.1:2290/login", "/login", false},
      {"http://127.0.0.1:2290/other/login", "/login", false},
      {"not a url", "/login", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(origins.IsAccountPath(c.url, c.prefix), c.expected) << c.url;
  EXPECT_TRUE(origins.IsSiteOrigin("http://127.0.0.1:2280/page/verify?x=1"));
  EXPECT_FALSE(origins.IsSiteOrigin("http://127.0.0.1:2281/"));
  // This one has a scheme but no host, so it belongs to no origin.
  EXPECT_FALSE(origins.IsSiteOrigin("about:blank"));
}

TEST(VelumOriginsTest, LoggedUrlsLoseQueryAndFragment) {
  EXPECT_EQ(UrlForLog("http://h/p?token=secret#frag"), "http://h/p");
  // Whichever of the two marks comes first ends the text, so a question mark inside the fragment
  // changes nothing.
  EXPECT_EQ(UrlForLog("http://h/p#a?b"), "http://h/p");
  EXPECT_EQ(UrlForLog("http://h/p"), "http://h/p");
}

TEST(ErrorPageTest, UrlAndTextAreEscaped) {
  // Both texts must arrive as entities, or an address could add its own markup to the page.
  const std::string page = ErrorPageHtml("http://h/<script>alert(1)</script>", "bad & <b>", -105);
  EXPECT_EQ(page,
            "<html><body bgcolor=\"white\"><h2>Failed to load URL http://h/&lt;script&gt;alert(1)&lt;/script&gt; "
            "with error bad &amp; &lt;b&gt; (-105).</h2></body></html>");
}

}  // namespace
}  // namespace velum
