#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_crop_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_invite_search_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_peer_context_menu.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_record_lists.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/color_utils.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

TEST(PkOwnBarWidthTest, TheOwnPartFollowsTheScoresWithinTheSideMinimum) {
  const struct {
    int64_t own, peer;
    int expected;
  } cases[] = {
      {0, 0, 150},        // equal: exactly half
      {100, 100, 150},
      {100, 0, 196},      // min(150, trunc(10 ln 101) = 46)
      {0, 100, 104},
      {1, 0, 156},        // min(150, trunc(10 ln 2) = 6)
      {1000000, 0, 260},  // held at the bar width less the side minimum
      {0, 1000000, 40},
      // Scores above 2^31 are counted whole: the share is even, so the
      // offset is 0.
      {int64_t{3000000000}, int64_t{2999999999}, 150},
      {int64_t{3000000000}, 0, 260},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PkOwnBarWidth(c.own, c.peer, 300, 40), c.expected) << c.own << " : " << c.peer;
}

TEST(PlaceColiveToastTest, ToastsStackUpFromTheBottomRightOfTheWorkArea) {
  const gfx::Rect work_area(0, 0, 1280, 740);
  // None open: 10 px in from the right and above the bottom.
  EXPECT_EQ(PlaceColiveToast(work_area, gfx::Size(390, 140), gfx::Rect()), gfx::Rect(880, 590, 390, 140));
  // Above a toast still listed, 10 px higher, as wide as it.
  EXPECT_EQ(PlaceColiveToast(work_area, gfx::Size(390, 100), gfx::Rect(880, 590, 390, 140)),
            gfx::Rect(880, 480, 390, 100));
  // A work area that does not start at the origin.
  EXPECT_EQ(PlaceColiveToast(gfx::Rect(100, 50, 800, 600), gfx::Size(390, 140), gfx::Rect()),
            gfx::Rect(500, 500, 390, 140));
}

TEST(ColiveCropAreaTest, TheFrameIsHalfTheCanvasPictureAndStaysInIt) {
  ColiveCropArea area;
  area.set_aspect_for_testing(16.f / 9.f);
  area.SetBounds(0, 0, 400, 400);
  area.Layout();
  // A square area fits a 16:9 canvas picture with whole-number halving.
  EXPECT_EQ(area.fit_rect(), gfx::Rect(0, 87, 400, 225));
  EXPECT_EQ(area.frame()->width(), 200);
  // The default crop is the right half.
  EXPECT_EQ(area.frame()->x(), 200);
  area.DragFrameTo(-50);
  EXPECT_EQ(area.frame()->x(), 0);
  area.DragFrameTo(1000);
  EXPECT_EQ(area.frame()->x(), 200);
  area.DragFrameTo(100);
  EXPECT_EQ(area.frame()->x(), 100);
}

}  // namespace

