/*
 * Checks the button against a literal copy of the default styles, first in the style table and
 * then in painted pixels and label colours. The paint tests size a button, put it in a state, draw
 * it to an offscreen bitmap and sample one border and one fill pixel. The remaining tests cover
 * the text-only look, the preferred size and the cursor. The style table belongs to the process,
 * so whatever one test registers is seen by those that run after it.
 */
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/button_states.h"
#include "orvelle/orvelle/ui/controls/style_table_test_util.h"

#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"

namespace {

using State = views::CustomButton::ButtonState;

// The toolkit's styles exactly; "-" entries of styles without their own
// disabled colours are not compared.
const ExpectedButtonStyle kDefaultStyles[] = {
    {0, false, {0xFF23AEE6, 0xFF5BCCF9, 0xFF209BCD}, {0xFF23AEE6, 0xFF5BCCF9, 0xFF209BCD},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {1, false, {0xFF23AEE6, 0xFF5BCCF9, 0xFF209BCD}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFF23AEE6, 0xFF5BCCF9, 0xFF209BCD}},
    {2, false, {0xFFAFBACA, 0xFF798CA7, 0xFF64A2C5}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFFAFBACA, 0xFF798CA7, 0xFF64A2C5}},
    {3, false, {0xFFFF709E, 0xFFFF85AD, 0xFFFF85AD}, {0xFFFF709E, 0xFFFF85AD, 0xFFFF85AD},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {4, false, {0xFFFF709E, 0xFFFF85AD, 0xFFFF85AD}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFFFF709E, 0xFFFF85AD, 0xFFFF85AD}},
    {5, true, {0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCCCCC},
     {0xFFF4F5F7, 0xFFE5E7EB, 0xFFE5E7EB, 0xFFFBFBFC},
     {0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0xFFCCCCCC}},
    {6, true, {0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCCCCC},
     {0xFFF4F5F7, 0xFFE5E7EB, 0xFFE5E7EB, 0xFFFBFBFC},
     {0xFF303030, 0xFF303030, 0xFF303030, 0xFFCCCCCC}},
    {7, true, {0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCCCCC},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFBFBFC},
     {0xFF303030, 0xFF303030, 0xFF303030, 0xFFCCCCCC}},
};

SkColor Native(ui::NativeTheme::ColorId id) {
  return ui::NativeTheme::instance()->GetSystemColor(id);
}

