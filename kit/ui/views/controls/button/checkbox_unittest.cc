/*
 * Checks check boxes, radio buttons and label buttons without a window, by calling their handlers
 * and setters directly and reading back state, images and preferred sizes. The Click helper plays
 * a whole press and release, and CountingListener counts the notifications that result.
 */
#include "ui/views/controls/button/checkbox.h"

#include <gtest/gtest.h>

#include "ui/base/events/event.h"
#include "ui/views/controls/button/radio_button.h"
#include "ui/views/controls/image_view.h"

namespace views {
namespace {

class CountingListener : public ButtonListener {
 public:
  void ButtonPressed(Button* sender, const ui::Event& event) override { ++presses; }
  int presses = 0;
};

// Sizes the button first, because the handlers hit-test the point: (5, 5) has to lie inside the
// 80x20 bounds. Both events are needed, since a button notifies on release by default.
void Click(CustomButton* button) {
  button->SetBounds(0, 0, 80, 20);
  gfx::Point p(5, 5);
  button->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, p, p, ui::EF_LEFT_MOUSE_BUTTON));
  button->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, p, p, ui::EF_LEFT_MOUSE_BUTTON));
}

TEST(CheckboxTest, ClickTogglesAndTellsTheListenerOnce) {
  CountingListener listener;
  Checkbox box(u"Remember me");
  box.set_listener(&listener);
  const gfx::ImageSkia unchecked = box.GetImage(CustomButton::STATE_NORMAL);
  Click(&box);
  EXPECT_TRUE(box.checked());
  EXPECT_EQ(1, listener.presses);
  // Ticking has to swap the image shown, not only the flag.
  EXPECT_FALSE(box.image()->GetImage().BackedBySameObjectAs(unchecked));
  Click(&box);
  EXPECT_FALSE(box.checked());
  EXPECT_EQ(2, listener.presses);
}

TEST(RadioButtonTest, CheckingOneUnchecksItsGroupAndAClickNeverUnchecks) {
  View root;
  View* panel = new View;
  root.AddChildView(panel);
  auto* a = new RadioButton(u"a", 1);
  auto* b = new RadioButton(u"b", 1);
  auto* other_group = new RadioButton(u"c", 2);
  root.AddChildView(a);
  panel->AddChildView(b);  // same tree, another parent
  root.AddChildView(other_group);
  other_group->SetChecked(true);

  a->SetChecked(true);
  // |b| has a different parent from |a|, so this shows that a group spans the whole tree.
  Click(b);
  EXPECT_FALSE(a->checked());
  EXPECT_TRUE(b->checked());
  EXPECT_TRUE(other_group->checked());
  EXPECT_EQ(b, a->GetSelectedViewForGroup(1));

  // Where a second click would clear a Checkbox, the radio button stays checked.
  Click(b);
  EXPECT_TRUE(b->checked());
}

TEST(LabelButtonTest, PreferredSizeOnlyGrowsUntilTheMinimumIsReset) {
  LabelButton button(nullptr, u"A much longer caption");
  gfx::Size wide = button.GetPreferredSize();
  button.SetText(u"A");
  // The short text still gets the size reached by the long one; resetting the minimum below lets
  // the button shrink.
  EXPECT_EQ(wide, button.GetPreferredSize());
  button.set_min_size(gfx::Size());
  EXPECT_LT(button.GetPreferredSize().width(), wide.width());
  // A result of exactly 10 for the long caption shows the maximum capping the width.
  button.set_max_size(gfx::Size(10, 0));
  button.SetText(u"A much longer caption");
  EXPECT_EQ(10, button.GetPreferredSize().width());
}

TEST(LabelButtonTest, StateChangesTheTextColourAndDefaultButtonTakesEnter) {
  CountingListener listener;
  LabelButton button(&listener, u"OK");
  button.SetTextColor(CustomButton::STATE_HOVERED, SK_ColorRED);
  button.SetState(CustomButton::STATE_HOVERED);
  EXPECT_EQ(SK_ColorRED, button.label()->enabled_color());
  button.SetState(CustomButton::STATE_NORMAL);
  EXPECT_NE(SK_ColorRED, button.label()->enabled_color());
  button.SetEnabled(false);
  EXPECT_FALSE(button.label()->enabled());
  button.SetEnabled(true);

  button.SetIsDefault(true);
  // The handler is called directly, so this checks the reaction to Enter, not how the key gets
  // there.
  EXPECT_TRUE(button.AcceleratorPressed(ui::Accelerator(ui::VKEY_RETURN, 0)));
  EXPECT_EQ(1, listener.presses);
}

}  // namespace
}  // namespace views