namespace {

TEST(ColiveRecordListsTest, RateResultIconsAndPeerMenuItems) {
  const std::pair<const char*, const char*> rates[] = {{"37.5%", "37.5"}, {"37.5", "37.5"}, {"0%", "0"},
                                                       {"%100%", "100%"}, {"", ""}};
  for (const auto& [rate, shown] : rates)
    EXPECT_EQ(ColiveRateValueText(rate), base::UTF8ToUTF16(shown)) << rate;
  const std::pair<int, int> icons[] = {{0, IDR_COLIVE_PK_RESULT_LOSE}, {1, IDR_COLIVE_PK_RESULT_DRAW},
                                       {2, IDR_COLIVE_PK_RESULT_WIN}, {5, 0}, {-1, 0}};
  for (const auto& [result, image] : icons)
    EXPECT_EQ(ColivePKResultImageId(result), image) << result;
  EXPECT_EQ(ColivePeerContextMenu::ItemsFor(true), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(ColivePeerContextMenu::ItemsFor(false), (std::vector<int>{1, 3, 4}));
}

}  // namespace

namespace {

TEST(PkRevealCoverTest, TheCoverOpensTheBarFromTheCentre) {
  const gfx::Rect bar(4, 5, 300, 16);
  const struct {
    double progress;
    gfx::Rect rect;
    bool rounded;
  } cases[] = {
      {0.0, gfx::Rect(3, 4, 302, 18), true},    // the whole bar, a pixel out all round
      {0.03125, gfx::Rect(8, 4, 292, 18), true},  // 290 wide: still wider than 300 - 16
      {0.0625, gfx::Rect(13, 5, 281, 16), false},
      {0.5, gfx::Rect(79, 5, 150, 16), false},  // centred on the bar
      {1.0, gfx::Rect(154, 5, 0, 16), false},
  };
  for (const auto& c : cases) {
    const PkRevealCover cover = PkRevealCoverAt(bar, c.progress);
    EXPECT_EQ(cover.rect, c.rect) << c.progress;
    EXPECT_EQ(cover.rounded, c.rounded) << c.progress;
  }
}

class ColiveViewsTest : public ResourcesTest {
 protected:
  base::MessageLoopForUI loop_;
};

TEST_F(ColiveViewsTest, ThePKStartRevealsTheBarAndIdleStopsIt) {
  PkProgressBar bar;
  bar.OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kPKCountdown);
  EXPECT_FALSE(bar.pk_started());
  EXPECT_FALSE(bar.reveal_animation()->is_animating());
  bar.OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kPKing);
  EXPECT_TRUE(bar.pk_started());
  EXPECT_TRUE(bar.reveal_animation()->is_animating());
  EXPECT_EQ(bar.reveal_animation()->duration(), base::TimeDelta::FromMilliseconds(250));
  bar.OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kIdle);
  EXPECT_FALSE(bar.reveal_animation()->is_animating());
}

TEST_F(ColiveViewsTest, ScoreLabelsAndThePhaseTimerFollowThePresenter) {
  PkProgressBar bar;
  // Scores past 32 bits are written whole.
  bar.OnVotesChanged(int64_t{3000000000}, 5, -1);
  EXPECT_EQ(bar.own_label()->text(), base::UTF8ToUTF16("我方  3000000000"));
  EXPECT_EQ(bar.peer_label()->text(), base::UTF8ToUTF16("5  对方"));

  bar.OnCountDown(orvelle::ColiveUIPresenter::kCountDownPKStart, 83);
  EXPECT_EQ(bar.timer_label()->text(), base::UTF8ToUTF16("准备01:23"));
  bar.OnCountDown(orvelle::ColiveUIPresenter::kCountDownPK, 16);
  EXPECT_EQ(bar.timer_label()->text(), base::UTF8ToUTF16("00:16"));
  EXPECT_FALSE(bar.timer_highlighted());
  bar.OnCountDown(orvelle::ColiveUIPresenter::kCountDownPK, 15);
  EXPECT_TRUE(bar.timer_highlighted()) << "the last 15 seconds of the PK";
  bar.OnCountDown(orvelle::ColiveUIPresenter::kCountDownPunish, 3599);
  EXPECT_EQ(bar.timer_label()->text(), base::UTF8ToUTF16("59:59"));
  EXPECT_TRUE(bar.timer_highlighted()) << "kept until the next phase";
  bar.OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kPunishing);
  EXPECT_FALSE(bar.timer_highlighted());
}

