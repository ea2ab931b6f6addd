/*
 * Checks the look and click behaviour of the label, text, capsule, image-text, check box and radio
 * buttons. Colours and sizes are compared with literal tables, and drawing is checked by giving a
 * view bounds, painting it to a bitmap and sampling chosen pixels. The tests that build views use
 * the ResourcesTest fixture, since they compare against resource images and shared fonts; the
 * style table test runs without it.
 */
#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/style_table_test_util.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_text_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"

namespace {

using orvelle::SolidImage;
using State = views::CustomButton::ButtonState;

SkBitmap PaintOffscreen(views::View* view) {
  // The canvas takes the view's size, so callers set bounds first. It is created non-opaque at
  // scale 1, so unpainted pixels keep zero alpha and view coordinates are also bitmap coordinates.
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

void Click(views::CustomButton* button) {
  // The events go straight to the button's handlers without a widget. Callers first give the
  // button bounds that contain (2, 2), so that the release counts as inside it.
  gfx::Point p(2, 2);
  button->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, p, p, ui::EF_LEFT_MOUSE_BUTTON));
  button->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, p, p, ui::EF_LEFT_MOUSE_BUTTON));
}

// Expected colours by style number. Rows whose flag is false list three colours in a group and
// rows whose flag is true list four. An alpha of 0x4C is 76 of 255, about 30 percent opaque.
const ExpectedButtonStyle kProgramStyles[] = {
    {16, false, {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5}, {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {17, false, {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5}},
    {18, true, {0xFFD7D7D7, 0xFF0EBEFF, 0xFF0EBEFF, 0x4CD7D7D7},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x4CFFFFFF},
     {0xFF8D9AA4, 0xFF0EBEFF, 0xFF0EBEFF, 0x4C8D9AA4}},
    {19, true, {0xFF3A3F41, 0xFF0EBEFF, 0xFF0EBEFF, 0x4CD7D7D7},
     {0xFF181E20, 0xFF181E20, 0xFF181E20, 0xFF181E20},
     {0xFF8D9AA4, 0xFF0EBEFF, 0xFF0EBEFF, 0x4C8D9AA4}},
    {20, false, {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5}},
    {21, true, {0xFFEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5},
     {0xFFEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5},
     {0xFF2C4457, 0xFF2C4457, 0xFF2C4457, 0x4C2C4457}},
    {22, true, {0x4CFFFFFF, 0xB3FFFFFF, 0xB3FFFFFF, 0x4CFFFFFF},
     {0x00000000, 0x4CFFFFFF, 0x4CFFFFFF, 0x00000000},
     {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x4CFFFFFF}},
};

TEST(KessamoLabelButtonStylesTest, ProgramStylesAreRegisteredExactly) {
  for (const ExpectedButtonStyle& row : kProgramStyles)
    ExpectStyleRegistered(row);
}

using KessamoButtonsTest = ResourcesTest;

TEST_F(KessamoButtonsTest, LabelButtonsKeepTheirStylesMinimumSize) {
  // Minimum sizes before DPI scaling; both sides are scaled when compared. Style 21 has no
  // minimum, so its size checks pass for any caption and only its id and font are really tested.
  const struct {
    int style;
    gfx::Size minimum;
  } cases[] = {{16, {80, 30}}, {17, {80, 30}}, {18, {80, 30}},
               {19, {120, 30}}, {20, {60, 24}}, {21, {0, 0}}};
  for (const auto& c : cases) {
    // Names the style in a failure message, since the cases share the same assertions.
    SCOPED_TRACE(c.style);
    KessamoLabelButton button(nullptr, u"确定", c.style);
    EXPECT_EQ(c.style, button.style_id());
    gfx::Size size = button.GetPreferredSize();
    EXPECT_GE(size.width(), GetSizeByDPIScale(c.minimum).width());
    EXPECT_GE(size.height(), GetSizeByDPIScale(c.minimum).height());
    EXPECT_EQ(kFontPrimary.GetFontSize(), button.GetFont().GetFontSize());
  }
  // A two-letter caption fits inside the minimum, so the preferred size is exactly that minimum;
  // the long caption below must widen the button beyond it.
  KessamoLabelButton short_caption(nullptr, u"OK", 16);
  EXPECT_EQ(GetSizeByDPIScale(gfx::Size(80, 30)), short_caption.GetPreferredSize());
  KessamoLabelButton long_caption(nullptr, u"一个非常非常长的按钮标题文字", 16);
  EXPECT_GT(long_caption.GetPreferredSize().width(), GetLengthByDPIScale(80));

  // Without a style argument the button takes style 22 and a 12 pixel font instead of the primary
  // one.
  KessamoLabelButton translucent(nullptr, u"关闭");
  EXPECT_EQ(22, translucent.style_id());
  EXPECT_EQ(12, translucent.GetFont().GetFontSize());
  EXPECT_EQ(GetMediumButtonSize(), GetSizeByDPIScale(gfx::Size(80, 30)));
  EXPECT_EQ(kFontPrimary.GetHeight() + 10, GetWideButtonSize().height());
}

TEST_F(KessamoButtonsTest, ActionAndFunctionButtonsAnswerTheirClassNames) {
  KessamoActionLabelButton action(nullptr, u"确定", 16);
  KessamoFunctionLabelButton function(nullptr, u"设置", 18);
  EXPECT_STREQ("KessamoActionLabelButton", action.GetClassName());
  EXPECT_STREQ("KessamoFunctionLabelButton", function.GetClassName());
  EXPECT_EQ(16, action.style_id());
}

TEST_F(KessamoButtonsTest, TextButtonIsTextOnlyWithAHandCursor) {
  KessamoTextButton button(nullptr, u"查看更多");
  // The text button belongs to no registered style, so its colours are checked one state at a
  // time.
  EXPECT_EQ(OrvelleLabelButton::kNoStyle, button.style_id());
  EXPECT_EQ(0xFF8D9AA4u, button.GetTextColor(views::CustomButton::STATE_NORMAL));
  EXPECT_EQ(0xFF0EBEFFu, button.GetTextColor(views::CustomButton::STATE_HOVERED));
  EXPECT_EQ(0xFFD7D7D7u, button.GetTextColor(views::CustomButton::STATE_DISABLED));
  // The cursor is asked for after disabling the button, which shows that the hand does not depend
  // on the enabled state.
  button.SetEnabled(false);
  gfx::Point p(1, 1);
  EXPECT_EQ(ui::kCursorHand, button.GetCursor(ui::MouseEvent(ui::ET_MOUSE_MOVED, p, p, 0)));
  KessamoTextButton small(nullptr, u"更多", KessamoTextButton::kSmall);
  EXPECT_EQ(12, small.GetFont().GetFontSize());
  EXPECT_EQ(0x4C536777u, small.GetTextColor(views::CustomButton::STATE_DISABLED));
}

TEST_F(KessamoButtonsTest, CapsuleOutlineFollowsStateAndSelection) {
  KessamoCapsuleButton capsule(nullptr, u"全部");
  gfx::Size size = capsule.GetPreferredSize();
  // The width comes from the font's sample width and not from the caption, so a two-character
  // caption gives the full eight units.
  EXPECT_EQ(8 * GetSampleTextWidth(kFontPx12), size.width());
  EXPECT_EQ(kFontPx12.GetHeight() + 10, size.height());
  capsule.SetBoundsRect(gfx::Rect(size));
  capsule.Layout();
  // The last row is the telling one: in the normal state a selected capsule has the blue border
  // instead of the grey one from its scheme.
  const struct {
    State state;
    bool selected;
    SkColor border;
  } cases[] = {
      {views::CustomButton::STATE_NORMAL, false, 0xFFD7D7D7},
      {views::CustomButton::STATE_HOVERED, false, 0xFF0EBEFF},
      {views::CustomButton::STATE_PRESSED, false, 0xFF0EBEFF},
      {views::CustomButton::STATE_NORMAL, true, 0xFF0EBEFF},
  };
  for (const auto& c : cases) {
    capsule.SetSelected(c.selected);
    capsule.SetState(c.state);
    SkBitmap painted = PaintOffscreen(&capsule);
    // The middle of the top row lies on the straight part of the outline, away from the curved
    // ends.
    EXPECT_EQ(c.border, painted.getColor(size.width() / 2, 0)) << c.state << c.selected;
    // The corner lies outside the rounded end and must stay clear. The raw pixel is read here,
    // with its alpha in the top byte.
    EXPECT_EQ(0u, *painted.getAddr32(0, 0) >> 24);
  }
}

TEST_F(KessamoButtonsTest, ImageTextButtonShowsTheHoveredImageWhilePressed) {
  KessamoImageTextButton button(nullptr, u"美颜");
  gfx::ImageSkia normal = SolidImage(24, 24, SK_ColorRED);
  gfx::ImageSkia hovered = SolidImage(24, 24, SK_ColorBLUE);
  button.SetImage(views::CustomButton::STATE_NORMAL, normal);
  button.SetImage(views::CustomButton::STATE_HOVERED, hovered);
  // No pressed image was set, so the hovered one stands in. The comparison is of shared image
  // storage, so an equal-looking copy would fail.
  EXPECT_TRUE(button.GetImage(views::CustomButton::STATE_PRESSED).BackedBySameObjectAs(hovered));
  button.SetState(views::CustomButton::STATE_PRESSED);
  button.SetBoundsRect(gfx::Rect(button.GetPreferredSize()));
  button.Layout();
  SkBitmap painted = PaintOffscreen(&button);
  // Row 12 is halfway down the 24 high picture, and blue there means the hovered image was
  // painted, not the red normal one.
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(button.width() / 2, 12));
  // The height must hold the picture, the scaled gap of 5 and a line of text.
  EXPECT_GE(button.height(), 24 + GetLengthByDPIScale(5) + kFontPrimary.GetHeight());
}

