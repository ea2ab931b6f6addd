// The battle views drawn offscreen from fixture snapshots: the score split,
// the score bar against golden images, its texts and the gift notices.
#include <gtest/gtest.h>

#include <string>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_golden.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_info_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_matching_window.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_progress_bar.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/font_list.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_score_bar.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_settlement_window.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/views/controls/label.h"

namespace {

// Fields not set here keep their defaults; tests that need kill states, additions or addresses set
// them on the returned copy.
MeleeController::ProgressBarInfo Snapshot(int self, int remote) {
  MeleeController::ProgressBarInfo info;
  info.self_votes = self;
  info.remote_votes = remote;
  info.pk_val_name = "战力";
  info.self_best_uname = "助攻王";
  return info;
}

// Members are destroyed in reverse order, so the message loop outlives the notification service.
class MeleeViewsTest : public ResourcesTest {
 protected:
  base::MessageLoopForUI loop_;
  NotificationService notification_service_;
};

// With a width of 320 and a margin of 60 the split starts at 160 and can move 100 px either way.
// The expected 168 for 100000:90000 agrees with the share term: a lead of 10000 in 190000 is 5.3%,
// and 5.3% of the 160 px half is 8.4, cut to 8. The last row's score does not fit a signed 32-bit
// integer, so it also covers the 64-bit path.
TEST(MeleeSplitTest, TheLeadMovesTheSplitByTheSmallerOfShareAndDampedLead) {
  constexpr int kWidth = 320, kMargin = 60;
  struct Case {
    int64_t self, remote;
    int split;
  };
  const Case cases[] = {
      {0, 0, 160},          // equal: the middle
      {500, 500, 160},
      {1, 0, 166},          // ln(2^10) = 6.93: at most 6 px
      {1000, 999, 160},     // a large total: the share term decides (0 px)
      {100000, 90000, 168},
      {100, 0, 206},        // ln(101^10) = 46.2: at most 46 px
      {0, 100, 114},
      {5000000, 0, 260},    // a shut-out keeps the loser's margin
      {0, 5000000, 60},
      {INT64_C(4000000000), 0, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.self) + ":" + std::to_string(c.remote));
    EXPECT_EQ(MeleeSplitPosition(c.self, c.remote, kWidth, kMargin), c.split);
  }
}