// Texts of the operate view's pages keep their room: both choices of the
// start page whole inside it, and the timers as wide as their text once it
// grows from "-- : --".
TEST_F(ColiveViewsTest, ThePagesShowTheirChoicesAndTimersWhole) {
  ColiveOperateView view(nullptr);
  view.SetBounds(0, 0, 960, 540);
  view.Layout();
  views::View* start = view.button(ColiveOperateView::kTagInvite)->parent();
  ASSERT_EQ(start, view.button(ColiveOperateView::kTagMatch)->parent());
  ASSERT_EQ(start->width(), 480);
  for (int i = 0; i < start->child_count(); ++i)
    EXPECT_TRUE(start->GetLocalBounds().Contains(start->child_at(i)->bounds())) << i;
  // The free width is shared 35 : 30 : 35 around the two choices.
  const gfx::Rect match = view.button(ColiveOperateView::kTagMatch)->bounds();
  const gfx::Rect invite = view.button(ColiveOperateView::kTagInvite)->bounds();
  EXPECT_NEAR(match.x() * 30.0 / 35.0, invite.x() - match.right(), 2);
  EXPECT_NEAR(match.x(), 480 - invite.right(), 2);

  for (int kind : {orvelle::ColiveUIPresenter::kCountDownMatching, orvelle::ColiveUIPresenter::kCountDownInvite}) {
    view.OnCountDown(kind, 65);
    auto* timer = const_cast<OrvelleLabel*>(
        kind == orvelle::ColiveUIPresenter::kCountDownMatching ? view.matching_timer() : view.invite_timer());
    EXPECT_EQ(timer->text(), base::UTF8ToUTF16("01 : 05"));
    EXPECT_GE(timer->width(), timer->GetPreferredSize().width()) << kind;
  }
}

// The site tells nothing of a declined request for another round: the
// streamer's wait ends with the punishment stage, in which alone another
// round can be agreed.
TEST_F(ColiveViewsTest, TheWaitForAnotherRoundEndsWithThePunishmentStage) {
  using P = orvelle::ColiveUIPresenter;
  ColiveOperateView view(nullptr);
  view.OnJoinMicStatusChanged(P::kPunishing);
  view.OnCountDown(P::kCountDownPunish, 9);
  view.OnJoinMicStatusChanged(P::kEncoreRequested);
  ASSERT_TRUE(view.notice_visible());
  EXPECT_EQ(view.notice_first()->text(), base::UTF8ToUTF16("已申请再来一局，等待对方同意"));
  view.OnCountDown(P::kCountDownPunish, 1);
  EXPECT_TRUE(view.notice_visible());
  view.OnCountDown(P::kCountDownPunish, 0);
  EXPECT_FALSE(view.notice_visible());

  // Another notice is not the wait's: the end of a punishment leaves it.
  view.OnJoinMicStatusChanged(P::kEncoreAgreed);
  ASSERT_TRUE(view.notice_visible());
  view.OnCountDown(P::kCountDownPunish, 0);
  EXPECT_TRUE(view.notice_visible());
}

// The level beside the invitation settings' slider shows both its digits.
TEST_F(ColiveViewsTest, TheInviteSettingsShowTheLevelWhole) {
  for (int level : {18, 40}) {
    views::View holder;
    ColiveMessageParam settings;
    settings.first = 1;
    settings.second = level;
    ColiveMessageBox* box = CreateColiveInviteSettingsBox(-1, nullptr, settings);
    holder.AddChildView(box);
    box->SetSize(box->GetPreferredSize());
    box->Layout();
    OrvelleLabel* value = nullptr;
    for (int i = 0; i < box->child_count(); ++i) {
      auto* label = dynamic_cast<OrvelleLabel*>(box->child_at(i));
      if (label && label->text() == base::IntToString16(level))
        value = label;
    }
    ASSERT_TRUE(value) << level;
    EXPECT_GE(value->width(), value->GetPreferredSize().width()) << level;
  }
}

// The host lists' state texts (loading, failed, empty) read on the lists'
// near-white ground.
TEST_F(ColiveViewsTest, TheHostListsStateTextsShowOnTheirGround) {
  views::View holder;
  auto* list = new ColiveAnchorGroupView(ColiveAnchorGroupView::kFollowEach, nullptr, nullptr);
  holder.AddChildView(list);
  list->SetBounds(0, 0, 400, 400);
  list->Layout();
  ASSERT_TRUE(list->state_label()->visible());
  const SkBitmap painted = orvelle_test::PaintOffscreen(list);
  const SkColor ground = painted.getColor(1, 1);
  EXPECT_GT(color_utils::GetContrastRatio(list->state_label()->GetPaintTextColor(), ground), 2.0);
}