TEST_F(KessamoButtonsTest, CheckboxAndRadioUseTheProgramsBoxImages) {
  KessamoCheckbox box(u"记住我");
  EXPECT_TRUE(box.GetImage(views::CustomButton::STATE_NORMAL)
                  .BackedBySameObjectAs(*GetImageSkiaNamed(IDR_CHECKBOX_UNCHECKED)));
  EXPECT_TRUE(box.GetImage(views::CustomButton::STATE_HOVERED)
                  .BackedBySameObjectAs(*GetImageSkiaNamed(IDR_CHECKBOX_UNCHECKED_HOVER)));
  box.SetChecked(true);
  // A checked box uses the same image in the disabled state as in the others; only the text colour
  // fades.
  EXPECT_TRUE(box.GetImage(views::CustomButton::STATE_DISABLED)
                  .BackedBySameObjectAs(*GetImageSkiaNamed(IDR_CHECKBOX_CHECKED)));
  EXPECT_EQ(0x4C8D9AA4u, box.GetTextColor(views::CustomButton::STATE_DISABLED));

  views::View parent;
  // Both buttons have the same parent and group number 7, which is what lets choosing one clear
  // the other. The parent owns them and deletes them when it goes out of scope.
  auto* a = new KessamoRadioButton(u"A", 7);
  auto* b = new KessamoRadioButton(u"B", 7);
  parent.AddChildView(a);
  parent.AddChildView(b);
  a->SetBounds(0, 0, 60, 20);
  EXPECT_TRUE(a->GetImage(views::CustomButton::STATE_NORMAL)
                  .BackedBySameObjectAs(*GetImageSkiaNamed(IDR_RADIO_UNCHECKED)));
  Click(a);
  Click(a);
  EXPECT_TRUE(a->checked());  // a radio button stays chosen
  b->SetChecked(true);
  EXPECT_FALSE(a->checked());
}

