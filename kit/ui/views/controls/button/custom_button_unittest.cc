/*
 * Drives CustomButton and ImageButton without a window: events are built by hand and passed
 * straight to the handlers, and painting goes to an in-memory canvas whose pixels are read back.
 * The button tests compare the state and the number of recorded clicks after the events, so the
 * order of calls within a test matters. The image tests use solid colours, so that one pixel tells
 * which image was painted there.
 */
#include "ui/views/controls/button/custom_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/button/image_button.h"

namespace views {
namespace {

class TestButton : public CustomButton {
 public:
  // The bounds matter because the handlers hit-test against them: x = 5 is inside the 40-pixel
  // width, x = 90 is outside.
  explicit TestButton(ButtonListener* listener) : CustomButton(listener) {
    SetBounds(0, 0, 40, 20);
  }
  void StateChanged() override { states.push_back(state()); }
  std::vector<ButtonState> states;
};

class RecordingListener : public ButtonListener {
 public:
  // Keeping the sender's tag gives both the number of clicks and the button they came from.
  void ButtonPressed(Button* sender, const ui::Event& event) override {
    tags.push_back(sender->tag());
  }
  std::vector<int> tags;
};

// Uses one point for both locations, as the button has no parent that would shift it.
ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags = ui::EF_LEFT_MOUSE_BUTTON) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), flags);
}

ui::KeyEvent Key(ui::EventType type, ui::KeyboardCode code) {
  return ui::KeyEvent(type, code, 0, false);
}

TEST(CustomButtonTest, MouseDrivesTheStatesAndAClickNotifiesOnce) {
  RecordingListener listener;
  TestButton button(&listener);
  button.set_tag(7);
  using S = CustomButton::ButtonState;
  // The rows run in order on the same button, so each one starts from the state the row before it
  // left. |clicks| is the running total, not the clicks of that row: it becomes 1 at the first
  // release inside and stays there, as the second press is released outside at x = 90.
  struct Step {
    ui::EventType type;
    int x;
    S state;
    size_t clicks;
  } steps[] = {
      {ui::ET_MOUSE_ENTERED, 5, S::STATE_HOVERED, 0},
      {ui::ET_MOUSE_PRESSED, 5, S::STATE_PRESSED, 0},
      {ui::ET_MOUSE_DRAGGED, 90, S::STATE_NORMAL, 0},
      {ui::ET_MOUSE_DRAGGED, 5, S::STATE_PRESSED, 0},
      {ui::ET_MOUSE_RELEASED, 5, S::STATE_HOVERED, 1},
      // A release with no press on the button first does not click.
      {ui::ET_MOUSE_RELEASED, 5, S::STATE_HOVERED, 1},
      {ui::ET_MOUSE_PRESSED, 5, S::STATE_PRESSED, 1},
      {ui::ET_MOUSE_RELEASED, 90, S::STATE_NORMAL, 1},
      {ui::ET_MOUSE_MOVED, 5, S::STATE_HOVERED, 1},
      {ui::ET_MOUSE_EXITED, 90, S::STATE_NORMAL, 1},
  };
  for (const Step& step : steps) {
    ui::MouseEvent event = Mouse(step.type, step.x, 5);
    // Names the event and position in a failure, since the rows share the same checks.
    SCOPED_TRACE(testing::Message() << "event " << step.type << " at " << step.x);
    switch (step.type) {
      case ui::ET_MOUSE_ENTERED: button.OnMouseEntered(event); break;
      case ui::ET_MOUSE_PRESSED: EXPECT_TRUE(button.OnMousePressed(event)); break;
      case ui::ET_MOUSE_DRAGGED: button.OnMouseDragged(event); break;
      case ui::ET_MOUSE_RELEASED: button.OnMouseReleased(event); break;
      case ui::ET_MOUSE_MOVED: button.OnMouseMoved(event); break;
      // The only type left in the table is ET_MOUSE_EXITED.
      default: button.OnMouseExited(event); break;
    }
    EXPECT_EQ(step.state, button.state());
    EXPECT_EQ(step.clicks, listener.tags.size());
  }
  EXPECT_EQ(7, listener.tags.front());
}