// The invitation page's spinner turns its whole ring inside its own square:
// nothing of the ring shows cut off at the view's corners.
TEST_F(ColiveViewsTest, TheInvitationSpinnerShowsItsWholeRing) {
  ColiveInviteWaitingView spinner;
  spinner.SetSize(spinner.GetPreferredSize());
  ASSERT_GT(spinner.width(), 8);
  const gfx::ImageSkia* ring = GetImageSkiaNamed(IDR_COLIVE_MATCHING);
  ASSERT_GT(ring->width(), spinner.width()) << "the ring is drawn larger than the view";
  spinner.OnFrameChanged(*ring);
  const SkBitmap painted = orvelle_test::PaintOffscreen(&spinner);
  const int w = spinner.width(), h = spinner.height();
  for (auto [x, y] : {std::pair{3, 3}, std::pair{w - 4, 3}, std::pair{3, h - 4}, std::pair{w - 4, h - 4}})
    EXPECT_EQ(SkColorGetA(painted.getColor(x, y)), 0u) << x << "," << y;
  EXPECT_GT(SkColorGetA(painted.getColor(w / 2, 4)), 0u) << "the ring's top";
}

// The PK view over a 960 x 540 picture, as the window holds it.
class PkingViewTest : public ColiveViewsTest {
 protected:
  void SetUp() override {
    ColiveViewsTest::SetUp();
    pking_ = std::make_unique<PkingView>();
    pking_->SetBounds(0, 0, 960, 540);
  }
  void TearDown() override {
    pking_.reset();
    ColiveViewsTest::TearDown();
  }
  bool Covers(const std::vector<gfx::Rect>& outline, const gfx::Point& point) {
    for (const gfx::Rect& run : outline) {
      if (run.Contains(point))
        return true;
    }
    return false;
  }
  const gfx::ImageSkia& Image(int id) { return *GetImageSkiaNamed(id); }

  std::unique_ptr<PkingView> pking_;
};

