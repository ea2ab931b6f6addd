/*
 * Drives one slider through its public handlers, with no window or event loop, and checks the
 * values it reports and the pixels it paints. The fixture gives each test a 110 x 20 slider with
 * three 10 x 10 thumbs in different solid colours, so one pixel tells which thumb was drawn and
 * where. Value changes arrive in the recording listener in call order, and the wheel tests place
 * the pointer through a fake screen. The resource bundle and that screen must be in place before a
 * test body runs.
 */
#include "orvelle/orvelle/ui/controls/orvelle_slider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "ui/base/resource/resource_bundle.h"

#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

struct Change {
  float value;
  views::SliderChangeReason reason;
};

// Keeps each reported change in call order, so a test can check the number of calls as well as
// their values and reasons.
class RecordingListener : public views::SliderListener {
 public:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override {
    changes.push_back({value, reason});
  }
  std::vector<Change> changes;
};

// A screen whose pointer the test places.
class TestScreen : public gfx::Screen {
 public:
  // Wheel handling depends on this position, not on the location inside the event, so a test moves
  // the pointer by assigning the cursor field.
  gfx::Point GetCursorScreenPoint() override { return cursor; }
  int GetNumDisplays() override { return 1; }
  std::vector<gfx::Display> GetAllDisplays() override { return {GetPrimaryDisplay()}; }
  gfx::Display GetPrimaryDisplay() override { return gfx::Display(1, gfx::Rect(0, 0, 1280, 800)); }
  gfx::Display GetDisplayNearestPoint(const gfx::Point&) override { return GetPrimaryDisplay(); }
  gfx::Display GetDisplayMatching(const gfx::Rect&) override { return GetPrimaryDisplay(); }
  gfx::Display GetDisplayNearestWindow(gfx::NativeView) override { return GetPrimaryDisplay(); }
  gfx::Point cursor;
};

// One flat colour over the whole image lets a single getColor() call prove that the thumb covers
// that pixel.
gfx::ImageSkia SolidImage(int width, int height, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(width, height);
  bitmap.eraseColor(color);
  return gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
}

// Both locations in the event are left at the origin; where the pointer is comes from TestScreen.
// A positive y_offset raises the value and a negative one lowers it.
ui::MouseWheelEvent Wheel(int y_offset) {
  return ui::MouseWheelEvent(gfx::Vector2d(0, y_offset), gfx::Point(), gfx::Point(), 0);
}

ui::KeyEvent Key(ui::KeyboardCode code) {
  return ui::KeyEvent(ui::ET_KEY_PRESSED, code, 0, false);
}

