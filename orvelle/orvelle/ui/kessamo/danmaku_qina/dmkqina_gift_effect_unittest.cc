/*
 * Drives DmkqinaGiftEffect with a fake clock and a fake image fetcher and checks what shows, in
 * which slot, and what waits. A test feeds in gifts or guard purchases, advances the clock by an
 * animation or a display time, then reads the strips, the queues and the fade values. The advances
 * are sums of those durations plus a little slack, so a changed duration can shift what a later
 * check sees. The last test draws the effects onto a canvas and compares the frames with golden
 * images.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_effect.h"

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_combo_strip.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_guard_buy_banner.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_gift_effect_clock.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/golden_image.h"

namespace {

constexpr int kWidth = 360;
constexpr int kAnimation = DmkqinaGiftComboStrip::kAnimationMs;

class GiftEffectTest : public testing::Test {
 protected:
  GiftEffectTest() {
    for (int gift = 1; gift <= 9; ++gift) {
      // For gift 9 the product is 0x1193B77 and spills into bit 24, but the OR keeps the alpha at
      // 0xFF, so the icons are opaque.
      fetcher_.SetGiftImage(gift, MakePngBytes(40, 40, 0xFF000000u | (0x1F3F7Fu * gift)));
      // Type 1 and 5 s of display for gifts 1 to 9. The unknown gift test relies on 77 having no
      // configuration here.
      fetcher_.SetGiftConfig(gift, 1, 5);
    }
    fetcher_.SetGiftConfig(8, 2, 5);  // a type 2 gift waits for a slot
    effect_.set_repaint_callback(base::Bind(&GiftEffectTest::Repainted, base::Unretained(this)));
  }

  static GiftComboInfo Gift(int64_t uid, int gift_id, int unit_price, int time, int count = 1) {
    GiftComboInfo info;
    info.uid = uid;
    info.gift_id = gift_id;
    info.unit_price = unit_price;
    info.time = time;
    info.count = count;
    // uid 1 gives the letter B. Ids 26 apart share a name, so tests find strips by uid.
    info.user_name = u"用户" + std::u16string(1, static_cast<char16_t>(u'A' + uid % 26));
    info.action = u"赠送";
    info.gift_name = u"礼物";
    return info;
  }

  // Returns the sender's first strip, or null when there is none. The effect owns the strip, so a
  // kept pointer dangles once the strip has ended and been freed; look it up again after advancing
  // the clock.
  DmkqinaGiftComboStrip* StripOf(int64_t uid) {
    for (const auto& strip : effect_.strips()) {
      if (strip->info().uid == uid)
        return strip.get();
    }
    return nullptr;
  }

  void Repainted() { ++repaints_; }

  base::MessageLoop loop_;
  // The clock and the fetcher come before effect_ because it is built with their addresses and
  // must be destroyed before them.
  FakeGiftEffectClock clock_;
  FakeImageFetcher fetcher_;
  DmkqinaGiftEffect effect_{kWidth, &fetcher_, &clock_};
  int repaints_ = 0;
};

TEST_F(GiftEffectTest, NewStripsEnterAtTheTopAndPushTheOthersDown) {
  effect_.AddGiftCombo(Gift(1, 1, 100, 1));
  effect_.AddGiftCombo(Gift(2, 2, 200, 2));
  effect_.AddGiftCombo(Gift(3, 3, 300, 3));
  ASSERT_EQ(3u, effect_.strips().size());
  clock_.AdvanceMs(kAnimation + 20);
  EXPECT_EQ(2, StripOf(1)->current_slot());
  EXPECT_EQ(1, StripOf(2)->current_slot());
  EXPECT_EQ(0, StripOf(3)->current_slot());
  // Slot n rests at 54 * (n + 1), so slot 0 is at 54 and slot 2 at 162.
  EXPECT_FLOAT_EQ(54 * 3, StripOf(1)->base_y());
  EXPECT_DOUBLE_EQ(1.0, StripOf(3)->fade_value());
  EXPECT_GT(repaints_, 0);
}

TEST_F(GiftEffectTest, AFourthGiftReplacesACheaperOneWaitsOrIsDropped) {
  effect_.AddGiftCombo(Gift(1, 1, 100, 1));
  effect_.AddGiftCombo(Gift(2, 2, 200, 2));
  effect_.AddGiftCombo(Gift(3, 3, 300, 3));
  clock_.AdvanceMs(kAnimation + 20);

  // 150 coins beats the 100 coin strip in slot 2: it fades out, the new
  // gift waits, then takes its slot.
  effect_.AddGiftCombo(Gift(4, 4, 150, 4));
  EXPECT_TRUE(StripOf(1)->IsReplacing());
  EXPECT_TRUE(StripOf(1)->IsFadingOut());
  ASSERT_EQ(1u, effect_.pending().size());
  // The old strip's fade has to end before the waiting gift enters. It takes the freed slot 2
  // without a push, so sender 2 stays in slot 1.
  clock_.AdvanceMs(kAnimation + 20);
  EXPECT_EQ(nullptr, StripOf(1));
  ASSERT_NE(nullptr, StripOf(4));
  EXPECT_EQ(2, StripOf(4)->current_slot());
  EXPECT_EQ(1, StripOf(2)->current_slot());
  EXPECT_TRUE(effect_.pending().empty());
  // Lets the new strip finish entering, so the next gifts meet three settled strips priced 150,
  // 200 and 300.
  clock_.AdvanceMs(kAnimation + 20);

  // Cheaper than everything showing: a type 2 gift waits in the priority
  // queue, any other is dropped.
  effect_.AddGiftCombo(Gift(5, 8, 10, 5));
  EXPECT_EQ(1u, effect_.priority_queue().size());
  effect_.AddGiftCombo(Gift(6, 6, 10, 6));
  EXPECT_EQ(1u, effect_.priority_queue().size());
  EXPECT_TRUE(effect_.pending().empty());
  EXPECT_EQ(nullptr, StripOf(6));

  // The same sender again while waiting: its count follows.
  effect_.AddGiftCombo(Gift(5, 8, 10, 7, 4));
  EXPECT_EQ(4, effect_.priority_queue().front().count);

  // When the strips' display time (5 s) ends, the waiting gift gets a slot.
  clock_.AdvanceMs(5000 + 2 * kAnimation);
  ASSERT_NE(nullptr, StripOf(5));
  EXPECT_TRUE(effect_.priority_queue().empty());
}

TEST_F(GiftEffectTest, TheSameSenderUpdatesTheCountAndRevivesAFadingStrip) {
  effect_.AddGiftCombo(Gift(1, 1, 100, 1, 1));
  clock_.AdvanceMs(4000);
  effect_.AddGiftCombo(Gift(1, 1, 100, 2, 2));
  ASSERT_EQ(1u, effect_.strips().size());
  EXPECT_EQ(2, StripOf(1)->info().count);
  // The timer restarted: still showing 4 s later.
  clock_.AdvanceMs(4000);
  EXPECT_TRUE(StripOf(1)->IsShowing());
  // 5.1 s after the second gift: the display time is over and the fade out has begun, but the
  // strip still exists to be revived.
  clock_.AdvanceMs(1000 + 100);
  EXPECT_TRUE(StripOf(1)->IsFadingOut());
  effect_.AddGiftCombo(Gift(1, 1, 100, 3, 3));
  EXPECT_TRUE(StripOf(1)->IsShowing());
  clock_.AdvanceMs(kAnimation + 20);
  EXPECT_DOUBLE_EQ(1.0, StripOf(1)->fade_value());
  EXPECT_FALSE(StripOf(1)->IsDead());
  // A different gift of the same sender is a strip of its own.
  effect_.AddGiftCombo(Gift(1, 2, 100, 4));
  EXPECT_EQ(2u, effect_.strips().size());
}

TEST_F(GiftEffectTest, ATimerEndMovesTheStripsBelowUp) {
  // Set before the gifts are added, so that the strips start with these display times.
  fetcher_.SetGiftConfig(1, 1, 9);
  fetcher_.SetGiftConfig(2, 1, 9);
  fetcher_.SetGiftConfig(3, 1, 2);  // the top strip ends first
  effect_.AddGiftCombo(Gift(1, 1, 100, 1));
  effect_.AddGiftCombo(Gift(2, 2, 100, 2));
  effect_.AddGiftCombo(Gift(3, 3, 100, 3));
  clock_.AdvanceMs(kAnimation + 20);
  ASSERT_EQ(2, StripOf(1)->current_slot());
  ASSERT_EQ(0, StripOf(3)->current_slot());
  // Together with the advance above this makes 2020 ms, just past the top strip's 2 s.
  clock_.AdvanceMs(2000 - kAnimation);
  // The strips below move up at once, while the ended one fades out.
  EXPECT_TRUE(StripOf(3)->IsFadingOut());
  // The target slot changes at once; the current slot is checked after the slide has ended.
  EXPECT_EQ(0, StripOf(2)->target_slot());
  EXPECT_EQ(1, StripOf(1)->target_slot());
  clock_.AdvanceMs(kAnimation + 20);
  EXPECT_EQ(nullptr, StripOf(3));
  EXPECT_EQ(0, StripOf(2)->current_slot());
  EXPECT_EQ(1, StripOf(1)->current_slot());
  EXPECT_FLOAT_EQ(54, StripOf(2)->base_y());
  EXPECT_FLOAT_EQ(108, StripOf(1)->base_y());
}

TEST_F(GiftEffectTest, UnknownGiftTypesArePurplePinkForThreeSeconds) {
  GiftComboInfo unknown = Gift(1, 77, 100, 1);
  effect_.AddGiftCombo(unknown);
  DmkqinaGiftComboStrip* strip = StripOf(1);
  EXPECT_EQ(0, strip->info().gift_type);
  EXPECT_EQ(3, strip->info().display_seconds);
  // The colours run from 0x8F14FF to 0xFF68B7, a pair that the glyph legibility test also lists as
  // a background.
  EXPECT_FLOAT_EQ(143 / 255.0f, strip->info().start_color.r);
  EXPECT_FLOAT_EQ(20 / 255.0f, strip->info().start_color.g);
  EXPECT_FLOAT_EQ(104 / 255.0f, strip->info().end_color.g);
  clock_.AdvanceMs(3000 + 20);
  EXPECT_TRUE(strip->IsFadingOut());
}

TEST_F(GiftEffectTest, GuardBannersQueueAndStayByRank) {
  GuardBuyInfo first{u"总督大人", u"开通了", 1, u"总督", 1};
  GuardBuyInfo second{u"提督大人", u"开通了", 2, u"提督", 3};
  GuardBuyInfo third{u"舰长大人", u"开通了", 3, u"舰长", 1};
  effect_.AddGuardBuy(first);
  effect_.AddGuardBuy(second);
  effect_.AddGuardBuy(third);
  // The first purchase shows at once, so two of the three wait.
  EXPECT_EQ(2u, effect_.guard_queue().size());
  struct Stay {
    const char16_t* name;
    int seconds;
  } stays[] = {{u"总督大人", 60}, {u"提督大人", 30}, {u"舰长大人", 10}};
  for (const Stay& stay : stays) {
    ASSERT_NE(nullptr, effect_.banner());
    EXPECT_EQ(stay.name, effect_.banner()->info().user_name);
    clock_.AdvanceMs(stay.seconds * 1000 - 100);
    EXPECT_DOUBLE_EQ(1.0, effect_.banner()->fade_value());
    // Each round ends about 20 ms after the fade, when the next banner is already running. By the
    // third banner this adds up to about 40 ms, which the 100 ms margin before the fade check
    // absorbs.
    clock_.AdvanceMs(100 + DmkqinaGuardBuyBanner::kFadeMs + 20);
  }
  EXPECT_EQ(nullptr, effect_.banner());
}

TEST_F(GiftEffectTest, IconOffKeepsTheSlotsAndRemoveAllFadesEverythingOut) {
  effect_.AddGiftCombo(Gift(1, 1, 100, 1));
  effect_.AddGiftCombo(Gift(2, 2, 100, 2));
  effect_.AddGuardBuy({u"舰长大人", u"开通了", 3, u"舰长", 1});
  clock_.AdvanceMs(kAnimation + 20);
  OverlayRenderSettings settings;
  settings.show_gift_icon = false;
  effect_.SetRenderSettings(settings);
  EXPECT_FALSE(StripOf(1)->show_icon());
  EXPECT_EQ(1, StripOf(1)->current_slot());
  EXPECT_EQ(0, StripOf(2)->current_slot());
  EXPECT_FALSE(effect_.banner()->show_icon());

  effect_.AddGuardBuy({u"又一个", u"开通了", 3, u"舰长", 1});
  effect_.RemoveAll();
  // The queue empties at once, while the strips stay in the list until their fade ends, so StripOf
  // still finds them.
  EXPECT_TRUE(effect_.guard_queue().empty());
  EXPECT_TRUE(StripOf(1)->IsFadingOut());
  EXPECT_TRUE(StripOf(2)->IsFadingOut());
  // This wait also has to cover the banner's own fade of kFadeMs.
  clock_.AdvanceMs(kAnimation + 20);
  EXPECT_TRUE(effect_.strips().empty());
  EXPECT_EQ(nullptr, effect_.banner());
}

TEST_F(GiftEffectTest, FramesAtChosenInstants) {
  fetcher_.SetGiftConfig(3, 3, 5);
  effect_.AddGiftCombo(Gift(1, 1, 100, 1, 12));
  GiftComboInfo guard = Gift(2, 3, 100, 2, 5);
  guard.guard_level = 1;
  guard.guard_title = u"总督";
  effect_.AddGiftCombo(guard);
  effect_.AddGuardBuy({u"提督大人", u"开通了", 2, u"提督", 3});
  // A fresh software canvas for each frame, so nothing of an earlier frame shows through.
  auto frame = [this](const std::string& name) {
    Sculptor canvas(kWidth, 240, false, false);
    canvas.BeginDraw();
    effect_.Draw(&canvas);
    EXPECT_TRUE(canvas.EndDraw());
    EXPECT_EQ("", CompareWithGolden(canvas.GetBitmap(), name)) << name;
  };
  // 200 ms falls inside the banner's 240 ms slide, so the frame catches it part way in.
  clock_.AdvanceMs(200);
  frame("gift_effects_entering");
  clock_.AdvanceMs(1000);
  frame("gift_effects_shown");
  effect_.RemoveAll();
  clock_.AdvanceMs(240);
  frame("gift_effects_leaving");
}

}  // namespace
