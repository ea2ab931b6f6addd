// The lucky gift presenters against a real orvelle-site: the awards once,
// the refresh cycle (its timer stepped by the test), its stop and its
// failures, and the record pages of the three kinds.
#include "orvelle/orvelle/kessamo/lucky_gift/lucky_gift_info_presenter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/message_loop_waiting.h"
#include "tests/support/signed_in_core.h"
#include "tests/support/site_process.h"

namespace {

using orvelle_test::SiteProcess;

// Counts the two kinds of reply apart, so a test can wait for a given one. Both write last_success
// and big_awards, which therefore hold whatever came last, while normal_awards changes only with a
// full reply.
class InfoReplies : public LuckyGiftInfoDelegate {
 public:
  void OnAwardsReceived(bool success, const std::vector<BigAward>& big, const std::vector<NormalAward>& normal) override {
    ++awards;
    last_success = success;
    big_awards = big;
    normal_awards = normal;
  }
  void OnBigAwardsRefreshed(bool success, const std::vector<BigAward>& big) override {
    ++refreshes;
    last_success = success;
    big_awards = big;
  }
  int awards = 0;
  int refreshes = 0;
  bool last_success = false;
  std::vector<BigAward> big_awards;
  std::vector<NormalAward> normal_awards;
};

// Keeps the replies in order of arrival, so that the request kinds of several can be compared
// afterwards.
class RecordReplies : public LuckyGiftAwardRecordDelegate {
 public:
  void OnAwardListReceived(bool success, int total_page, const std::vector<AwardInfo>& awards,
                           int request_kind) override {
    replies.push_back({success, total_page, awards, request_kind});
  }
  struct Reply {
    bool success;
    int total_page;
    std::vector<AwardInfo> awards;
    int request_kind;
  };
  std::vector<Reply> replies;
};

// Builds records that can be told apart: the name is the prefix and the index, so "b0" is the
// first big one, and the type runs 1, 2, 3, 1 and so on with 1 + i % 3.
nlohmann::json Records(const std::string& prefix, int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"type", 1 + i % 3}, {"time", 1700000000 + i}, {"gift_id", 3}, {"count", i + 1},
                    {"user_value", 10 * i}, {"anchor_value", i}, {"uname", prefix + std::to_string(i)},
                    {"anchor_name", "主播"}});
  return list;
}

class LuckyGiftPresenterSiteTest : public ::testing::Test {
 protected:
  // One site process serves the whole suite, so what a test changes there outlives it. SetUp
  // therefore clears the faults and seeds the awards again each time.
  static void SetUpTestSuite() { site_ = new SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    site_->Admin("DELETE", "/admin/faults");
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/lucky_gift_XXXXXX";
    dir_ = mkdtemp(pattern);
    core_ = orvelle_test::StartSignedInCore(site_, dir_);
    // The three record lists differ in length and name prefix, so a reply shows which list it came
    // from. The second big award gives no value_2 to value_4.
    nlohmann::json seed = {
        {"room_id", site_->demo_room_id()},
        {"big", {{{"type", 1}, {"img", site_->base_url() + "/static/gift/2.jpg"}, {"value_1", 5}, {"value_2", 6},
                  {"value_3", 7}, {"value_4", 8}, {"time", 1700000000}},
                 {{"type", 2}, {"img", ""}, {"value_1", 1}, {"time", 1700000100}}}},
        {"normal", {{{"text", "抽中了小电视"}, {"amount", 3}, {"uname", "路人"}}}},
        {"records", {{"big", Records("b", 25)}, {"normal", Records("n", 10)}, {"own", Records("o", 3)}}}};
    ASSERT_EQ(site_->Admin("POST", "/admin/lucky-gift", seed).code(), 0);
  }

  void TearDown() override {
    // The core was started on dir_, so it is shut down before the directory is removed.
    core_->Shutdown();
    std::filesystem::remove_all(dir_);
  }

  // Replies are delivered by this thread's message loop, so a test has to run the loop while it
  // waits; sleeping would hold them back.
  bool RunUntil(const std::function<bool()>& condition) { return orvelle_test::RunMessageLoopUntil(condition, 15000); }

  static SiteProcess* site_;
  // Declared before core_, so the loop is built first and is still there when the reference to the
  // core is released.
  base::MessageLoop loop_;
  std::string dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
};

SiteProcess* LuckyGiftPresenterSiteTest::site_ = nullptr;

