// Faults injected per path through the admin API reach a plain HTTP client
// as the failure each one stands for.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;

// Each test plants a fault for one path with an admin POST, calls that path as a plain client and
// checks what arrives: an HTTP status, an error code in the JSON, a body that does not parse, a
// closed connection or a late answer. Inject and Areas are tied to the same path, so a test only
// names the fault itself. The site belongs to the fixture, so a fault left in place at the end of
// a test does not reach the next one.
class SiteFaultsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site_.ok()) << site_.error(); }
  // Taken by value so the path can be added to the caller's fault. A failed ASSERT leaves only
  // this helper, not the test.
  void Inject(json fault) {
    fault["path"] = "/api/room/areas";
    auto reply = site_.Admin("POST", "/admin/faults", fault);
    ASSERT_EQ(reply.code(), 0) << reply.body;
  }
  SiteProcess::Response Areas() { return site_.Call("GET", "/api/room/areas"); }

  SiteProcess site_;
};

TEST_F(SiteFaultsTest, EachFaultKind) {
  Inject({{"status", 503}});
  auto unavailable = Areas();
  EXPECT_EQ(unavailable.status, 503);
  EXPECT_EQ(unavailable.code(), -500);

  // No DELETE comes between: the 200 expected below shows that a new fault replaces the 503 on the
  // same path.
  Inject({{"code", -7}, {"message", "boom"}});
  auto coded = Areas();
  EXPECT_EQ(coded.status, 200);
  EXPECT_EQ(coded.code(), -7);
  EXPECT_EQ(coded.json["message"], "boom");

  Inject({{"malformed", true}});
  auto malformed = Areas();
  EXPECT_EQ(malformed.status, 200);
  EXPECT_TRUE(malformed.json.is_discarded()) << malformed.body;

  Inject({{"drop", true}});
  EXPECT_EQ(Areas().status, 0) << "the connection closes without a reply";

  Inject({{"drop", true}, {"delay_ms", 100}});
  EXPECT_EQ(Areas().status, 0);

  ASSERT_EQ(site_.Admin("DELETE", "/admin/faults?path=/api/room/areas").code(), 0);
  EXPECT_EQ(Areas().code(), 0);
  // The site keeps serving after every fault.
  EXPECT_FALSE(site_.Login().empty());
}

TEST_F(SiteFaultsTest, DelayHoldsOnlyTheFaultedPath) {
  Inject({{"delay_ms", 1500}, {"times", 1}});
  auto start = std::chrono::steady_clock::now();
  auto delayed = Areas();
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(delayed.code(), 0) << "a delay alone still answers";
  EXPECT_GE(elapsed, std::chrono::milliseconds(1500));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(Areas().code(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << "times 1 applies once";
}

TEST_F(SiteFaultsTest, TimesCountsRequestsAndBadFaultsAreRefused) {
  Inject({{"code", -9}, {"times", 2}});
  EXPECT_EQ(Areas().code(), -9);
  EXPECT_EQ(Areas().code(), -9);
  // With times 2 the first two calls use the fault up, and the third gets the normal answer.
  EXPECT_EQ(Areas().code(), 0);
  EXPECT_EQ(site_.Admin("POST", "/admin/faults", {{"path", "nope"}}).status, 400);
  EXPECT_EQ(site_.Admin("POST", "/admin/faults", {{"path", "/x"}, {"status", 1}}).status, 400);

  // A fault on an authenticated path applies before the token check.
  ASSERT_EQ(site_.Admin("POST", "/admin/faults", {{"path", "/api/user/info"}, {"status", 500}}).code(), 0);
  // Sent without a token: 500 shows the fault answering first, and once it is cleared the same
  // call gets -101.
  EXPECT_EQ(site_.Call("GET", "/api/user/info").status, 500);
  ASSERT_EQ(site_.Admin("DELETE", "/admin/faults").code(), 0);
  EXPECT_EQ(site_.Call("GET", "/api/user/info").code(), -101);
}

}  // namespace
}  // namespace orvelle_test
