// The room mute popup's remaining time, from the site's answer to the end
// of the mute, against a presenter that only counts its requests.
#include "orvelle/orvelle/ui/tabarea/danmaku/banned_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"

namespace {

// The view owns this stub, so it counts through a pointer to the fixture's int. SetRoomBanned does
// nothing: the tests play the site's part by calling the view's OnGetRoomBanned and
// OnSetRoomBanned themselves.
class CountingPresenter : public BannedPresenterImpl {
 public:
  explicit CountingPresenter(int* queries) : BannedPresenterImpl(nullptr, nullptr), queries_(queries) {}
  void GetRoomBanned() override { ++*queries_; }
  void SetRoomBanned(bool, int, const std::string&, int) override {}

 private:
  int* queries_;
};

class BannedViewTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    view_ = new BannedView(std::make_unique<CountingPresenter>(&queries_));
    parent_.AddChildView(view_);
  }

  base::string16 Shown() const { return view_->end_view()->remaining_label()->text(); }

  // Declared before parent_ and so destroyed after it: the view's repeating timer needs a message
  // loop.
  base::MessageLoop loop_;
  views::View parent_;
  BannedView* view_ = nullptr;
  int queries_ = 0;
};

TEST_F(BannedViewTest, TheRemainingTimeCountsDownAndTheEndAsksTheSiteAgain) {
  // The first query has already gone out by the end of SetUp, with no call from the test.
  ASSERT_EQ(queries_, 1);
  view_->OnGetRoomBanned(true, 0, 125);
  EXPECT_EQ(Shown(), u"2:05后解除禁言");
  EXPECT_TRUE(view_->countdown().IsRunning());
  view_->CountDown();
  EXPECT_EQ(Shown(), u"2:04后解除禁言");
  // 125 seconds less the one above and these 123 leaves 1, still without a new query.
  for (int i = 0; i < 123; ++i)
    view_->CountDown();
  EXPECT_EQ(Shown(), u"0:01后解除禁言");
  EXPECT_EQ(queries_, 1);
  // The last second stops the timer and sends the second query; the face changes only with the
  // answer.
  view_->CountDown();
  EXPECT_FALSE(view_->countdown().IsRunning());
  EXPECT_EQ(queries_, 2);
  view_->OnGetRoomBanned(true, 0, 0);
  EXPECT_TRUE(view_->begin_view()->visible());
}

TEST_F(BannedViewTest, AStartedMuteCountsFromItsDurationAndAWholeLiveMuteDoesNot) {
  view_->OnGetRoomBanned(true, 0, 0);
  view_->OnBeginBanned(3, "member", 1);
  // This answer carries no duration, so the 3:00 comes from the minutes given to OnBeginBanned.
  view_->OnSetRoomBanned(true, true);
  EXPECT_EQ(Shown(), u"3:00后解除禁言");
  view_->CountDown();
  EXPECT_EQ(Shown(), u"2:59后解除禁言");

  // Zero minutes means the rest of the live, which has no known end to count to.
  view_->OnBeginBanned(0, "member", 1);
  view_->OnSetRoomBanned(true, true);
  EXPECT_EQ(Shown(), u"本场直播禁言中");
  EXPECT_FALSE(view_->countdown().IsRunning());

  // Ended early: the begin face, nothing counting.
  view_->OnGetRoomBanned(true, 0, 60);
  view_->OnSetRoomBanned(false, true);
  EXPECT_TRUE(view_->begin_view()->visible());
  EXPECT_FALSE(view_->countdown().IsRunning());
}

}  // namespace
