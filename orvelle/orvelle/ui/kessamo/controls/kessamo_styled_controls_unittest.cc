/*
 * Checks the slider, the menu items and the title bar by building each view without a window and
 * reading back sizes, colours, text and, for the slider, painted pixels. BarColorAt renders the
 * slider into an off-screen canvas; Near then compares the pixel with a colour constant, which
 * OverWhite first blends when it is translucent. The fixture has to load the resource packs first,
 * as the thumb image and the tooltip text come from them.
 */
#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_frame_title_bar.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia_rep.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/submenu_view.h"

namespace {

using KessamoStyledControlsTest = ResourcesTest;

// The colour of the bar's middle row at |x|, painted on white.
SkColor BarColorAt(views::View* slider, int x) {
  // At scale 1 one view unit is one bitmap pixel, so |x| and half the height index the bitmap
  // directly.
  gfx::Canvas canvas(slider->size(), 1.0f, true);
  canvas.DrawColor(SK_ColorWHITE);
  slider->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap().getColor(x, slider->height() / 2);
}

// |color| at its alpha over white.
SkColor OverWhite(SkColor color) {
  // Rounds to nearest, 127 being half the divisor: c = 0 at alpha 128 gives (0 + 255 * 127 + 127)
  // / 255 = 127.
  auto blend = [&](int c) { return (c * SkColorGetA(color) + 255 * (255 - SkColorGetA(color)) + 127) / 255; };
  return SkColorSetRGB(blend(SkColorGetR(color)), blend(SkColorGetG(color)),
                       blend(SkColorGetB(color)));
}

// Leaves 2 steps per channel for rounding in the painter; alpha is not compared.
bool Near(SkColor a, SkColor b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(SkColorGetR(a), SkColorGetR(b)) <= 2 && d(SkColorGetG(a), SkColorGetG(b)) <= 2 &&
         d(SkColorGetB(a), SkColorGetB(b)) <= 2;
}

TEST_F(KessamoStyledControlsTest, SliderFadesItsBarWhenDisabled) {
  views::View root;
  auto* slider = new KessamoSlider(nullptr, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter);
  // The root owns the slider from here on and deletes it when the test ends.
  root.AddChildView(slider);
  EXPECT_EQ(kCtrlHeight, slider->GetPreferredSize().height());
  EXPECT_FLOAT_EQ(0.01f, slider->keyboard_increment());
  slider->SetBounds(0, 0, 200, kCtrlHeight);
  slider->SetValue(0.5f);
  // At value 0.5 a 200 wide bar changes colour near x = 100, so 20 falls in the filled part and
  // 180 in the bare track.
  const int fill_x = 20, track_x = 180;
  EXPECT_TRUE(Near(KessamoSlider::kFillColor, BarColorAt(slider, fill_x)));
  EXPECT_TRUE(Near(KessamoSlider::kTrackColor, BarColorAt(slider, track_x)));
  const gfx::ImageSkia* thumb = GetImageSkiaNamed(IDR_KESSAMO_SLIDER_THUMB);
  ASSERT_TRUE(thumb);

  slider->SetEnabled(false);
  EXPECT_TRUE(Near(OverWhite(KessamoSlider::kDisabledFillColor), BarColorAt(slider, fill_x)));
  EXPECT_TRUE(Near(OverWhite(KessamoSlider::kDisabledTrackColor), BarColorAt(slider, track_x)));
  // Only the bar fades: the thumb must still be the same shared image, not a dimmed copy.
  EXPECT_TRUE(slider->current_thumb().BackedBySameObjectAs(*thumb));

  slider->SetEnabled(true);
  EXPECT_TRUE(Near(KessamoSlider::kFillColor, BarColorAt(slider, fill_x)));
  EXPECT_TRUE(Near(KessamoSlider::kTrackColor, BarColorAt(slider, track_x)));
}

TEST_F(KessamoStyledControlsTest, MenuItemsAreOfTheProgramsKindWithATighterFrame) {
  KessamoMenuItemView root(nullptr);
  views::MenuItemView* item = root.AppendMenuItemWithType(1, u"添加", views::MenuItemView::NORMAL);
  views::MenuItemView* sub = root.AppendMenuItemWithType(2, u"更多", views::MenuItemView::SUBMENU);
  // Appended through the submenu's item, to show that nested items get the program's class too,
  // not just those added to the root.
  auto* inner = static_cast<OrvelleMenuItemView*>(sub)->AppendMenuItemWithType(
      3, u"内部", views::MenuItemView::NORMAL);
  EXPECT_TRUE(dynamic_cast<KessamoMenuItemView*>(item));
  EXPECT_TRUE(dynamic_cast<KessamoMenuItemView*>(inner));
  EXPECT_EQ(kCtrlHeight, item->GetPreferredSize().height());
  EXPECT_EQ(kCtrlHeight, inner->GetHeightForWidth(100));

  const views::MenuConfig& config = item->GetMenuConfig();
  EXPECT_EQ(1, config.menu_vertical_border_size);
  EXPECT_EQ(-3, config.submenu_horizontal_inset);
  // The kit's own menus keep theirs.
  EXPECT_EQ(7, views::MenuConfig::instance().menu_vertical_border_size);
  // The border size of 1 has to reach the submenu's real insets, not only the config.
  EXPECT_EQ(1, root.GetSubmenu()->GetInsets().top());

  auto* look = static_cast<OrvelleMenuItemView*>(inner);
  EXPECT_EQ(0xFF8D9AA4u, look->text_color(OrvelleMenuItemView::kStateNormal));
  EXPECT_EQ(0xFF0EBEFFu, look->text_color(OrvelleMenuItemView::kStateSelected));
  // The top byte is alpha: 0x4C is 76 of 255, about 30% white.
  EXPECT_EQ(0x4CFFFFFFu, look->background_color(OrvelleMenuItemView::kStateDisabled));
  EXPECT_EQ(0xFFD0D7DDu, look->border_color());
  EXPECT_EQ(kFontPrimary.GetFontSize(), look->GetFontList().GetFontSize());
}

TEST_F(KessamoStyledControlsTest, TitleBarShowsTheTitleAndACloseButton) {
  KessamoFrameTitleBar bar(u"设置");
  EXPECT_EQ(u"设置", bar.title_label()->text());
  base::string16 tooltip;
  EXPECT_TRUE(bar.close_button()->GetTooltipText(gfx::Point(), &tooltip));
  EXPECT_EQ(GetLocalizedString(IDS_TITLEBAR_CLOSE), tooltip);
  // The width is free, but the height is the preferred one, so that the children get the room they
  // asked for.
  bar.SetBounds(0, 0, 300, bar.GetPreferredSize().height());
  bar.Layout();
  // Padding 12 all round; the close button at the right end.
  EXPECT_EQ(12, bar.title_label()->x());
  EXPECT_EQ(300 - 12, bar.close_button()->bounds().right());
  // The taller of the two children sets the height, between 12 above and 12 below.
  EXPECT_EQ(12 + std::max(bar.title_label()->GetPreferredSize().height(),
                          bar.close_button()->GetPreferredSize().height()) + 12,
            bar.GetPreferredSize().height());
}

}  // namespace
