/*
 * Checks how stamps are drawn, worded, sized, cached and passed between threads, and how records
 * are filled from room data. The stamp tests write their records by hand and take gift icons from
 * a fake fetcher, then go through Make, which builds, sizes and renders in that order. Pictures
 * are compared with golden images, texts are read back from the layouts. The fill tests use a
 * fixture of their own because filling looks up localized strings.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_fill.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/golden_image.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

constexpr int kWidth = 320;
constexpr int kRoseGift = 1;    // a 40 x 40 icon
constexpr int kBannerGift = 2;  // a 100 x 50 icon
constexpr int kLostGift = 99;   // no icon to be had

// The fetcher is a member so that it outlives the stamps the tests create, as the stamp's
// constructor demands.
class DanmakuStampTest : public testing::Test {
 protected:
  DanmakuStampTest() {
    fetcher_.SetGiftImage(kRoseGift, MakePngBytes(40, 40, 0xFFFF4081));
    fetcher_.SetGiftImage(kBannerGift, MakePngBytes(100, 50, 0xFF40C4FF));
    // Makes the fetcher report this gift as gold; the combo end test relies on it, since its
    // record leaves is_gold at 0.
    fetcher_.SetGold(kBannerGift);
  }

  // Returns a stamp that is already drawn, through the non-hardware path. Layouts come first
  // because the font size applies to them and the height follows from both.
  scoped_refptr<DanmakuStamp> Make(const DanmakuStampData& data, int font_size = 14, int theme = 0,
                                   bool icon = true, int opacity = 255) {
    scoped_refptr<DanmakuStamp> stamp = new DanmakuStamp(data, kWidth, &fetcher_);
    stamp->BuildLayouts(icon);
    stamp->SetFontSize(font_size);
    stamp->Render(opacity, theme, false);
    return stamp;
  }

  // The plainest comment: no medal, flags or guard level. Tests add one trait at a time to this
  // base.
  static DanmakuStampData Comment() {
    DanmakuStampData data;
    data.type = 0;
    data.uid = 4000000001LL;
    data.user_name = u"小明同学";
    data.text = u"主播晚上好！今天玩什么 game?";
    return data;
  }

  // Serves several gift kinds, so it fills fields that some of them do not show, such as the title
  // outside the gift pane.
  static DanmakuStampData Gift(int type) {
    DanmakuStampData data;
    data.type = type;
    data.uid = 7;
    data.user_name = u"送礼的人";
    data.action = u"赠送";
    data.gift_name = u"小花花";
    data.gift_id = kRoseGift;
    data.count = 3;
    data.value = 12345;
    data.time = 1765804445;
    data.title = u"舰长";
    data.guard_level = 3;
    return data;
  }

  FakeImageFetcher fetcher_;
};

TEST_F(DanmakuStampTest, EveryKindRendersItsGoldenImage) {
  // The string is both the golden image's name and the label printed on failure, so it must be
  // unique.
  std::vector<std::pair<std::string, DanmakuStampData>> cases;
  cases.emplace_back("comment_plain", Comment());
  {
    DanmakuStampData data = Comment();
    data.has_medal = 1;
    data.medal_name = u"粉丝";
    data.medal_level = 12;
    data.medal_color = 0x61C05A;
    data.flags = {{3, u"舰长"}, {5, u"老爷"}, {6, u"房管"}};
    cases.emplace_back("comment_medal_flags", data);
  }
  // Levels 1 and 2 have the guard box; level 3 has the plain look and is covered by the height
  // test.
  for (int level : {1, 2}) {
    DanmakuStampData data = Comment();
    data.guard_level = level;
    data.flags = {{level, level == 1 ? u"总督" : u"提督"}};
    cases.emplace_back("comment_guard_" + std::to_string(level), data);
  }
  {
    DanmakuStampData data = Comment();
    data.flags = {{6, u"主播"}};
    cases.emplace_back("comment_streamer", data);
  }
  {
    DanmakuStampData data;
    data.type = 1;
    data.text = u"系统消息：直播间开启了抽奖活动，快来参与吧";
    // The vector takes a copy, so the same record can be altered and added again as the next case.
    cases.emplace_back("system_message", data);
    data.is_notice = true;
    cases.emplace_back("notice", data);
  }
  {
    DanmakuStampData data = Gift(2);
    data.has_combo = true;
    data.combo_count = 5;
    cases.emplace_back("gift_combo", data);
    cases.emplace_back("gift", Gift(2));
    DanmakuStampData end = Gift(7);
    end.combo_count = 8;
    cases.emplace_back("combo_end", end);
    // A gift whose icon cannot be fetched must still yield a valid bitmap.
    DanmakuStampData lost = Gift(2);
    lost.gift_id = kLostGift;
    cases.emplace_back("gift_missing_image", lost);
  }
  {
    DanmakuStampData data = Gift(5);
    data.action = u"开通了";
    data.guard_level = 1;
    data.title = u"总督";
    data.count = 2;
    cases.emplace_back("guard_buy", data);
    data.is_in_gift_view = true;
    // 19950 / 10000 is 1.995, which cuts to 1.9 but rounds to 2.0 at one decimal, so the golden
    // image pins down which one the worth uses.
    data.value = 19950;
    cases.emplace_back("gift_pane_guard_buy", data);
  }
  {
    DanmakuStampData gold = Gift(2);
    gold.is_in_gift_view = true;
    gold.is_gold = 1;
    // The 100 x 50 icon checks that an image that is not square fits the pane's layout.
    gold.gift_id = kBannerGift;
    cases.emplace_back("gift_pane_gold", gold);
    DanmakuStampData silver = Gift(7);
    silver.is_in_gift_view = true;
    silver.combo_count = 4;
    silver.time = 0;
    // The largest value below 10000, the step from which worth can be written in 万.
    silver.value = 9999;
    cases.emplace_back("gift_pane_combo_end", silver);
  }
  {
    DanmakuStampData data;
    data.type = 3;
    data.user_name = u"进来的人";
    data.title = u"老爷";
    data.action = u"进入直播间";
    data.is_vip = true;
    cases.emplace_back("welcome", data);
    data.is_svip = true;
    data.title = u"年费老爷";
    cases.emplace_back("welcome_yearly", data);
    data.type = 4;
    data.guard_level = 2;
    data.title = u"提督";
    cases.emplace_back("welcome_guard", data);
  }
  for (auto& [name, data] : cases) {
    scoped_refptr<DanmakuStamp> stamp = Make(data);
    // Stops here when nothing was drawn, as the comparison below needs a finished bitmap.
    ASSERT_TRUE(stamp->bitmap_valid()) << name;
    EXPECT_EQ("", CompareWithGolden(stamp->bitmap(), name)) << name;
  }
}

TEST_F(DanmakuStampTest, ThemesSizesAndIconOffRenderTheirGoldenImages) {
  DanmakuStampData boxed = Comment();
  boxed.guard_level = 2;
  boxed.flags = {{2, u"提督"}};
  // The temporary stamp lives until the end of the full expression, so its bitmap is still there
  // while it is compared.
  EXPECT_EQ("", CompareWithGolden(Make(boxed, 14, 2)->bitmap(), "comment_guard_2_theme_2"));
  EXPECT_EQ("", CompareWithGolden(Make(Comment(), 14, 2)->bitmap(), "comment_plain_theme_2"));
  EXPECT_EQ("", CompareWithGolden(Make(Comment(), 13)->bitmap(), "comment_plain_13"));
  EXPECT_EQ("", CompareWithGolden(Make(Comment(), 20)->bitmap(), "comment_plain_20"));
  EXPECT_EQ("", CompareWithGolden(Make(Gift(2), 14, 0, false)->bitmap(), "gift_icon_off"));
}

TEST_F(DanmakuStampTest, TextsByKind) {
  // Pango owns the returned characters. Copying them into a std::string lets callers pass the
  // layout of a temporary stamp and keep the text after it is gone.
  auto text_of = [](TextLayout* layout) { return std::string(pango_layout_get_text(layout->Get())); };
  DanmakuStampData medal = Comment();
  medal.has_medal = 1;
  medal.medal_name = u"粉丝";
  medal.flags = {{5, u"老爷"}};
  // The medal and the one flag each take a letter before the name, M and F; without them the text
  // starts at the name.
  EXPECT_EQ("MF小明同学: 主播晚上好！今天玩什么 game?", text_of(Make(medal)->main_layout()));
  EXPECT_EQ("小明同学: 主播晚上好！今天玩什么 game?", text_of(Make(Comment())->main_layout()));

  DanmakuStampData combo = Gift(6);
  // A combo of 1 is not a combo yet, so no count is shown; it appears from 2 on.
  combo.combo_count = 1;
  EXPECT_EQ("送礼的人 赠送 * 小花花", text_of(Make(combo)->main_layout()));
  combo.combo_count = 2;
  EXPECT_EQ("送礼的人 赠送 * 小花花 2连击", text_of(Make(combo)->main_layout()));
  // With the icon off, the "*" that holds its place goes too, along with one space.
  EXPECT_EQ("送礼的人 赠送 小花花 2连击", text_of(Make(combo, 14, 0, false)->main_layout()));
  EXPECT_EQ("送礼的人 赠送 * 小花花 x3", text_of(Make(Gift(2))->main_layout()));
  EXPECT_EQ("送礼的人 赠送 小花花 x3", text_of(Make(Gift(2), 14, 0, false)->main_layout()));

  DanmakuStampData pane = Gift(2);
  pane.is_in_gift_view = true;
  scoped_refptr<DanmakuStamp> stamp = Make(pane);
  EXPECT_EQ("舰长 送礼的人", text_of(stamp->header_layout()));
  // 12345 / 10000 = 1.2345, shown with one decimal as 1.2万.
  EXPECT_EQ("= 1.2万", text_of(stamp->worth_layout()));
  // 1765804445 is 13:14:05 UTC, so the clock shown runs eight hours ahead of UTC.
  EXPECT_EQ("21:14:05 赠送   * 小花花x3", text_of(stamp->detail_layout()));
  // A time of 0 shows as midnight, without the eight hour shift seen above.
  pane.time = 0;
  EXPECT_EQ("00:00:00 赠送  小花花x3", text_of(Make(pane, 14, 0, false)->detail_layout()));
  // A free gift shows no worth (it read "= 0" after a coin).
  pane.value = 0;
  scoped_refptr<DanmakuStamp> free_gift = Make(pane);
  EXPECT_EQ("", text_of(free_gift->worth_layout()));
  // Zero width matters as well as the missing text, since the worth must take no room in the line.
  EXPECT_EQ(0, free_gift->worth_layout()->GetWidth());
  EXPECT_EQ("00:00:00 赠送   * 小花花x3", text_of(free_gift->detail_layout()));

  // A combo end shows the combo number and asks whether the gift is gold.
  DanmakuStampData end = Gift(7);
  end.combo_count = 9;
  end.gift_id = kBannerGift;
  scoped_refptr<DanmakuStamp> ended = Make(end);
  // The record was made with a count of 3; for kind 7 the stamp overwrites it with the combo
  // number.
  EXPECT_EQ(9, ended->data().count);
  EXPECT_EQ(1, ended->data().is_gold);

  // Switching the icon off builds the text again.
  scoped_refptr<DanmakuStamp> gift = Make(Gift(2));
  gift->SetShowGiftIcon(false);
  gift->SetFontSize(14);
  EXPECT_EQ("送礼的人 赠送 小花花 x3", text_of(gift->main_layout()));
}

TEST_F(DanmakuStampTest, HeightsAndTheGuardBadge) {
  // Layout sizes are in DIP and stamp heights in pixels. At 96 DPI the scale is 1; at 144 DPI it
  // is 1.5 and 20 DIP become 30 pixels.
  const float scale = D2DManager::GetInstance()->GetDpiY() / 96.0f;
  scoped_refptr<DanmakuStamp> plain = Make(Comment());
  EXPECT_EQ(std::lround((plain->main_layout()->GetHeight() + 20) * scale), plain->height());

  DanmakuStampData boxed = Comment();
  boxed.guard_level = 1;
  scoped_refptr<DanmakuStamp> guard = Make(boxed);
  // The guard box of levels 1 and 2 adds 16 DIP to the 20 a plain comment has around its text.
  EXPECT_EQ(std::lround((guard->main_layout()->GetHeight() + 20 + 16) * scale), guard->height());
  // Level 3 keeps the plain look.
  boxed.guard_level = 3;
  EXPECT_EQ(plain->height(), Make(boxed)->height());

  // Kinds 8 and up: an empty, transparent item 20 DIP high.
  DanmakuStampData cut_off;
  cut_off.type = 8;
  scoped_refptr<DanmakuStamp> nothing = Make(cut_off);
  EXPECT_EQ(std::lround(20 * scale), nothing->height());
  EXPECT_EQ(nullptr, nothing->main_layout());

  // A bigger font makes a taller item.
  EXPECT_GT(Make(Comment(), 20)->height(), Make(Comment(), 13)->height());
}

TEST_F(DanmakuStampTest, ImagesAreFetchedOnceAndRenderingIsSkippedWhenNothingChanged) {
  scoped_refptr<DanmakuStamp> gift = Make(Gift(2));
  // Holding a reference keeps the old surface alive, so a new bitmap cannot reuse its address and
  // the pointer comparisons below stay meaningful.
  const SurfaceRef first = gift->bitmap();
  gift->Render(100, 0, false);  // opacity does not matter for plain items
  EXPECT_EQ(first.get(), gift->bitmap().get());
  // A theme change does call for a new bitmap, unlike the opacity change above.
  gift->Render(255, 1, false);
  EXPECT_NE(first.get(), gift->bitmap().get());
  // Releasing drops what was drawn, but not the fetched icon: the fetch count below is still 1
  // after every render here.
  gift->ReleaseDeviceResources();
  gift->SetFontSize(14);
  gift->Render(255, 1, false);
  EXPECT_TRUE(gift->bitmap_valid());
  EXPECT_EQ(1, fetcher_.gift_fetches(kRoseGift));

  DanmakuStampData boxed = Comment();
  boxed.guard_level = 2;
  scoped_refptr<DanmakuStamp> guard = Make(boxed);
  const SurfaceRef opaque = guard->bitmap();
  guard->Render(100, 0, false);  // the guard box is translucent: drawn again
  EXPECT_NE(opaque.get(), guard->bitmap().get());
}

// Each thread is joined before the next one touches the stamp, which keeps the rule of one thread
// at a time.
TEST_F(DanmakuStampTest, AStampBuiltOnOneThreadIsSizedAndDrawnOnAnother) {
  scoped_refptr<DanmakuStamp> stamp;
  std::thread draw([&] {
    stamp = new DanmakuStamp(Comment(), kWidth, &fetcher_);
    stamp->BuildLayouts(true);
    stamp->SetFontSize(14);
    stamp->Render(255, 0, false);
  });
  draw.join();
  const int height = stamp->height();
  std::thread scroll([&] {
    // The layouts still belong to the finished draw thread, so this first call has to build them
    // again on this one.
    stamp->SetFontSize(18);
    stamp->Render(255, 0, false);
    stamp->ReleaseDeviceResources();
    stamp->SetFontSize(14);
    stamp->Render(255, 0, false);
    // Drops the last reference here, so the stamp and its layouts are destroyed on the thread that
    // built them last.
    stamp = nullptr;
  });
  scroll.join();
  EXPECT_GT(height, 0);
}

// Filling reads localized strings, so these tests need the resources that the hand-written records
// above do without.
class DanmakuStampFillTest : public ResourcesTest {};

TEST_F(DanmakuStampFillTest, FillsByKind) {
  DanmakuData comment;
  comment.type = 0;
  comment.uid = 5000000000LL + 42;  // beyond 32 bits
  comment.uname = "房管小明";
  comment.guard_level = 1;
  comment.vip = 1;
  comment.manager = 1;
  // The signed-in streamer carries only the streamer flag.
  DanmakuStampData own = FillDanmakuStampData(comment, comment.uid);
  ASSERT_EQ(1u, own.flags.size());
  EXPECT_EQ(6, own.flags[0].kind);
  EXPECT_EQ(u"主播", own.flags[0].text);
  // Equal low 32 bits are someone else.
  DanmakuStampData other = FillDanmakuStampData(comment, 42);
  // The same message seen by another account gets the full set of flags: guard, member,
  // administrator, in that order.
  ASSERT_EQ(3u, other.flags.size());
  EXPECT_EQ(1, other.flags[0].kind);
  EXPECT_EQ(5, other.flags[1].kind);
  EXPECT_EQ(6, other.flags[2].kind);
  EXPECT_EQ(u"房管", other.flags[2].text);
  EXPECT_EQ(comment.uid, other.uid);

  DanmakuData buy;
  buy.type = 5;
  buy.guard_level = 2;
  buy.price = 198000;
  buy.gift_num = 3;
  buy.end_time = 1700000000;
  DanmakuStampData bought = FillDanmakuStampData(buy, 1);
  EXPECT_EQ(u"提督", bought.title);
  EXPECT_EQ(u"开通了", bought.action);
  // 198000 * 3, the price times the number bought.
  EXPECT_EQ(594000, bought.value);
  EXPECT_EQ(1700000000, bought.time);

  DanmakuData end;
  end.type = 7;
  end.price = 100;
  end.combo_num = 6;
  // 100 * 6; gift_num is left unset because a combo end does not use it.
  EXPECT_EQ(600, FillDanmakuStampData(end, 1).value);

  // Type 9 has no case of its own: the type and text are copied, while flags and action stay
  // empty.
  DanmakuData warning;
  warning.type = 9;
  warning.text = "警告";
  DanmakuStampData warned = FillDanmakuStampData(warning, 1);
  EXPECT_EQ(9, warned.type);
  EXPECT_TRUE(warned.flags.empty());
  EXPECT_TRUE(warned.action.empty());

  NoticeDanmakuData notice;
  // The notice's own msg_type does not carry over; the record gets type 1, as checked below.
  notice.msg_type = 9;
  notice.real_roomid = 1001;
  notice.msg_common = "<%某人%>在<%别的房间%>开通了总督";
  notice.msg_self = "<%某人%>在本房间开通了总督";
  EXPECT_EQ(u" 某人 在本房间开通了总督", FillNoticeStampData(notice, 1001).text);
  // Room 7 is not the room named in the notice, so the common text is used, and its four markers
  // turn into four spaces.
  DanmakuStampData common = FillNoticeStampData(notice, 7);
  EXPECT_EQ(u" 某人 在 别的房间 开通了总督", common.text);
  EXPECT_EQ(1, common.type);
  EXPECT_TRUE(common.is_notice);
}

}  // namespace