TEST_F(PkingViewTest, EachResultPutsItsMarksOverBothPicturesAndTheMotionsGiveWayAfterFiveSeconds) {
  using P = orvelle::ColiveUIPresenter;
  const struct {
    int status;
    int left, right;
  } cases[] = {
      {P::kWon, IDR_COLIVE_RESULT_WIN, IDR_COLIVE_RESULT_LOSE},
      {P::kLost, IDR_COLIVE_RESULT_LOSE, IDR_COLIVE_RESULT_WIN},
      {P::kDraw, IDR_COLIVE_RESULT_DRAW, IDR_COLIVE_RESULT_DRAW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    pking_->OnJoinMicStatusChanged(P::kPKing);
    EXPECT_FALSE(pking_->left_result()->visible());
    pking_->OnJoinMicStatusChanged(c.status);
    ASSERT_TRUE(pking_->left_result()->visible());
    ASSERT_TRUE(pking_->right_result()->visible());
    EXPECT_TRUE(pking_->motion_timer_running());
    EXPECT_FALSE(pking_->left_result()->sequence_hidden());
    // The marks stand over the own picture (left) and the peer's (right),
    // and the window's shape takes them in, not the pictures between.
    const std::vector<gfx::Rect> outline = pking_->PaintedOutline();
    for (auto [view, id] : {std::pair{pking_->left_result(), c.left}, std::pair{pking_->right_result(), c.right}}) {
      EXPECT_TRUE(Image(id).BackedBySameObjectAs(view->image())) << id;
      EXPECT_TRUE(Covers(outline, view->bounds().CenterPoint() + gfx::Vector2d(0, view->height() / 2 - 20)));
    }
    EXPECT_LT(pking_->left_result()->bounds().right(), 480);
    EXPECT_GT(pking_->right_result()->x(), 480);
    EXPECT_FALSE(Covers(outline, gfx::Point(240, 200)));
    EXPECT_FALSE(Covers(outline, gfx::Point(720, 200)));
    pking_->OnMotionTimer();
    EXPECT_TRUE(pking_->left_result()->sequence_hidden());
    EXPECT_TRUE(pking_->right_result()->sequence_hidden());
    EXPECT_TRUE(pking_->left_result()->visible()) << "the outcome stays shown";
    // Back to idle (or a new round): the marks go.
    pking_->OnJoinMicStatusChanged(P::kIdle);
    EXPECT_FALSE(pking_->left_result()->visible());
    EXPECT_FALSE(pking_->right_result()->visible());
    EXPECT_FALSE(pking_->motion_timer_running());
  }
}

TEST_F(PkingViewTest, ThePartsSitWhereThePictureLeavesRoomForThem) {
  using P = orvelle::ColiveUIPresenter;
  pking_->OnJoinMicStatusChanged(P::kPKCountdown);
  pking_->OnJoinMicStatusChanged(P::kWon);
  pking_->Layout();
  EXPECT_EQ(pking_->peer_name()->bounds().origin(), gfx::Point(480 + 23, 18));
  const gfx::Rect bar = pking_->progress_bar()->bounds();
  EXPECT_EQ(bar.y(), 540 - 120);
  EXPECT_EQ(bar.CenterPoint().x(), 480);
  EXPECT_EQ(pking_->gift_view()->x(), bar.right() + 16);
  EXPECT_EQ(pking_->left_result()->x(), 26);
  EXPECT_EQ(pking_->left_result()->bounds().bottom(), 540 - 56);
  EXPECT_EQ(pking_->right_result()->bounds().right(), 960 - 26);
  EXPECT_EQ(pking_->right_result()->bounds().bottom(), 540 - 56);
  EXPECT_EQ(pking_->centre_motion()->bounds().CenterPoint(), gfx::Point(480, 270));
  // The score bar is in the window's shape, with the picture around it.
  const std::vector<gfx::Rect> outline = pking_->PaintedOutline();
  EXPECT_TRUE(Covers(outline, bar.CenterPoint()));
  EXPECT_FALSE(Covers(outline, gfx::Point(480, 100)));
}

// The window's shape follows a motion frame by frame, but each frame is read
// back once: when the motion loops, and on paints where nothing changed,
// nothing is painted offscreen again. A part that changes (the scores) is
// read again alone.
TEST_F(PkingViewTest, TheShapeFollowsEachFrameOfAMotionAndReadsEveryFrameOnce) {
  using P = orvelle::ColiveUIPresenter;
  pking_->OnJoinMicStatusChanged(P::kPKing);
  pking_->progress_bar()->reveal_animation()->End();
  KessamoAutoHideAnimationView* motion = pking_->centre_motion();
  motion->SetPreferredSize(gfx::Size(120, 90));
  motion->SetVisible(true);
  pking_->Layout();
  // Three frames, each an opaque square further right on a clear ground.
  std::vector<gfx::ImageSkia> frames;
  for (int i = 0; i < 3; ++i) {
    SkBitmap bitmap;
    bitmap.allocN32Pixels(120, 90);
    bitmap.eraseARGB(0, 0, 0, 0);
    for (int y = 10; y < 40; ++y) {
      for (int x = 10 + 30 * i; x < 40 + 30 * i; ++x)
        *bitmap.getAddr32(x, y) = 0xFF00FF00;
    }
    frames.push_back(gfx::ImageSkia::CreateFrom1xBitmap(bitmap));
  }
  const gfx::Point motion_origin = motion->bounds().origin();
  ASSERT_EQ(pking_->ShapeOutline(), pking_->PaintedOutline());
  const int64_t before = pking_->shape_reads();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " frame " << i);
      motion->OnFrameChanged(frames[i]);
      const std::vector<gfx::Rect> outline = pking_->ShapeOutline();
      EXPECT_EQ(outline, pking_->PaintedOutline());
      EXPECT_TRUE(Covers(outline, motion_origin + gfx::Vector2d(25 + 30 * i, 25)));
      EXPECT_FALSE(Covers(outline, motion_origin + gfx::Vector2d(25 + 30 * ((i + 1) % 3), 25)));
      // Another paint with nothing changed reads nothing back.
      pking_->ShapeOutline();
    }
    EXPECT_EQ(pking_->shape_reads(), before + 3) << "each frame read once, the other parts not again";
  }
  pking_->progress_bar()->OnVotesChanged(120, 7, -1);
  EXPECT_EQ(pking_->ShapeOutline(), pking_->PaintedOutline());
  EXPECT_EQ(pking_->shape_reads(), before + 4) << "the score bar alone read again";
}

