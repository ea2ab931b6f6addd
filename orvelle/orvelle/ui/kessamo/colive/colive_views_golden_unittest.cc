// The co-streaming views drawn offscreen and compared with golden images:
// the PK score bar before the PK and at several scores, the PK view with
// each result, the balance card and the invitation toast. (The record lists show their rows only in a
// window: colive_views_interactive_test.cc.)
#include <gtest/gtest.h>

#include <string>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/view_golden.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "ui/base/events/event.h"

namespace {

using P = orvelle::ColiveUIPresenter;

constexpr char kGoldens[] = "orvelle/orvelle/ui/kessamo/colive/testdata/golden";

std::string CompareWithGolden(views::View* view, const std::string& name) {
  return CompareWithGolden(PaintView(view), kGoldens, name);
}

class ColiveGoldenTest : public ResourcesTest {
 protected:
  base::MessageLoopForUI loop_;
  // Holds the views whose parts are built once they join a view tree.
  views::View parent_;
};

// The own part's width in a painted score bar: where the peer's colour
// starts, 4 pixels in, on the rows the top decoration leaves free; -1 when
// no row shows it.
int PaintedOwnWidth(const SkBitmap& bitmap) {
  constexpr SkColor kPeerBar = 0xFF2A8CFF;
  int split = -1;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.getColor(x, y) != kPeerBar)
        continue;
      if (split < 0 || x < split)
        split = x;
      break;
    }
  }
  return split < 0 ? -1 : split - 4;
}

TEST_F(ColiveGoldenTest, TheScoreBarSplitsAtTheScores) {
  const struct {
    const char* name;
    int status;
    int64_t own, peer;
    int own_width;
  } cases[] = {
      {"pk_bar_before_start", P::kPKCountdown, 0, 0, -1},  // the dark bar until the PK runs
      {"pk_bar_0_0", P::kPKing, 0, 0, 150},
      {"pk_bar_100_0", P::kPKing, 100, 0, 196},
      {"pk_bar_0_100", P::kPKing, 0, 100, 104},
      {"pk_bar_250_250", P::kPKing, 250, 250, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PkProgressBar bar;
    bar.OnJoinMicStatusChanged(c.status);
    bar.reveal_animation()->End();
    bar.OnVotesChanged(c.own, c.peer, -1);
    bar.OnCountDown(c.status == P::kPKing ? P::kCountDownPK : P::kCountDownPKStart, 83);
    bar.SetSize(bar.GetPreferredSize());
    bar.Layout();
    const SkBitmap painted = PaintView(&bar);
    EXPECT_EQ(PaintedOwnWidth(painted), c.own_width);
    EXPECT_EQ(CompareWithGolden(painted, kGoldens, c.name), "");
  }
}

TEST_F(ColiveGoldenTest, TheBalanceCardShowsTheWinnerAndTheBestUser) {
  PkingView pking;
  parent_.AddChildView(&pking);
  pking.set_owned_by_client();
  orvelle::ColiveController::BalanceInfo info;
  info.is_self_winner = true;
  info.winner_uname = "胜利的主播";
  info.best_user_uname = "最佳助攻的观众";
  pking.OnBalance(info);
  ASSERT_TRUE(pking.balance_shown());
  PkBalanceCard* card = pking.balance_card();
  card->SetSize(card->GetPreferredSize());
  card->Layout();
  EXPECT_EQ(CompareWithGolden(card, "balance_card"), "");
  // Its close button hides it before its 5 seconds are up.
  card->ButtonPressed(card->close_button(), ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  EXPECT_FALSE(pking.balance_shown());
  parent_.RemoveChildView(&pking);
}

// After a PK the own side's mark stands in the lower left corner, over the
// own picture, the peer's in the lower right; the score bar between them
// and the peer's name at the top right; nothing else covers the pictures.
TEST_F(ColiveGoldenTest, ThePKViewShowsTheResultOverBothPictures) {
  for (const auto& [status, name] : {std::pair{P::kWon, "pk_view_won"}, std::pair{P::kLost, "pk_view_lost"},
                                     std::pair{P::kDraw, "pk_view_draw"}}) {
    SCOPED_TRACE(name);
    PkingView pking;
    pking.SetBounds(0, 0, 960, 540);
    pking.OnJoinMicStatusChanged(P::kPKing);
    pking.progress_bar()->reveal_animation()->End();
    pking.progress_bar()->OnVotesChanged(status == P::kDraw ? 0 : 120, status == P::kLost ? 300 : 0, -1);
    pking.OnJoinMicStatusChanged(status);
    pking.Layout();
    EXPECT_EQ(CompareWithGolden(PaintView(&pking), kGoldens, name, 2), "");
  }
}

TEST_F(ColiveGoldenTest, TheInvitationToastShowsTheInviterAndItsCountdown) {
  orvelle::ColiveController::InviteInfo info;
  info.invite_id = 7;
  info.user_level = 12;
  info.uname = "对面主播";
  info.area_name = "单机游戏";
  ColiveToastContentView toast(1, info);
  toast.set_owned_by_client();
  parent_.AddChildView(&toast);
  EXPECT_EQ(toast.countdown(), 15);
  toast.SetSize(toast.GetPreferredSize());
  toast.Layout();
  EXPECT_EQ(CompareWithGolden(&toast, "invitation_toast"), "");
  parent_.RemoveChildView(&toast);
}

}  // namespace