TEST_F(MeleeViewsTest, ScoreBarsMatchTheirGoldens) {
  struct Case {
    const char* name;
    int self, remote;
    bool kill_mode;
  };
  const Case cases[] = {{"score_0_0", 0, 0, false},
                        {"score_1_0", 1, 0, false},
                        {"score_100_0", 100, 0, false},
                        {"score_shutout_kill", 0, 90000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bar for each case, because a bar refuses scores lower than those it already shows.
    MeleePkScoreBar bar;
    bar.Refresh(Snapshot(c.self, c.remote), 1);
    bar.SetKillMode(c.kill_mode);
    bar.SetCaption(c.kill_mode ? u"绝杀模式" : u"");
    bar.SetTime(83, false);
    // No widget hosts the bar, so the test has to size it and lay it out before painting.
    bar.SetSize(bar.GetPreferredSize());
    bar.Layout();
    // An empty result means a match; otherwise the returned text appears in the failure message.
    EXPECT_EQ(CompareWithGolden(PaintView(&bar), c.name), "");
  }
}

TEST_F(MeleeViewsTest, ScoreBarTextsFollowTheSnapshot) {
  MeleePkScoreBar bar;
  MeleeController::ProgressBarInfo info = Snapshot(30, 10);
  // Without a best assistant the label shows "--" in place of the name.
  info.self_best_uname.clear();
  info.remote_being_killed = true;
  info.self_immune = true;
  info.has_addition = true;
  info.addition = 0.157;
  bar.Refresh(info, 1);
  // The 30:10 lead puts the leading mark on the self side, while the kill flags set above are
  // independent of the score: self is immune and the remote side is being killed.
  EXPECT_EQ(bar.assist_label()->text(), u"我方当前最佳助攻：--");
  EXPECT_EQ(bar.bonus_label()->text(), u"战力");
  EXPECT_TRUE(bar.self_anchor()->leading());
  EXPECT_FALSE(bar.remote_anchor()->leading());
  EXPECT_EQ(bar.self_anchor()->state_label()->text(), u"免疫绝杀");
  EXPECT_EQ(bar.remote_anchor()->state_label()->text(), u"被绝杀中");
  // Lower scores than those shown change nothing.
  EXPECT_FALSE(bar.SetScores(29, 50, "战力", "甲", true));
  // The remote score rose from 10 to 50 in the refused call, but self fell from 30 to 29, and one
  // lower side is enough to reject both. The next call repeats self at 30, which is accepted.
  EXPECT_EQ(bar.progress_bar()->self_score(), 30);
  EXPECT_TRUE(bar.SetScores(30, 50, "战力", "甲", true));
  EXPECT_TRUE(bar.remote_anchor()->leading());
  // The freeze hides the leading marks.
  bar.Refresh(Snapshot(30, 50), 2);
  // The remote side still leads by 50 to 30; the second argument, 2 instead of 1, is what removes
  // the mark.
  EXPECT_FALSE(bar.remote_anchor()->leading());
  bar.SetTime(0, false);
  EXPECT_EQ(bar.time_label()->text(), u"00 : 00");
  bar.SetTime(3725, false);
  // 3725 seconds are 62 minutes and 5 seconds; the minutes wrap at 60, so the hour is not shown.
  EXPECT_EQ(bar.time_label()->text(), u"02 : 05");
  bar.SetAddition(true, 0.2, "战力");
  EXPECT_TRUE(bar.bonus_label()->visible());
  bar.SetAddition(false, 0, "");
  EXPECT_FALSE(bar.bonus_label()->visible());
}

// Long names in the battle tables end in "…" inside their column (a
// single-line label is only clipped when drawn); the whole name is the
// tooltip. A label not laid out yet keeps the whole name.
TEST_F(MeleeViewsTest, NamesWiderThanTheirColumnEndInAnEllipsis) {
  const base::string16 kLong = u"一个名字非常非常长的对手主播";
  const struct {
    int width;
    base::string16 text;
    // The three rows are a name that fits, one too long for its 80 px column, and the same long
    // name in a label of width 0.
    bool elided;
  } kCases[] = {{200, u"星河", false}, {80, kLong, true}, {0, kLong, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    views::Label label;
    label.SetFont(kFontPx12);
    label.SetBounds(0, 0, c.width, 18);
    melee_texts::SetElidedText(&label, c.text);
    base::string16 tooltip;
    if (!c.elided) {
      EXPECT_EQ(label.text(), c.text);
      continue;
    }
    // back() on an empty string is undefined, so this check has to stop the test.
    ASSERT_FALSE(label.text().empty());
    EXPECT_EQ(label.text().back(), u'…');
    // Measured with the label's own font, the ellipsis included, so the shortened text fits its
    // column.
    EXPECT_LE(gfx::Canvas::GetStringWidth(label.text(), gfx::FontList(label.font())), c.width);
    EXPECT_TRUE(label.GetTooltipText(gfx::Point(), &tooltip));
    EXPECT_EQ(tooltip, c.text);
  }
}

// After "暂时没有找到对手" the matching image stands still; matching again
// turns it once more.
TEST_F(MeleeViewsTest, TheTimeOutPageLeavesTheMatchingImageStill) {
  using Presenter = kessamo::MeleeUIPresenter;
  // The parent owns the view once it is added and deletes it at the end of the test.
  views::View parent;
  auto* view = new MeleeMatchingMainView;
  parent.AddChildView(view);
  view->OnMeleeStatusChanged(Presenter::kMatching);
  EXPECT_FALSE(view->animation()->sequence_hidden());
  // The ready status comes after the timeout here, and it must not replace the timeout text or
  // start the image again.
  view->OnMeleeMatchingTimeout();
  view->OnMeleeStatusChanged(Presenter::kReady);
  EXPECT_EQ(view->text_label()->text(), GetLocalizedString(IDS_MELEE_MATCHING_TIMEOUT_TEXT));
  EXPECT_TRUE(view->animation()->sequence_hidden());
  view->OnMeleeStatusChanged(Presenter::kMatching);
  EXPECT_FALSE(view->animation()->sequence_hidden());
}

// "被绝杀中" and "免疫绝杀" stand on their avatars, clear of the bar whose
// score texts run under the avatars' ends.
TEST_F(MeleeViewsTest, KillStatesStandOnTheAvatarsClearOfTheScores) {
  MeleePkScoreBar bar;
  MeleeController::ProgressBarInfo info = Snapshot(30, 90000);
  info.self_immune = true;
  info.remote_being_killed = true;
  bar.Refresh(info, 1);
  bar.SetTime(83, false);
  bar.SetSize(bar.GetPreferredSize());
  bar.Layout();
  for (const MeleePkAnchorView* anchor : {bar.self_anchor(), bar.remote_anchor()}) {
    gfx::Rect label = anchor->state_label()->bounds();
    // The label's bounds are relative to its anchor and the anchor's to the bar. The offset brings
    // the label into the bar's coordinates, where it can be compared with the progress bar.
    label.Offset(anchor->bounds().OffsetFromOrigin());
    EXPECT_FALSE(label.Intersects(bar.progress_bar()->bounds())) << label.ToString();
    EXPECT_TRUE(label.Intersects(anchor->bounds()));
  }
  EXPECT_EQ(CompareWithGolden(PaintView(&bar), "score_kill_states"), "");
}

TEST_F(MeleeViewsTest, OverlappingToastsLiftTheOlderText) {
  MeleePkScoreBar bar;
  // A bar only 200 wide makes the two notices collide, which forces them to stack.
  bar.SetSize(gfx::Size(200, bar.GetPreferredSize().height()));
  // The order of these calls matters: the remote notice is shown first and is therefore the older
  // one.
  bar.ShowGiftToast(false, "对面获得了免疫绝杀的礼物加成");
  bar.ShowGiftToast(true, "我方获得了免疫绝杀的礼物加成");
  bar.Layout();
  ASSERT_TRUE(bar.self_toast()->bounds().x() >= 0);
  EXPECT_LE(bar.remote_toast()->bounds().right(), bar.width());
  // The remote text is older: it stands above the self toast.
  EXPECT_EQ(bar.remote_toast()->bounds().bottom(), bar.self_toast()->y());
  bar.ShowGiftToast(false, "又一条");
  bar.Layout();
  // The second remote notice makes the self text the older one, so the places are swapped.
  EXPECT_EQ(bar.self_toast()->bounds().bottom(), bar.remote_toast()->y());
}

// Before the bar is ready a new caption moves the time at once; afterwards
// the time slides from where it was to the same place.
TEST_F(MeleeViewsTest, AReadyScoreBarSlidesItsPartsToTheirNewPlaces) {
  MeleePkScoreBar bar;
  bar.SetSize(bar.GetPreferredSize());
  bar.Layout();
  // The place without a caption, and below it the place beside one, serve as the two ends of the
  // slide checked later.
  const gfx::Rect centred = bar.time_label()->bounds();
  bar.SetCaption(u"绝杀模式");
  const gfx::Rect beside_caption = bar.time_label()->bounds();
  EXPECT_GT(beside_caption.x(), centred.x());
  bar.SetCaption(base::string16());
  EXPECT_EQ(bar.time_label()->bounds(), centred);

  // From here on the same caption change has to go through the animator instead of setting the
  // bounds directly.
  bar.SetReady();
  bar.SetCaption(u"绝杀模式");
  EXPECT_EQ(bar.time_label()->bounds(), centred) << "it starts where it was";
  // The target bounds are meaningful while the label is animating, hence the assertion before
  // reading them.
  ASSERT_TRUE(bar.animator()->IsAnimating(bar.time_label()));
  EXPECT_EQ(bar.animator()->GetTargetBounds(bar.time_label()), beside_caption);
  // Each step runs the message loop for about 10 ms so that the animation's timers can fire. The
  // limit of 500 steps, about 5 seconds, turns an animation that does not end into a failure
  // instead of a hang.
  for (int step = 0; step < 500 && bar.animator()->IsAnimating(); ++step) {
    base::RunLoop run_loop;
    base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                  base::TimeDelta::FromMilliseconds(10));
    run_loop.Run();
  }
  EXPECT_FALSE(bar.animator()->IsAnimating());
  EXPECT_EQ(bar.time_label()->bounds(), beside_caption);
}

// The streamer's own cached avatar stays on the self side; the snapshot's
// address only serves a side without one.
TEST_F(MeleeViewsTest, TheOwnAvatarWinsOverTheSnapshotAddress) {
  MeleePkScoreBar bar;
  MeleeController::ProgressBarInfo info = Snapshot(0, 0);
  // The addresses are compared as strings; no picture needs to arrive for the test to pass.
  info.self_face = "http://127.0.0.1:1/self.png";
  info.remote_face = "http://127.0.0.1:1/remote.png";
  bar.self_anchor()->SetOwnPicture("not a picture");
  EXPECT_FALSE(bar.self_anchor()->has_own_picture()) << "a cache that does not decode is no avatar";
  bar.Refresh(info, 1);
  EXPECT_EQ(bar.self_anchor()->face_url(), info.self_face) << "without one the snapshot's address serves";
  // A plain 8 x 8 bitmap encoded as PNG gives bytes that really decode, unlike the text used
  // above.
  SkBitmap bitmap;
  bitmap.allocN32Pixels(8, 8);
  bitmap.eraseColor(0xFF336699);
  std::vector<unsigned char> png;
  ASSERT_TRUE(gfx::PNGCodec::Encode(bitmap, &png));
  // A second bar is needed because the first has already taken the snapshot's address for its self
  // side.
  MeleePkScoreBar fresh;
  fresh.self_anchor()->SetOwnPicture(std::string(png.begin(), png.end()));
  EXPECT_TRUE(fresh.self_anchor()->has_own_picture());
  fresh.Refresh(info, 1);
  // The own picture leaves the self address unset, while the remote side of the same snapshot
  // still takes its address.
  EXPECT_TRUE(fresh.self_anchor()->face_url().empty());
  EXPECT_EQ(fresh.remote_anchor()->face_url(), info.remote_face);
}

TEST(MeleePanelTextsTest, TheMatchButtonFollowsTheStateAndTheDailyLimit) {
  struct Case {
    int state, count, limit;
    bool enabled;
    int image;
    const char16_t* text;
    int matching;
  };
  // A limit of -1 means no limit, so 7 matches still leave the button enabled. Reaching the limit
  // blocks a start at 3 of 3, but in state 1 the button stays enabled so that a running search can
  // be cancelled. States 2 and 7 both give the battle text and a matching value of -1.
  const Case cases[] = {
      {0, 7, -1, true, IDR_MELEE_MATCH_BUTTON, u"开始匹配", 0},
      {0, 2, 3, true, IDR_MELEE_MATCH_BUTTON, u"开始匹配", 0},
      {0, 3, 3, false, IDR_MELEE_MATCH_BUTTON_DISABLED, u"今日匹配次数已满", 0},
      {1, 3, 3, true, IDR_MELEE_MATCH_BUTTON, u"取消匹配", 1},
      {2, 0, 3, false, IDR_MELEE_MATCH_BUTTON_DISABLED, u"大乱斗中", -1},
      {7, 0, 3, false, IDR_MELEE_MATCH_BUTTON_DISABLED, u"大乱斗中", -1},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: state 1 with 3 of 3 gives 133.
    SCOPED_TRACE(c.state * 100 + c.count * 10 + c.limit);
    const melee_texts::MatchButton button = melee_texts::MatchButtonFor(c.state, c.count, c.limit);
    EXPECT_EQ(button.enabled, c.enabled);
    EXPECT_EQ(button.image_id, c.image);
    EXPECT_EQ(button.text, c.text);
    EXPECT_EQ(button.matching, c.matching);
  }
  EXPECT_EQ(melee_texts::DailyMatchText(3, 3), u"每日大乱斗\n3/3");
  // Without a limit the second line with the count is left out.
  EXPECT_EQ(melee_texts::DailyMatchText(3, -1), u"每日大乱斗");
}

TEST_F(MeleeViewsTest, InfoWordingFollowsTheEntry) {
  const gfx::FontList font(kFontPx15);
  // Room for nine characters of 15 px each, 135 px in all.
  const float nine = 9.0f * 15;
  // Without a rank name the star count of 3 is ignored.
  EXPECT_EQ(melee_texts::RankText("", 3, font, nine), u"尚无段位");
  EXPECT_EQ(melee_texts::RankText("黄金", 0, font, nine), u"黄金");
  EXPECT_EQ(melee_texts::RankText("黄金", 2, font, nine), u"黄金 x 2");
  const base::string16 long_rank = melee_texts::RankText("至尊无敌超级霹雳宇宙最强王者段位", 1, font, nine);
  EXPECT_NE(long_rank.find(u"…"), base::string16::npos) << base::UTF16ToUTF8(long_rank);
  // The name is shortened but the star suffix stays whole; " x 1" is exactly the last four
  // characters.
  EXPECT_EQ(long_rank.substr(long_rank.size() - 4), u" x 1");

  melee_texts::Entry entry;
  entry.next_rank_name = "铂金";
  entry.next_rank_score = 180;
  // next_star is still 0 here, so the hint names the rank without stars.
  EXPECT_EQ(melee_texts::NextRankHint(entry), u"距离下一段位 铂金 还差 180 积分");
  entry.next_star = 3;
  EXPECT_EQ(melee_texts::NextRankHint(entry), u"距离下一段位 铂金 x 3星 还差 180 积分");
  // The maximum level overrides the next rank, whose name and score are still set.
  entry.max_level = 1;
  EXPECT_EQ(melee_texts::NextRankHint(entry), u"已满级");
  // The reset clears the maximum level too; with no next rank the hint is empty. The fields filled
  // in further down start from these defaults.
  entry = melee_texts::Entry();
  EXPECT_EQ(melee_texts::NextRankHint(entry), u"");

  EXPECT_EQ(melee_texts::LetterSpaced("第三赛季"), u"第 三 赛 季");
  EXPECT_EQ(melee_texts::LetterSpaced(""), u"");
  // The room id is joined with "?" when the address has no query yet and with "&" when it has one.
  EXPECT_EQ(melee_texts::WithRoomId("http://h/page/battle", 7), "http://h/page/battle?roomId=7");
  EXPECT_EQ(melee_texts::WithRoomId("http://h/page/battle?a=1", 7), "http://h/page/battle?a=1&roomId=7");

  entry.rank_name = "黄金";
  entry.star = 0;
  entry.win_rate = 57;
  entry.win = 10;
  entry.lose = 4;
  entry.draw = 1;
  MeleeInfoView info(entry);
  EXPECT_FALSE(info.star_icon()->visible());
  EXPECT_EQ(info.rank_label()->text(), u"黄金");
  // Has to stop the test on a wrong count, because the values at 0 and 4 are read next.
  ASSERT_EQ(info.stat_values().size(), 5u);
  EXPECT_EQ(info.stat_values()[0]->text(), u"57%");
  EXPECT_EQ(info.stat_values()[4]->text(), u"10胜 4负 1平");
  info.SetSize(info.GetPreferredSize());
  info.Layout();
  EXPECT_EQ(CompareWithGolden(PaintView(&info), "panel_info_tab"), "");
}

TEST(MeleeSettlementTest, BreakdownRowsFollowTheResultAndLeaveOutWhatDoesNotCount) {
  MeleeSettlement settlement;
  settlement.gain_name = "战力";
  settlement.total_score = 40;
  settlement.result_score = 30;
  settlement.gain_score = 10;
  settlement.today_match_count = 2;
  settlement.today_match_limit = 5;
  // Joins each row to "caption=value", so caption, value and row order are compared in one go.
  auto captions = [](const MeleeSettlement& s) {
    std::vector<base::string16> texts;
    for (const auto& [caption, value] : MeleeBreakdownRows(s))
      texts.push_back(caption + u"=" + value);
    return texts;
  };
  struct Case {
    int result;
    const char16_t* result_row;
  };
  // Negative is a loss, 0 a draw, and both 2 and 3 count as a win. The result row is at index 1,
  // after the total.
  for (const Case& c : {Case{-1, u"失败获得积分=30"}, Case{0, u"平局获得积分=30"}, Case{2, u"胜利获得积分=30"},
                        Case{3, u"胜利获得积分=30"}}) {
    settlement.result = c.result;
    EXPECT_EQ(captions(settlement)[1], c.result_row);
  }
  // The loop left the result at 3, so the win row is expected. Bonus and task score are still 0
  // and have no rows, whereas the two zero counts at the end do appear.
  EXPECT_EQ(captions(settlement), (std::vector<base::string16>{u"本场大乱斗总积分=40", u"胜利获得积分=30",
                                                               u"本场获得战力=10", u"今日大乱斗次数=2/5",
                                                               u"今日连胜=0", u"今日绝杀获胜次数=0"}));
  settlement.bonus_score = 5;
  settlement.task_score = 8;
  // Without a limit the match count reads "2" instead of "2/5".
  settlement.today_match_limit = 0;
  const std::vector<base::string16> full = captions(settlement);
  // The six rows from before plus one for the bonus and one for the task score. The bonus row goes
  // in at index 3 and pushes the match count to 4; the task row comes last.
  ASSERT_EQ(full.size(), 8u);
  EXPECT_EQ(full[3], u"战力积分加成=5");
  EXPECT_EQ(full[4], u"今日大乱斗次数=2");
  EXPECT_EQ(full[7], u"完成任务获得积分=8");
}

}  // namespace