TEST_F(LuckyGiftPresenterSiteTest, AwardsOnceThenARefreshEveryTenSecondsUntilStopped) {
  InfoReplies replies;
  LuckyGiftInfoPresenterImpl presenter(&replies, core_.get());
  presenter.RequestAwards();
  ASSERT_TRUE(RunUntil([&] { return replies.awards == 1; }));
  EXPECT_TRUE(replies.last_success);
  ASSERT_EQ(replies.big_awards.size(), 2u);
  EXPECT_EQ(replies.big_awards[0].value_4, 8);
  EXPECT_EQ(replies.big_awards[1].award_time, 1700000100);
  ASSERT_EQ(replies.normal_awards.size(), 1u);
  EXPECT_EQ(replies.normal_awards[0].user_name, "路人");

  // The test does not wait ten seconds: it stops the timer and calls the tick itself. A timer
  // found running after that was started by the reply, as the tick does not start it. Stopping the
  // timer directly also leaves the weak pointers valid, which StopRefresh would not.
  base::OneShotTimer* timer = presenter.refresh_timer_for_testing();
  presenter.StartRefresh();
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_EQ(timer->GetCurrentDelay(), base::TimeDelta::FromSeconds(10));
  // The tick: one request, and the reply arms the next 10 seconds.
  timer->Stop();
  presenter.RefreshNowForTesting();
  ASSERT_TRUE(RunUntil([&] { return replies.refreshes == 1; }));
  EXPECT_TRUE(replies.last_success);
  EXPECT_EQ(replies.big_awards.size(), 2u);
  EXPECT_TRUE(timer->IsRunning());

  // A failed refresh re-arms as well.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/lucky-gift/big-awards"}, {"status", 500}, {"times", 1}});
  timer->Stop();
  presenter.RefreshNowForTesting();
  ASSERT_TRUE(RunUntil([&] { return replies.refreshes == 2; }));
  // The failure still reaches the delegate as a refresh, so the count goes to 2 and only the flag
  // tells it from the one before.
  EXPECT_FALSE(replies.last_success);
  EXPECT_TRUE(timer->IsRunning());

  // A reply after StopRefresh reaches nobody and arms nothing.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/lucky-gift/big-awards"}, {"delay_ms", 300}, {"times", 1}});
  timer->Stop();
  presenter.RefreshNowForTesting();
  presenter.StopRefresh();
  // The condition is never true, so the loop runs for its full time, 800 against the reply's delay
  // of 300. A reply that was not dropped would arrive within it and raise the count to 3.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 800);
  EXPECT_EQ(replies.refreshes, 2);
  EXPECT_FALSE(timer->IsRunning());
  presenter.StartRefresh();
  EXPECT_TRUE(timer->IsRunning()) << "a new cycle after the stop";
}

// With no delegate there is nothing to count, so the running timer is the sign that the reply
// came. Nothing here calls StartRefresh; only OnBigAwards can have done so.
TEST_F(LuckyGiftPresenterSiteTest, ANullDelegateOnlyReArms) {
  LuckyGiftInfoPresenterImpl presenter(nullptr, core_.get());
  presenter.RequestAwards();
  presenter.RefreshNowForTesting();
  ASSERT_TRUE(RunUntil([&] { return presenter.refresh_timer_for_testing()->IsRunning(); }));
}

TEST_F(LuckyGiftPresenterSiteTest, RecordPagesOfEachKind) {
  RecordReplies big, own;
  LuckyGiftAwardRecordPresenter big_presenter(LuckyGiftAwardRecordPresenter::kBig, &big, core_.get());
  big_presenter.RequestBigAwards(1, kAwardListFirstPage);
  ASSERT_TRUE(RunUntil([&] { return big.replies.size() == 1; }));
  EXPECT_TRUE(big.replies[0].success);
  // The 25 seeded records come ten to a page, which makes 3 pages of 10, 10 and 5.
  EXPECT_EQ(big.replies[0].total_page, 3);
  ASSERT_EQ(big.replies[0].awards.size(), 10u);
  EXPECT_EQ(big.replies[0].awards[0].user_name, "b0");
  EXPECT_EQ(big.replies[0].awards[0].anchor_name, "主播");

  // Two requests back to back both answer with the kind of the second.
  big_presenter.RequestBigAwards(3, kAwardListNextPage);
  // The loop has not run since the call before, so last_request_kind_ is overwritten before either
  // reply is delivered.
  big_presenter.RequestBigAwards(1, kAwardListFirstPage);
  // Three, because the reply to the first request of this test is still in the list.
  ASSERT_TRUE(RunUntil([&] { return big.replies.size() == 3; }));
  EXPECT_EQ(big.replies[1].request_kind, kAwardListFirstPage);
  EXPECT_EQ(big.replies[2].request_kind, kAwardListFirstPage);

  LuckyGiftAwardRecordPresenter own_presenter(LuckyGiftAwardRecordPresenter::kOwn, &own, core_.get());
  own_presenter.RequestOwnAwards(1, kAwardListFirstPage);
  ASSERT_TRUE(RunUntil([&] { return own.replies.size() == 1; }));
  EXPECT_EQ(own.replies[0].total_page, 1);
  ASSERT_EQ(own.replies[0].awards.size(), 3u);
  // The third record has index 2, and 1 + 2 % 3 is 3.
  EXPECT_EQ(own.replies[0].awards[2].type, 3);

  // A destroyed presenter hears nothing.
  RecordReplies gone;
  auto normal = std::make_unique<LuckyGiftAwardRecordPresenter>(LuckyGiftAwardRecordPresenter::kNormal, &gone,
                                                                core_.get());
  normal->RequestNormalAwards(1, kAwardListFirstPage);
  // The weak pointer bound to the request dies with the presenter, so the reply finds no receiver.
  // The delegate is declared before the presenter and outlives it.
  normal.reset();
  // Runs the loop for its full time, since an empty list proves something only if the reply had a
  // chance to arrive.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 300);
  EXPECT_TRUE(gone.replies.empty());
}

}  // namespace