TEST(CustomButtonTest, OnlyTriggerableButtonsAndEnabledButtonsClick) {
  RecordingListener listener;
  TestButton button(&listener);
  // Only the left button triggers by default, so the right one neither shows pressed nor leaves a
  // press for the release to complete.
  button.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5, ui::EF_RIGHT_MOUSE_BUTTON));
  EXPECT_NE(CustomButton::STATE_PRESSED, button.state());
  button.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5, ui::EF_RIGHT_MOUSE_BUTTON));
  EXPECT_TRUE(listener.tags.empty());

  // The flags are a mask, so adding the right button lets the same two events click.
  button.set_triggerable_event_flags(ui::EF_LEFT_MOUSE_BUTTON | ui::EF_RIGHT_MOUSE_BUTTON);
  button.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5, ui::EF_RIGHT_MOUSE_BUTTON));
  button.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5, ui::EF_RIGHT_MOUSE_BUTTON));
  EXPECT_EQ(1u, listener.tags.size());

  button.SetEnabled(false);
  EXPECT_EQ(CustomButton::STATE_DISABLED, button.state());
  // The disabled state has to survive hover, press and release, and the total stays at the one
  // click from before.
  button.OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 5, 5));
  button.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  button.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5));
  // False leaves the key unhandled, unlike a mouse press, which a disabled button still takes.
  EXPECT_FALSE(button.OnKeyPressed(Key(ui::ET_KEY_PRESSED, ui::VKEY_RETURN)));
  EXPECT_EQ(CustomButton::STATE_DISABLED, button.state());
  EXPECT_EQ(1u, listener.tags.size());
  button.SetEnabled(true);
  EXPECT_EQ(CustomButton::STATE_NORMAL, button.state());

  // Pressed while enabled, disabled before the release: no click.
  button.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  // Disabling forgets the press and enabling does not bring it back, so the release below finds
  // nothing to complete.
  button.SetEnabled(false);
  button.SetEnabled(true);
  button.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5));
  EXPECT_EQ(1u, listener.tags.size());
}

TEST(CustomButtonTest, KeysAndAcceleratorsClick) {
  RecordingListener listener;
  TestButton button(&listener);
  // Space clicks on release, once.
  EXPECT_TRUE(button.OnKeyPressed(Key(ui::ET_KEY_PRESSED, ui::VKEY_SPACE)));
  EXPECT_EQ(CustomButton::STATE_PRESSED, button.state());
  EXPECT_TRUE(listener.tags.empty());
  EXPECT_TRUE(button.OnKeyReleased(Key(ui::ET_KEY_RELEASED, ui::VKEY_SPACE)));
  // The first release has put the state back to normal, so a second one is not handled and adds no
  // click.
  EXPECT_FALSE(button.OnKeyReleased(Key(ui::ET_KEY_RELEASED, ui::VKEY_SPACE)));
  EXPECT_EQ(1u, listener.tags.size());
  EXPECT_TRUE(button.OnKeyPressed(Key(ui::ET_KEY_PRESSED, ui::VKEY_RETURN)));
  EXPECT_EQ(2u, listener.tags.size());
  // A key other than Space or Enter is left for others to handle.
  EXPECT_FALSE(button.OnKeyPressed(Key(ui::ET_KEY_PRESSED, ui::VKEY_A)));
  // The same key does click as an accelerator: AcceleratorPressed takes whichever combination it
  // is given and checks only that the button is enabled.
  EXPECT_TRUE(button.AcceleratorPressed(ui::Accelerator(ui::VKEY_A, ui::EF_CONTROL_DOWN)));
  EXPECT_EQ(3u, listener.tags.size());

  button.SetHotTracked(true);
  EXPECT_TRUE(button.IsHotTracked());
  button.SetHotTracked(false);
  EXPECT_EQ(CustomButton::STATE_NORMAL, button.state());
}