// The default thumb images come from the build's resource packs.
class ResourcesForTest {
 public:
  ResourcesForTest() {
    // Needs ORVELLE_BUILD_DIR in the environment, with the resource packs in its out directory.
    // The directory has to be set before the bundle is initialised, since the packs are looked up
    // there.
    ui::ResourceBundle::SetResourcesDirectory(
        base::FilePath(std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/out"));
    ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  }
  ~ResourcesForTest() { ui::ResourceBundle::CleanupSharedInstance(); }
};

class OrvelleSliderTest : public ::testing::Test {
 protected:
  OrvelleSliderTest() : slider_(&listener_, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter) {
    // The screen instance is a global raw pointer to a member of this fixture, so the destructor
    // sets it back to null before screen_ goes away.
    gfx::Screen::SetScreenInstance(&screen_);
    thumb_ = SolidImage(10, 10, 0xFFFF0000);
    thumb_hover_ = SolidImage(10, 10, 0xFF00FF00);
    thumb_disabled_ = SolidImage(10, 10, 0xFF0000FF);
    // Replaces the default thumbs with the coloured ones. The slider shares their image storage,
    // which the BackedBySameObjectAs checks rely on.
    slider_.SetThumbImages(&thumb_, &thumb_hover_, &thumb_disabled_);
    slider_.SetBounds(0, 0, 110, 20);
  }
  ~OrvelleSliderTest() override { gfx::Screen::SetScreenInstance(nullptr); }

  SkBitmap Paint() {
    // At scale 1 a canvas pixel is a view pixel, so tests can use slider coordinates directly. The
    // canvas is not opaque: pixels that nothing paints stay transparent and differ from both bar
    // colours.
    gfx::Canvas canvas(slider_.size(), 1.0f, false);
    slider_.Paint(&canvas);
    return canvas.ExtractImageRep().sk_bitmap();
  }

  // Order matters here: members are built top down and destroyed bottom up. The slider comes last
  // so that the resource bundle exists while it is constructed, and the bundle and the listener
  // outlive it.
  ResourcesForTest resources_;
  TestScreen screen_;
  RecordingListener listener_;
  gfx::ImageSkia thumb_, thumb_hover_, thumb_disabled_;
  OrvelleSlider slider_;
};

TEST_F(OrvelleSliderTest, KeysStepByTheIncrementAsUserChanges) {
  slider_.set_keyboard_increment(0.01f);
  slider_.SetValue(0.5f);
  EXPECT_TRUE(slider_.OnKeyPressed(Key(ui::VKEY_RIGHT)));
  EXPECT_TRUE(slider_.OnKeyPressed(Key(ui::VKEY_DOWN)));
  EXPECT_TRUE(slider_.OnKeyPressed(Key(ui::VKEY_END)));
  // Four calls: the SetValue above, then right to 0.51, down back to 0.50 and End to 1. ASSERT
  // stops the test here if the count is wrong, before the indexing below could run past the end.
  ASSERT_EQ(4u, listener_.changes.size());
  EXPECT_EQ(views::VALUE_CHANGED_BY_API, listener_.changes[0].reason);
  EXPECT_FLOAT_EQ(0.51f, listener_.changes[1].value);
  EXPECT_EQ(views::VALUE_CHANGED_BY_USER, listener_.changes[1].reason);
  EXPECT_FLOAT_EQ(0.50f, listener_.changes[2].value);
  EXPECT_FLOAT_EQ(1.0f, listener_.changes[3].value);

  slider_.set_keyboard_enabled(false);
  EXPECT_FALSE(slider_.OnKeyPressed(Key(ui::VKEY_LEFT)));
  EXPECT_EQ(4u, listener_.changes.size());
}

TEST_F(OrvelleSliderTest, WheelStepsOnlyWithThePointerOverTheSlider) {
  slider_.SetValue(0.5f);
  listener_.changes.clear();
  // Inside the 110 x 20 slider; the x of 300 used further down is outside it.
  screen_.cursor = gfx::Point(50, 10);
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(120)));
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(-120)));
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(-120)));
  // One step up and two down with the default step of 0.01: 0.51, 0.50, 0.49.
  ASSERT_EQ(3u, listener_.changes.size());
  EXPECT_FLOAT_EQ(0.51f, listener_.changes[0].value);
  EXPECT_FLOAT_EQ(0.49f, listener_.changes[2].value);
  EXPECT_EQ(views::VALUE_CHANGED_BY_USER, listener_.changes[2].reason);

  // The value stays inside 0..1.
  slider_.set_wheel_step(0.75f);
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(120)));
  // 0.49 + 0.75 would be 1.24 and is held at 1. The two steps down then give 0.25 and, instead of
  // -0.5, 0.
  EXPECT_FLOAT_EQ(1.0f, slider_.value());
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(-120)));
  EXPECT_TRUE(slider_.OnMouseWheel(Wheel(-120)));
  EXPECT_FLOAT_EQ(0.0f, slider_.value());

  // The three refusals below (pointer elsewhere, wheel switched off, slider disabled) must return
  // false, leaving the event unhandled, and must not reach the listener.
  size_t calls = listener_.changes.size();
  screen_.cursor = gfx::Point(300, 10);
  EXPECT_FALSE(slider_.OnMouseWheel(Wheel(120)));
  screen_.cursor = gfx::Point(50, 10);
  slider_.set_wheel_enabled(false);
  EXPECT_FALSE(slider_.OnMouseWheel(Wheel(120)));
  slider_.set_wheel_enabled(true);
  slider_.SetEnabled(false);
  EXPECT_FALSE(slider_.OnMouseWheel(Wheel(120)));
  EXPECT_EQ(calls, listener_.changes.size());
}

