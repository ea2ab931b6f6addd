// The toolbar volume slider without a window: the position scale and its
// texts, and the level meter painted into the track.
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/toolbar/volume/volume_slider_position.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"

namespace {

TEST(VolumeSliderPositionTest, MapsFaderAndBoostHalves) {
  const struct {
    float position;
    float deflection;
    float gain_db;
    const char* text;
  } cases[] = {
      {0.f, 0.f, 0.f, "0%"},          {0.25f, 0.5f, 0.f, "50%"},     {0.5f, 1.f, 0.f, "100%"},
      {0.505f, 1.f, 0.1f, "+0.1dB"},  {0.75f, 1.f, 5.f, "+5.0dB"},   {1.f, 1.f, 10.f, "+10.0dB"},
      {0.497f, 0.99f, 0.f, "99%"},   {0.5024f, 1.f, 0.f, "100%"},
  };
  for (const auto& c : cases) {
    const VolumeSetting setting = VolumeSettingFromPosition(c.position);
    EXPECT_FLOAT_EQ(setting.deflection, c.deflection) << c.position;
    EXPECT_NEAR(setting.gain_db, c.gain_db, 1e-5) << c.position;
    EXPECT_EQ(base::UTF16ToUTF8(VolumeSliderText(c.position)), c.text) << c.position;
  }
}

TEST(VolumeSliderPositionTest, PositionOfGainAndFader) {
  EXPECT_FLOAT_EQ(VolumeSliderPosition(0.f, 0.f), 0.f);
  EXPECT_FLOAT_EQ(VolumeSliderPosition(0.f, 0.6f), 0.3f);
  EXPECT_FLOAT_EQ(VolumeSliderPosition(3.f, 1.f), 0.65f);
  EXPECT_FLOAT_EQ(VolumeSliderPosition(10.f, 1.f), 1.f);
}

TEST(AudioLevelMeterTest, FractionOfTheLoudestNumber) {
  MeterLevels levels = SilentMeterLevels();
  EXPECT_FLOAT_EQ(MeterFraction(levels), 0.f);
  levels[2] = -30.f;
  levels[3] = NAN;
  levels[4] = -70.f;
  EXPECT_FLOAT_EQ(MeterFraction(levels), 0.5f);
  levels.fill(NAN);
  EXPECT_FLOAT_EQ(MeterFraction(levels), 0.f);
  levels.fill(-120.f);
  EXPECT_FLOAT_EQ(MeterFraction(levels), 0.f);
  EXPECT_FLOAT_EQ(MeterFraction(MeterLevelsFromPeaks({-30.f, NAN, -70.f})), 0.5f);
  EXPECT_FLOAT_EQ(MeterFraction(MeterLevelsFromPeaks({-6.f, -6.f, -6.f, -6.f, -6.f, -6.f, -6.f, -6.f, 0.f})), 0.9f);
}

class VolumeImagesTest : public ResourcesTest {};

// Every drawn pixel of the mute buttons' icons has a colour: an icon whose
// colour got lost paints as a black blob.
TEST_F(VolumeImagesTest, MuteButtonIconsAreNotBlack) {
  const int ids[] = {IDR_VOLUME_MIC,           IDR_VOLUME_MIC_HOVER,           IDR_VOLUME_MIC_MUTED,
                     IDR_VOLUME_MIC_MUTED_HOVER, IDR_VOLUME_MIC_DISABLED,      IDR_VOLUME_SPEAKER,
                     IDR_VOLUME_SPEAKER_HOVER, IDR_VOLUME_SPEAKER_MUTED,     IDR_VOLUME_SPEAKER_MUTED_HOVER,
                     IDR_VOLUME_SPEAKER_DISABLED};
  for (int id : ids) {
    const SkBitmap* bitmap = GetImageSkiaNamed(id)->bitmap();
    ASSERT_NE(bitmap, nullptr) << id;
    int drawn = 0;
    int black = 0;
    for (int y = 0; y < bitmap->height(); ++y) {
      for (int x = 0; x < bitmap->width(); ++x) {
        const SkColor color = bitmap->getColor(x, y);
        if (SkColorGetA(color) < 0x80)
          continue;
        ++drawn;
        if (SkColorGetR(color) < 0x30 && SkColorGetG(color) < 0x30 && SkColorGetB(color) < 0x30)
          ++black;
      }
    }
    EXPECT_GT(drawn, 0) << id;
    EXPECT_EQ(black, 0) << id;
  }
}

class ToolBarVolumeSliderPaintTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    // The slider takes its thumb images from the resources.
    slider_ = std::make_unique<ToolBarVolumeSlider>(nullptr);
    slider_->SetBounds(0, 0, 108, 16);
  }

  // The colour in the middle of the track at |x|.
  SkColor TrackAt(int x) {
    gfx::Canvas canvas(slider_->size(), 1.0f, false);
    slider_->Paint(&canvas);
    return canvas.ExtractImageRep().sk_bitmap().getColor(x, 7);
  }

  std::unique_ptr<ToolBarVolumeSlider> slider_;
};

// Track from x 4 to 104 (100 px), 4 px high at y 6; the thumb sits at the
// right end for a value of 1, so the left half is free to look at.
TEST_F(ToolBarVolumeSliderPaintTest, MeterFillsTheShareOfTheLoudestPeak) {
  slider_->SetValue(1.f);
  EXPECT_EQ(TrackAt(20), ToolBarVolumeSlider::kTrackColor);

  slider_->SetLevels({-30.f, NAN, -70.f, -60.f});
  // Half the track: a gradient from the meter colour, the track colour after.
  const SkColor start = TrackAt(5);
  EXPECT_GT(SkColorGetB(start), 0xF0u);
  EXPECT_LT(SkColorGetR(start), 0x40u);
  EXPECT_NE(TrackAt(40), ToolBarVolumeSlider::kTrackColor);
  EXPECT_EQ(TrackAt(60), ToolBarVolumeSlider::kTrackColor);

  slider_->SetMutedLook(true);
  const SkColor muted = TrackAt(5);
  EXPECT_EQ(SkColorGetR(muted), SkColorGetB(muted));
  EXPECT_EQ(TrackAt(60), ToolBarVolumeSlider::kMutedTrackColor);
}

TEST_F(ToolBarVolumeSliderPaintTest, NoMeterAtZeroOrSilence) {
  slider_->SetLevels({-6.f, -6.f});
  slider_->SetValue(0.f);
  // The thumb covers the left end at 0: look past it.
  EXPECT_EQ(TrackAt(40), ToolBarVolumeSlider::kTrackColor);
  slider_->SetValue(1.f);
  slider_->SetLevels({-60.f, -75.f});
  EXPECT_EQ(TrackAt(5), ToolBarVolumeSlider::kTrackColor);
  slider_->SetEnabled(false);
  EXPECT_EQ(TrackAt(60), ToolBarVolumeSlider::kDisabledTrackColor);
}

}  // namespace