gfx::ImageSkia SolidImage(int w, int h, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(w, h);
  bitmap.eraseColor(color);
  return gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
}

// The canvas has the view's own size and is not opaque, so places where nothing is painted read
// back with alpha 0.
SkBitmap Paint(View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

TEST(ImageButtonTest, PaintsTheStateImageOrFallsBackToNormal) {
  ImageButton button(nullptr);
  button.SetImage(CustomButton::STATE_NORMAL, SolidImage(10, 10, SK_ColorRED));
  button.SetImage(CustomButton::STATE_HOVERED, SolidImage(10, 10, SK_ColorGREEN));
  // With no size set yet, the preferred size comes from the 10x10 image.
  EXPECT_EQ(gfx::Size(10, 10), button.GetPreferredSize());
  button.SetBounds(0, 0, 30, 30);
  button.SetImageAlignment(ImageButton::ALIGN_CENTER, ImageButton::ALIGN_MIDDLE);

  // Centred in 30x30, the 10x10 image covers pixels 10 to 19 each way: (15, 15) is on it and (2,
  // 2) is outside.
  SkBitmap normal = Paint(&button);
  EXPECT_EQ(SK_ColorRED, normal.getColor(15, 15));
  EXPECT_EQ(0u, SkColorGetA(normal.getColor(2, 2)));
  button.SetState(CustomButton::STATE_HOVERED);
  EXPECT_EQ(SK_ColorGREEN, Paint(&button).getColor(15, 15));
  // No image was set for pressed, so the red normal one shows instead.
  button.SetState(CustomButton::STATE_PRESSED);
  EXPECT_EQ(SK_ColorRED, Paint(&button).getColor(15, 15));

  // The overlay goes over the image; alignment moves all of them.
  gfx::ImageSkia overlay = SolidImage(4, 4, SK_ColorBLUE);
  // The state is still pressed, so the image beneath the overlay is the red fallback.
  button.SetOverlayImage(&overlay);
  button.SetImageAlignment(ImageButton::ALIGN_RIGHT, ImageButton::ALIGN_BOTTOM);
  SkBitmap aligned = Paint(&button);
  // Moved to the bottom right, the image covers 20 to 29 each way. The 4x4 overlay starts at the
  // same corner and covers 20 to 23, so (21, 21) is blue, (28, 28) stays red and the old centre is
  // empty.
  EXPECT_EQ(SK_ColorRED, aligned.getColor(28, 28));
  EXPECT_EQ(SK_ColorBLUE, aligned.getColor(21, 21));
  EXPECT_EQ(0u, SkColorGetA(aligned.getColor(15, 15)));
}

TEST(ImageButtonTest, BackgroundIsCutToTheMask) {
  ImageButton button(nullptr);
  button.SetBounds(0, 0, 10, 10);
  SkBitmap mask;
  mask.allocN32Pixels(10, 10);
  mask.eraseColor(SK_ColorTRANSPARENT);
  // Makes columns 0 to 4 opaque and leaves 5 to 9 transparent; the colours are premultiplied
  // because they go into the pixel memory directly.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x)
      *mask.getAddr32(x, y) = SkPreMultiplyColor(SK_ColorBLACK);
  // Skia cannot see writes made through getAddr32, so it has to be told that the pixels changed.
  mask.notifyPixelsChanged();
  gfx::ImageSkia mask_image = gfx::ImageSkia::CreateFrom1xBitmap(mask);
  button.SetBackground(SK_ColorYELLOW, nullptr, &mask_image);
  SkBitmap out = Paint(&button);
  // Column 2 is in the opaque half of the mask and keeps the yellow; column 8 is in the
  // transparent half and loses it.
  EXPECT_EQ(SK_ColorYELLOW, out.getColor(2, 5));
  EXPECT_EQ(0u, SkColorGetA(out.getColor(8, 5)));
}

}  // namespace
}  // namespace views