TEST_F(KessamoButtonsTest, ImageRadioTogglesAndColorRadioPaintsItsSwatch) {
  views::View parent;
  auto* picture = new KessamoImageRadioButton(9);
  parent.AddChildView(picture);
  picture->SetOptionImageAndText(SolidImage(60, 40, SK_ColorGREEN), u"样式一");
  picture->SetBoundsRect(gfx::Rect(picture->GetPreferredSize()));
  Click(picture);
  EXPECT_TRUE(picture->checked());
  // A second click clears the choice, unlike the plain radio button in the test above.
  Click(picture);
  EXPECT_FALSE(picture->checked());

  KessamoColorRadioButton swatch(3, static_cast<int>(0xFFFF8800));
  // The colour has its top bit set and so is negative as an int; it must come back unchanged.
  EXPECT_EQ(static_cast<int>(0xFFFF8800), swatch.value());
  swatch.SetBoundsRect(gfx::Rect(swatch.GetPreferredSize()));
  SkBitmap unchecked = PaintOffscreen(&swatch);
  EXPECT_EQ(0xFFFF8800u, unchecked.getColor(swatch.width() / 2, swatch.height() / 2));
  const gfx::ImageSkia& mark = *GetImageSkiaNamed(IDR_SELECTION_MARK);
  // Without a mark the swatch would paint the same checked or not, and the comparison below would
  // mean nothing.
  ASSERT_FALSE(mark.isNull());
  swatch.SetChecked(true);
  SkBitmap checked = PaintOffscreen(&swatch);
  // Samples near the centre of the mark, which sits in the top right corner. With a 60 wide swatch
  // and a 16 wide mark it spans columns 44 to 59, and mx is 51.
  int mx = swatch.width() - mark.width() / 2 - 1;
  int my = mark.height() / 2;
  EXPECT_NE(unchecked.getColor(mx, my), checked.getColor(mx, my));
}

}  // namespace
