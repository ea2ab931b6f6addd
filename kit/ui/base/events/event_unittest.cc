/*
 * Checks click counting, mouse event flags and the translation of GDK events. The GDK structs are
 * zeroed and filled by hand with the fields a case needs, then passed straight to the translation
 * functions, so no window or real input is involved. A struct is reused from step to step, so
 * values set earlier carry over until they are overwritten.
 */
#include "ui/base/events/event.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "ui/base/events/click_counter.h"
#include "ui/base/events/event_utils_gdk.h"

namespace ui {
namespace {

TEST(ClickCounterTest, CountsRepeatsWithinTimeAndDistance) {
  // Allows 400 ms and a distance of 5. The counter keeps its state through the whole table, so
  // each row is judged against the row before it and the order of the rows matters.
  ClickCounter counter(400, 5);
  // For example, the second press comes 200 ms later and is off by 2 and 1, so it counts 2. The
  // press at 2100 comes 500 ms after the last, over the limit of 400, and x = 30 is 18 away from
  // 12, over the limit of 5.
  const struct {
    int button;
    gfx::Point at;
    uint32_t time_ms;
    int expected;
  } presses[] = {
      {EF_LEFT_MOUSE_BUTTON, {10, 10}, 1000, 1},
      {EF_LEFT_MOUSE_BUTTON, {12, 11}, 1200, 2},
      {EF_LEFT_MOUSE_BUTTON, {12, 11}, 1500, 3},
      {EF_LEFT_MOUSE_BUTTON, {12, 11}, 1600, 1},  // a fourth starts over
      {EF_LEFT_MOUSE_BUTTON, {12, 11}, 2100, 1},  // too late
      {EF_LEFT_MOUSE_BUTTON, {30, 11}, 2200, 1},  // too far
      {EF_RIGHT_MOUSE_BUTTON, {30, 11}, 2300, 1},  // another button
      {EF_RIGHT_MOUSE_BUTTON, {30, 11}, 2400, 2},
  };
  for (const auto& p : presses)
    EXPECT_EQ(p.expected, counter.OnPress(p.button, p.at, p.time_ms)) << p.time_ms;
}

TEST(MouseEventTest, ButtonsAndClickCounts) {
  MouseEvent press(ET_MOUSE_PRESSED, gfx::Point(1, 2), gfx::Point(3, 4),
                   EF_LEFT_MOUSE_BUTTON | EF_SHIFT_DOWN);
  // The constructor has already given the press a count of 1.
  EXPECT_EQ(1, press.GetClickCount());
  EXPECT_TRUE(press.IsOnlyLeftMouseButton());
  EXPECT_TRUE(press.IsShiftDown());
  press.SetClickCount(2);
  EXPECT_EQ(2, press.GetClickCount());
  EXPECT_TRUE(press.flags() & EF_IS_DOUBLE_CLICK);
  // Going from 2 to 3 must take the double-click flag away, not just add the triple-click one.
  press.SetClickCount(3);
  EXPECT_EQ(3, press.GetClickCount());
  EXPECT_FALSE(press.flags() & EF_IS_DOUBLE_CLICK);

  MouseEvent both(ET_MOUSE_DRAGGED, gfx::Point(), gfx::Point(),
                  EF_LEFT_MOUSE_BUTTON | EF_RIGHT_MOUSE_BUTTON);
  EXPECT_TRUE(both.IsLeftMouseButton());
  EXPECT_FALSE(both.IsOnlyLeftMouseButton());
  // A drag has no click count, even with buttons held.
  EXPECT_EQ(0, both.GetClickCount());
}

TEST(GdkTranslationTest, ButtonsWheelAndKeys) {
  GdkEventButton button = {};
  button.type = GDK_BUTTON_PRESS;
  // Fractions are floored, so 10.7 and 20.2 become 10 and 20.
  button.x = 10.7;
  button.y = 20.2;
  button.button = 3;
  // No button mask here, since GDK's state is from before the press; the right button flag has to
  // come from the button field.
  button.state = GDK_SHIFT_MASK | GDK_CONTROL_MASK;
  button.time = 1234;
  MouseEvent press = MouseEventFromGdkButton(&button);
  EXPECT_EQ(ET_MOUSE_PRESSED, press.type());
  EXPECT_EQ(gfx::Point(10, 20), press.location());
  EXPECT_TRUE(press.IsOnlyRightMouseButton());
  EXPECT_EQ(EF_SHIFT_DOWN | EF_CONTROL_DOWN | EF_RIGHT_MOUSE_BUTTON, press.flags());
  EXPECT_EQ(1234u, press.time_stamp_ms());

  button.type = GDK_BUTTON_RELEASE;
  // On a release the state still holds the button that is going up, and the translated event keeps
  // it.
  button.state = GDK_BUTTON3_MASK;
  MouseEvent release = MouseEventFromGdkButton(&button);
  EXPECT_EQ(ET_MOUSE_RELEASED, release.type());
  EXPECT_TRUE(release.IsRightMouseButton());

  GdkEventScroll scroll = {};
  scroll.type = GDK_SCROLL;
  scroll.direction = GDK_SCROLL_UP;
  EXPECT_EQ(120, MouseWheelEventFromGdkScroll(&scroll)->y_offset());
  scroll.direction = GDK_SCROLL_DOWN;
  EXPECT_EQ(-120, MouseWheelEventFromGdkScroll(&scroll)->y_offset());
  scroll.direction = GDK_SCROLL_SMOOTH;
  // Half a notch down: -0.5 * 120 = -60.
  scroll.delta_y = 0.5;
  EXPECT_EQ(-60, MouseWheelEventFromGdkScroll(&scroll)->y_offset());
  // -0.001 * 120 = -0.12 rounds to 0, so there is no event to return.
  scroll.delta_y = 0.001;
  EXPECT_EQ(nullptr, MouseWheelEventFromGdkScroll(&scroll));

  GdkEventMotion motion = {};
  motion.type = GDK_MOTION_NOTIFY;
  // The held button alone turns the motion into a drag.
  motion.state = GDK_BUTTON1_MASK;
  EXPECT_EQ(ET_MOUSE_DRAGGED, MouseEventFromGdkMotion(&motion).type());
  motion.state = 0;
  EXPECT_EQ(ET_MOUSE_MOVED, MouseEventFromGdkMotion(&motion).type());

  GdkEventKey key = {};
  key.type = GDK_KEY_RELEASE;
  key.keyval = GDK_KEY_Escape;
  key.state = GDK_MOD1_MASK;
  KeyEvent escape = KeyEventFromGdkKey(&key);
  EXPECT_EQ(ET_KEY_RELEASED, escape.type());
  // Checks the bare number, because handlers compare and store it.
  EXPECT_EQ(8, escape.type());
  EXPECT_EQ(27, escape.key_code());
  EXPECT_TRUE(escape.IsAltDown());
  key.type = GDK_KEY_PRESS;
  // The key code names the key, while the character keeps the typed case.
  key.keyval = GDK_KEY_A;
  key.state = GDK_SHIFT_MASK | GDK_LOCK_MASK;
  KeyEvent a = KeyEventFromGdkKey(&key);
  EXPECT_EQ(VKEY_A, a.key_code());
  EXPECT_EQ(u'A', a.GetCharacter());
  EXPECT_EQ(EF_SHIFT_DOWN | EF_CAPS_LOCK_DOWN, a.flags());
}

}  // namespace
}  // namespace ui
