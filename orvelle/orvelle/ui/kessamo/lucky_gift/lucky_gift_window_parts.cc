/*
 * Holds the sizing, painting, dragging and opening steps for windows drawn over a stretched
 * picture. The functions keep no state: each works from the views and image passed in, and a
 * missing image leads to a fallback size or a plain colour.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_window_parts.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

gfx::ImageSkia LuckyGiftNamedImage(int id) {
  gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? *image : gfx::ImageSkia();
}

// The content is measured at the picture's own width, and the window's width then follows from
// that height. A picture of 400 by 200 with content 300 high gives 600 by 300. The division is
// done in double because an integer ratio would lose its fraction.
gfx::Size AspectKeepingSize(const gfx::ImageSkia& background, views::View* content, const gfx::Size& fallback) {
  if (background.isNull() || !content || background.height() <= 0)
    return fallback;
  const int height = std::max(0, content->GetHeightForWidth(background.width()));
  const int width = std::max(0, static_cast<int>(static_cast<double>(background.width()) / background.height() * height));
  return gfx::Size(width, height);
}

void PaintLuckyGiftBackground(gfx::Canvas* canvas, const views::View* view, SkColor colour,
                              const gfx::ImageSkia& background) {
  // The colour goes first, so it shows through transparent parts of the picture and stands alone
  // when there is none.
  canvas->FillRect(view->GetLocalBounds(), colour);
  if (background.isNull())
    return;
  canvas->DrawImageInt(background, 0, 0, background.width(), background.height(), 0, 0, view->width(),
                       view->height(), true);
}

int LuckyGiftHeaderHitTest(views::View* window_view, views::View* header, const gfx::Point& point,
                           std::initializer_list<views::View*> buttons) {
  if (!header)
    return HTNOWHERE;
  gfx::Point local = point;
  views::View::ConvertPointFromWidget(window_view, &local);
  // The header may lie inside other views, so its bottom edge is converted to the window's
  // coordinates. A header at y 10 with height 40 ends at 50: y 49 can drag, y 50 cannot.
  gfx::Point header_bottom(0, header->height());
  views::View::ConvertPointToTarget(header, window_view, &header_bottom);
  if (local.x() < 0 || local.x() >= window_view->width() || local.y() < 0 || local.y() >= header_bottom.y())
    return HTCLIENT;
  // A button on the header must stay a client point to receive clicks, while a hidden one leaves
  // its area draggable. The entries must not be null.
  for (views::View* button : buttons) {
    gfx::Point in_button = local;
    views::View::ConvertPointToTarget(window_view, button, &in_button);
    if (button->visible() && button->HitTestPoint(in_button))
      return HTCLIENT;
  }
  return HTCAPTION;
}

void ShowLuckyGiftModalWindow(views::Widget* owner, OrvelleWidgetDelegate* view) {
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  // Without an owner the parent keeps its default value.
  if (owner)
    params.parent = owner->GetNativeView();
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params);
}