class NoImages : public ImageFetcher {
 public:
  std::string GetBuiltinImageData(int) override { return std::string(); }
  std::string FetchImagePath(int) override { return std::string(); }
  bool IsGoldGift(int) override { return false; }
  int GetGiftType(int) override { return -1; }
  int64_t GetGiftConfigValue(int) override { return -1; }
};

GiftInfoResult Gift(const std::string& bytes, int type = 1, bool gold = true) {
  GiftInfoResult result;
  result.type = type;
  result.is_gold = gold;
  result.image_data = bytes;
  return result;
}

class PkGiftViewTest : public ::testing::Test {
 protected:
  base::TimeDelta Ms(int ms) { return base::TimeDelta::FromMilliseconds(ms); }
  // One gift from the step that shows it to the step after its fade.
  void ShowAndFade() {
    view_.OnGiftTimer();
    ASSERT_TRUE(view_.showing());
    EXPECT_EQ(view_.opacity(), 255);
    EXPECT_EQ(view_.interval(), Ms(1000));
    view_.StartMotion();
    for (int step = 1; step <= 5; ++step) {
      EXPECT_EQ(view_.interval(), Ms(100)) << step;
      view_.OnMotionTimer();
    }
    EXPECT_LE(view_.opacity(), 0);
    EXPECT_EQ(view_.interval(), Ms(1));
  }

  base::MessageLoopForUI loop_;
  NoImages images_;
  PkProgressRemoteGiftView view_{&images_};
};

TEST_F(PkGiftViewTest, GoldGiftsShowOneAfterAnotherAndFadeInFiveSteps) {
  view_.OnGiftInfoReady(Gift("a"));
  EXPECT_EQ(view_.queued(), 1u) << "queued while not running too";
  view_.Start();
  ASSERT_TRUE(view_.running());
  EXPECT_TRUE(view_.visible());
  EXPECT_EQ(view_.interval(), Ms(1000));
  view_.OnGiftInfoReady(Gift("b"));
  view_.OnGiftInfoReady(Gift("not gold", 1, false));
  view_.OnGiftInfoReady(Gift("c"));
  EXPECT_EQ(view_.queued(), 3u);
  for (size_t left : {2u, 1u, 0u}) {
    ShowAndFade();
    EXPECT_EQ(view_.queued(), left);
  }
  // Nothing left: the image goes and the step looks again at an idle pace.
  view_.OnGiftTimer();
  EXPECT_FALSE(view_.showing());
  EXPECT_EQ(view_.interval(), Ms(100));
  EXPECT_TRUE(view_.running());
  // An entry without an icon is dropped without showing.
  view_.OnGiftInfoReady(Gift(""));
  view_.OnGiftTimer();
  EXPECT_FALSE(view_.showing());
  EXPECT_EQ(view_.queued(), 0u);
}

TEST_F(PkGiftViewTest, ATypeTwoGiftReplacesTheOrdinaryOnesQueuedBehindTheLastTypeTwo) {
  view_.Start();
  view_.OnGiftInfoReady(Gift("a"));
  view_.OnGiftInfoReady(Gift("b"));
  view_.OnGiftInfoReady(Gift("big", 2));
  EXPECT_EQ(view_.queued(), 1u);
  view_.OnGiftInfoReady(Gift("c"));
  view_.OnGiftInfoReady(Gift("bigger", 2));
  EXPECT_EQ(view_.queued(), 2u);  // "big" stays, "c" goes
  view_.Stop();
  EXPECT_FALSE(view_.running());
  EXPECT_FALSE(view_.visible());
  EXPECT_EQ(view_.queued(), 0u);
  EXPECT_EQ(view_.opacity(), 255);
}

}  // namespace
