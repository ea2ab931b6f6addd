/*
 * Drives a Slider directly through its public methods, with no window, and checks the value and
 * what the listener was told. The recording listener keeps the changes in order and counts drag
 * starts and ends. The tests cover program changes, the mapping of the mouse in both orientations,
 * and the keys together with the disabled state.
 */
#include "ui/views/controls/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace views {
namespace {

struct Change {
  float value, old_value;
  SliderChangeReason reason;
};

class RecordingSliderListener : public SliderListener {
 public:
  void SliderValueChanged(Slider* sender, float value, float old_value,
                          SliderChangeReason reason) override {
    changes.push_back({value, old_value, reason});
  }
  void SliderDragStarted(Slider* sender) override { ++drags_started; }
  void SliderDragEnded(Slider* sender) override { ++drags_ended; }
  std::vector<Change> changes;
  int drags_started = 0, drags_ended = 0;
};

// Gives the same point as both location and root location, with the left button as the one flag,
// which is what OnMousePressed accepts.
ui::MouseEvent Mouse(ui::EventType type, int x, int y) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), ui::EF_LEFT_MOUSE_BUTTON);
}

ui::KeyEvent Key(ui::KeyboardCode code) {
  return ui::KeyEvent(ui::ET_KEY_PRESSED, code, 0, false);
}

TEST(SliderTest, ProgramChangesAreClampedAndToldOnceAsApi) {
  RecordingSliderListener listener;
  Slider slider(&listener, Slider::HORIZONTAL);
  slider.SetValue(0.25f);
  slider.SetValue(0.25f);   // no change, no call
  slider.SetValue(7.0f);    // clamped to 1
  slider.SetValue(-1.0f);   // clamped to 0
  // NaN is ignored, so five calls leave three recorded changes: 0.25, 1 and 0.
  slider.SetValue(std::nanf(""));
  ASSERT_EQ(3u, listener.changes.size());
  EXPECT_FLOAT_EQ(0.25f, listener.changes[0].value);
  EXPECT_FLOAT_EQ(0.0f, listener.changes[0].old_value);
  EXPECT_FLOAT_EQ(1.0f, listener.changes[1].value);
  EXPECT_FLOAT_EQ(0.0f, listener.changes[2].value);
  for (const Change& c : listener.changes)
    EXPECT_EQ(VALUE_CHANGED_BY_API, c.reason);
}

TEST(SliderTest, MouseMapsThePointerToTheThumbCentre) {
  // The plain thumb is 10 along the track, so a 110-wide slider spans 100.
  struct Case {
    Slider::Orientation orientation;
    gfx::Point point;
    float value;
  } cases[] = {
      {Slider::HORIZONTAL, {5, 8}, 0.0f},
      {Slider::HORIZONTAL, {55, 8}, 0.5f},
      {Slider::HORIZONTAL, {105, 8}, 1.0f},
      {Slider::HORIZONTAL, {400, 8}, 1.0f},
      {Slider::VERTICAL, {8, 105}, 0.0f},  // grows upwards
      {Slider::VERTICAL, {8, 30}, 0.75f},
      {Slider::VERTICAL, {8, -50}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.point.ToString());
    RecordingSliderListener listener;
    Slider slider(&listener, c.orientation);
    // Starts at a value that neither the press nor any case yields, so the press is sure to record
    // a change. The list is then cleared, as this change is marked as made by the API and would
    // fail the reason check below.
    slider.SetValue(0.3f);
    listener.changes.clear();
    if (c.orientation == Slider::HORIZONTAL)
      slider.SetBounds(0, 0, 110, 16);
    else
      slider.SetBounds(0, 0, 16, 110);
    // The press at (8, 8) already moves the value, to 0.03 when horizontal and 0.97 when vertical;
    // the drag then takes it to the case's point. For y = 30 that is 1 - (30 - 5) / 100 = 0.75.
    ASSERT_TRUE(slider.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 8, 8)));
    slider.OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, c.point.x(), c.point.y()));
    slider.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, c.point.x(), c.point.y()));
    EXPECT_FLOAT_EQ(c.value, slider.value());
    ASSERT_FALSE(listener.changes.empty());
    for (const Change& change : listener.changes)
      EXPECT_EQ(VALUE_CHANGED_BY_USER, change.reason);
    EXPECT_EQ(1, listener.drags_started);
    EXPECT_EQ(1, listener.drags_ended);
  }
}

TEST(SliderTest, KeysStepByTheIncrementAndADisabledSliderIgnoresInput) {
  RecordingSliderListener listener;
  Slider slider(&listener, Slider::HORIZONTAL);
  slider.SetBounds(0, 0, 110, 16);
  slider.set_keyboard_increment(0.25f);
  // Right and Up both add 0.25, giving 0.5, and Down takes one step back.
  EXPECT_TRUE(slider.OnKeyPressed(Key(ui::VKEY_RIGHT)));
  EXPECT_TRUE(slider.OnKeyPressed(Key(ui::VKEY_UP)));
  EXPECT_FLOAT_EQ(0.5f, slider.value());
  EXPECT_TRUE(slider.OnKeyPressed(Key(ui::VKEY_DOWN)));
  EXPECT_FLOAT_EQ(0.25f, slider.value());
  EXPECT_TRUE(slider.OnKeyPressed(Key(ui::VKEY_END)));
  EXPECT_FLOAT_EQ(1.0f, slider.value());
  // A key the slider has no use for is reported as unhandled.
  EXPECT_FALSE(slider.OnKeyPressed(Key(ui::VKEY_A)));
  EXPECT_EQ(VALUE_CHANGED_BY_USER, listener.changes.back().reason);

  // The value is 1 here, so either input below would change it if the disabled slider took it.
  size_t changes = listener.changes.size();
  slider.SetEnabled(false);
  EXPECT_FALSE(slider.OnKeyPressed(Key(ui::VKEY_LEFT)));
  EXPECT_FALSE(slider.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 8)));
  EXPECT_EQ(changes, listener.changes.size());
}

}  // namespace
}  // namespace views