// Scale 1 makes view coordinates equal pixel coordinates. The canvas is not opaque, so a pixel
// nobody paints keeps alpha 0, which the text-only test depends on.
SkBitmap PaintOffscreen(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

// A button of |style| in |state|, painted: the colour of the top edge's
// middle (border) and of a point inside the frame away from the text.
struct Painted {
  SkColor border;
  SkColor fill;
};
Painted PaintButton(OrvelleLabelButton* button, State state) {
  button->SetBounds(0, 0, 120, 30);
  button->Layout();
  // Disabling goes through the view's enabled flag, which also governs the label and the cursor;
  // the other states are set directly.
  if (state == views::CustomButton::STATE_DISABLED)
    button->SetEnabled(false);
  else
    button->SetState(state);
  SkBitmap b = PaintOffscreen(button);
  // With 120x30 bounds, (60, 0) is the middle of the top edge. (4, 15) lies inside the one-pixel
  // frame at half height, and left of x = 6, where the button's side inset ends and text may
  // begin.
  return {b.getColor(60, 0), b.getColor(4, 15)};
}

TEST(OrvelleLabelButtonTest, DefaultStylesAreRegisteredExactly) {
  for (const ExpectedButtonStyle& row : kDefaultStyles)
    ExpectStyleRegistered(row);
  LabelButtonStyle untouched;
  // A marker value: if a failed lookup wrote to its output, this would change.
  untouched.border[0] = 0x12345678;
  EXPECT_FALSE(OrvelleLabelButton::GetStyle(8, &untouched));
  EXPECT_EQ(0x12345678u, untouched.border[0]);
}

TEST(OrvelleLabelButtonTest, ASecondRegistrationOfAnIdIsRefused) {
  LabelButtonStyle green;
  green.background[0] = 0xFF00FF00;
  OrvelleLabelButton::RegisterStyle(3, green);
  LabelButtonStyle style;
  ASSERT_TRUE(OrvelleLabelButton::GetStyle(3, &style));
  EXPECT_EQ(0xFFFF709Eu, style.background[0]);
}

TEST(OrvelleLabelButtonTest, ANewButtonLooksLikeStyleOne) {
  OrvelleLabelButton button(nullptr, u"确定");
  EXPECT_EQ(1, button.style_id());
  EXPECT_EQ(0xFF23AEE6u, button.GetTextColor(views::CustomButton::STATE_NORMAL));
  EXPECT_EQ(0xFF5BCCF9u, button.GetTextColor(views::CustomButton::STATE_HOVERED));
  EXPECT_EQ(0xFFFFFFFFu, button.GetBackgroundColor());
  // Style 1 has no disabled colours of its own, so the text falls back to the theme's.
  EXPECT_EQ(Native(ui::NativeTheme::kColorId_ButtonDisabledColor),
            button.GetTextColor(views::CustomButton::STATE_DISABLED));
  EXPECT_EQ(views::Label::ALIGN_CENTER, button.GetHorizontalAlignment());
}

// Paint checks for every state of a style with and one without its own
// disabled colours, and for a custom background.
TEST(OrvelleLabelButtonTest, EachStatePaintsItsStyleColours) {
  // One style that takes its disabled colours from the theme, one that carries its own, and one
  // with its background overridden.
  const struct {
    int style;
    bool custom_background;
  } looks[] = {{0, false}, {5, false}, {1, true}};
  for (const auto& look : looks) {
    // Works because the rows stand in id order, so row n describes style n.
    const ExpectedButtonStyle& row = kDefaultStyles[look.style];
    for (State state : kButtonStates) {
      SCOPED_TRACE(testing::Message() << "style " << look.style << " state " << state);
      // A fresh button for each state, since PaintButton never enables a disabled one again.
      OrvelleLabelButton button(nullptr, u"OK");
      button.SetStyle(look.style, true);
      if (look.custom_background)
        button.SetBackgroundColor(0xFF102030);
      Painted p = PaintButton(&button, state);
      SkColor border = row.border[state];
      SkColor fill = row.background[state];
      if (state == views::CustomButton::STATE_DISABLED && !row.own_disabled) {
        border = Native(ui::NativeTheme::kColorId_ButtonDisabledColor);
        fill = Native(ui::NativeTheme::kColorId_ButtonBackgroundColor);
      }
      // Replaces the theme's disabled fill as well, while the border keeps its expected colour.
      if (look.custom_background)
        fill = 0xFF102030;
      EXPECT_EQ(border, p.border);
      EXPECT_EQ(fill, p.fill);
      SkColor text = state == views::CustomButton::STATE_DISABLED && !row.own_disabled
                         ? Native(ui::NativeTheme::kColorId_ButtonDisabledColor)
                         : row.text[state];
      // The label keeps separate enabled and disabled colours, so the one to compare depends on
      // the state.
      EXPECT_EQ(text, state == views::CustomButton::STATE_DISABLED
                          ? button.label()->disabled_color()
                          : button.label()->enabled_color());
    }
  }
}

TEST(OrvelleLabelButtonTest, NoStyleIsTextOnlyWithThePreviousColours) {
  OrvelleLabelButton button(nullptr, u"链接");
  button.SetStyle(0, false);
  // Dropping the style must leave the text colours alone, so style 0's white is still expected
  // below.
  button.SetStyle(OrvelleLabelButton::kNoStyle, true);
  EXPECT_EQ(0xFFFFFFFFu, button.GetTextColor(views::CustomButton::STATE_NORMAL));
  // White is the answer for having no style; style 0's own background is blue, so a leftover style
  // would show here.
  EXPECT_EQ(SK_ColorWHITE, button.GetBackgroundColor());
  Painted p = PaintButton(&button, views::CustomButton::STATE_NORMAL);
  // Alpha 0 shows that neither frame nor fill was drawn on the transparent canvas.
  EXPECT_EQ(0u, SkColorGetA(p.border));
  EXPECT_EQ(0u, SkColorGetA(p.fill));
  button.SetBackgroundColor(0xFF00FF00);
  EXPECT_EQ(0xFF00FF00u, button.GetBackgroundColor());
  button.SetStyle(2, false);  // a style drops the custom background
  EXPECT_EQ(0xFFFFFFFFu, button.GetBackgroundColor());
}

TEST(OrvelleLabelButtonTest, PreferredSizeFollowsTheTextBothWaysAboveTheMinimum) {
  OrvelleLabelButton button(nullptr, u"A much longer caption");
  gfx::Size wide = button.GetPreferredSize();
  // The long caption was measured first on purpose: a button that remembered its largest size
  // would still report the wide one here.
  button.SetText(u"A");
  gfx::Size narrow = button.GetPreferredSize();
  EXPECT_LT(narrow.width(), wide.width());
  button.SetPadding(10, -1000);
  // The width grows by exactly the padding, while the height would be negative and stops at 0. The
  // minimum size is empty here, so it raises neither side.
  EXPECT_EQ(gfx::Size(narrow.width() + 10, 0), button.GetPreferredSize());
}

TEST(OrvelleLabelButtonTest, CursorIsTheArrowUnlessDisabled) {
  OrvelleLabelButton button(nullptr, u"OK");
  gfx::Point p(1, 1);
  ui::MouseEvent move(ui::ET_MOUSE_MOVED, p, p, 0);
  // The button sets no cursor_, so the default is returned.
  EXPECT_EQ(ui::kCursorPointer, button.GetCursor(move));
  button.SetEnabled(false);
  EXPECT_EQ(gfx::kNullCursor, button.GetCursor(move));
}

}  // namespace