// Track area 110 x 20, thumb 10 x 10 centred (y 5), bar 2 high at y 9.
//   value 0:    [T]-------------------------   thumb at x 0
//   value 1:    ===========================[T]  thumb at x 100
TEST_F(OrvelleSliderTest, BarAndThumbFollowTheValue) {
  constexpr SkColor kFill = 0xFF0EBEFF, kTrack = 0xFFD7D7D7;
  slider_.SetColors(2, kFill, kTrack, true);

  SkBitmap at0 = Paint();
  EXPECT_EQ(0xFFFF0000u, at0.getColor(0, 5));
  EXPECT_EQ(0xFFFF0000u, at0.getColor(9, 14));
  // The bar covers rows 9 and 10, since (20 - 2) / 2 = 9; rows 8 and 11 must show something else.
  EXPECT_EQ(kTrack, at0.getColor(50, 9));
  EXPECT_EQ(kTrack, at0.getColor(50, 10));
  EXPECT_NE(kTrack, at0.getColor(50, 11));
  EXPECT_NE(kTrack, at0.getColor(50, 8));

  slider_.SetValue(1.0f);
  SkBitmap at1 = Paint();
  EXPECT_EQ(0xFFFF0000u, at1.getColor(109, 5));
  EXPECT_EQ(0xFFFF0000u, at1.getColor(100, 5));
  EXPECT_EQ(kFill, at1.getColor(50, 9));
  EXPECT_NE(kFill, at1.getColor(0, 9));  // the fill starts one pixel in

  slider_.SetValue(0.5f);
  SkBitmap half = Paint();
  // The thumb travels 110 - 10 = 100 pixels, so 0.5 puts it at x 50 to 59, with fill to its left
  // and track to its right.
  EXPECT_EQ(0xFFFF0000u, half.getColor(50, 10));
  EXPECT_EQ(kFill, half.getColor(30, 9));
  EXPECT_EQ(kTrack, half.getColor(80, 9));

  // Vertical: the value grows upwards.
  OrvelleSlider vertical(&listener_, views::Slider::VERTICAL, OrvelleSlider::kAlignStart);
  vertical.SetThumbImages(&thumb_, &thumb_hover_, &thumb_disabled_);
  vertical.SetColors(2, kFill, kTrack, false);
  vertical.SetBounds(0, 0, 20, 110);
  vertical.SetValue(1.0f);
  gfx::Canvas canvas(vertical.size(), 1.0f, false);
  vertical.Paint(&canvas);
  SkBitmap up = canvas.ExtractImageRep().sk_bitmap();
  // At value 1 the thumb is at the top. With start alignment it sits at x 0, and the 2 pixel bar
  // runs through its middle, at (10 - 2) / 2 = 4.
  EXPECT_EQ(0xFFFF0000u, up.getColor(0, 0));
  EXPECT_EQ(kFill, up.getColor(4, 60));
}

TEST_F(OrvelleSliderTest, ThumbFollowsHoverAndEnabledState) {
  ui::MouseEvent move(ui::ET_MOUSE_ENTERED, gfx::Point(5, 5), gfx::Point(5, 5), 0);
  slider_.OnMouseEntered(move);
  // Compares the shared image storage, not the pixels, so an equal looking copy would not pass.
  EXPECT_TRUE(slider_.current_thumb().BackedBySameObjectAs(thumb_hover_));
  slider_.OnMouseExited(move);
  EXPECT_TRUE(slider_.current_thumb().BackedBySameObjectAs(thumb_));

  slider_.SetEnabled(false);
  EXPECT_TRUE(slider_.current_thumb().BackedBySameObjectAs(thumb_disabled_));
  EXPECT_FALSE(slider_.HitTestRect(gfx::Rect(5, 5, 1, 1)));
  // Entering a disabled slider must not bring up the hover image: the disabled state wins.
  slider_.OnMouseEntered(move);
  EXPECT_TRUE(slider_.current_thumb().BackedBySameObjectAs(thumb_disabled_));
  slider_.SetEnabled(true);
  EXPECT_TRUE(slider_.HitTestRect(gfx::Rect(5, 5, 1, 1)));

  OrvelleSlider plain(&listener_, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter);
  // No SetThumbImages call here, so this is the size of the default thumb from the resource packs.
  EXPECT_EQ(gfx::Size(12, 12), plain.current_thumb().size());

  slider_.set_preferred_length(240);
  EXPECT_EQ(240, slider_.GetPreferredSize().width());
}

}  // namespace
