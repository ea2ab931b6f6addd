/*
 * Shows a notice in a popup window of its own, laid over the tab area's pane. ShowTabAreaToast
 * closes any earlier toast, builds the view and hands it to a new widget; being attached to that
 * widget starts the display timer and the watch on the main window. The timer then drives FadeOut
 * step by step until the window closes and the view deletes itself. If the main window goes first,
 * the toast closes with it.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_toast_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr SkColor kSuccessColor = 0xFF47D279;
constexpr SkColor kFailureColor = 0xFFFF6464;
constexpr int kTextMargin = 12;

// Not an owner: the constructor sets it and the destructor clears it.
TabAreaToastView* g_current_toast = nullptr;

}  // namespace

void ShowTabAreaToast(int kind, const base::string16& text) {
  TabAreaView* tab_area = TabAreaView::current();
  views::Widget* main_widget = tab_area ? tab_area->GetWidget() : nullptr;
  if (!main_widget)
    return;
  if (TabAreaToastView* previous = TabAreaToastView::current()) {
    // Close finishes later, so Hide takes the old toast off the screen at once.
    previous->GetWidget()->Hide();
    previous->GetWidget()->Close();
  }
  auto* toast = new TabAreaToastView(kind, text, tab_area);
  auto* widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_POPUP);
  // The widget gets the view as its delegate and releases it through DeleteDelegate, so nothing
  // here deletes it.
  params.delegate = toast;
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  // Mouse input goes past the toast, and with activation off as well it never takes the focus from
  // the main window.
  params.accept_events = false;
  params.can_activate = false;
  params.parent = main_widget->GetNativeView();
  params.bounds = gfx::Rect(toast->GetPreferredSize());
  widget->Init(params);
  // The initial bounds carry only a size, at position 0,0; this moves the window over the pane
  // before it is shown.
  toast->Reposition();
  widget->ShowInactive();
}

TabAreaToastView::TabAreaToastView(int kind, const base::string16& text, TabAreaView* tab_area)
    : tab_area_(tab_area),
      background_color_(kind == 1 ? kFailureColor : kSuccessColor),
      label_(new OrvelleLabel(text)) {
  // Kinds other than 0 and 1 get id 0, which skips the image lookup and leaves the icon empty.
  const int icon_id = kind == 0 ? IDR_TABAREA_TOAST_SUCCESS : (kind == 1 ? IDR_TABAREA_TOAST_FAILURE : 0);
  if (const gfx::ImageSkia* icon = icon_id ? GetImageSkiaNamed(icon_id) : nullptr)
    icon_ = *icon;
  ApplyLabelStyleNormal(label_);
  label_->SetMultiLine(true);
  label_->SetAllowCharacterBreak(true);
  label_->SetTextColor(0xFFFFFFFF);
  label_->SetFont(kFontPx13);
  AddChildView(label_);
  g_current_toast = this;
}

TabAreaToastView::~TabAreaToastView() {
  StopObservingMainWindow();
  // A replaced toast can be destroyed after its successor was created, and must not clear the
  // successor's pointer.
  if (g_current_toast == this)
    g_current_toast = nullptr;
}

TabAreaToastView* TabAreaToastView::current() {
  return g_current_toast;
}

// Alpha starts at 255 and loses 25 a step. The first step, at 3000 ms, gives 230 and the tenth, at
// 3900 ms, gives 5; the eleventh would give -20, so at 4000 ms the window closes instead.
void TabAreaToastView::FadeOut() {
  alpha_ -= kFadeStep;
  // Tested before the cast below, where a negative alpha would wrap to a high opacity: -20 would
  // become 236.
  if (alpha_ < 1) {
    fade_timer_.Stop();
    GetWidget()->Close();
    return;
  }
  GetWidget()->SetOpacity(static_cast<unsigned char>(alpha_));
  // The timer fires once per start, so each step has to arm the next.
  fade_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaToastView::FadeOut"),
                    base::TimeDelta::FromMilliseconds(kFadeStepMs),
                    base::Bind(&TabAreaToastView::FadeOut, weak_factory_.GetWeakPtr()));
}

void TabAreaToastView::Reposition() {
  if (!GetWidget() || !tab_area_)
    return;
  gfx::Rect pane = tab_area_->GetPaneBounds();
  gfx::Point origin = pane.origin();
  views::View::ConvertPointToScreen(tab_area_, &origin);
  const gfx::Size size = GetWidget()->GetWindowBoundsInScreen().size();
  // Left edges line up and the height is centred: a pane at y 200, 300 tall, puts a 40 pixel toast
  // at 330.
  const int top = origin.y() + (pane.height() - size.height()) / 2;
  GetWidget()->SetBounds(gfx::Rect(origin.x(), top, std::max(0, size.width()), std::max(0, size.height())));
}

int TabAreaToastView::TextHeight(int width) {
  const int icon_width = has_icon() ? icon_.width() : 0;
  // The icon and both margins come off the width: 300 with a 40 pixel icon leaves 236. At least 1
  // is kept for a pane that is too narrow or has no width.
  const int text_width = std::max(1, width - icon_width - 2 * kTextMargin);
  return label_->GetHeightForWidth(text_width) + kFontPrimary.GetHeight();
}

// As wide as the pane and as tall as the text or the icon, whichever is taller.
gfx::Size TabAreaToastView::GetPreferredSize() {
  const int width = tab_area_ ? tab_area_->GetPaneBounds().width() : 0;
  const int icon_height = has_icon() ? icon_.height() : 0;
  return gfx::Size(width, std::max(TextHeight(width), icon_height));
}

// The label sits at the bottom: in a 60 pixel toast with 40 pixels of text it starts at 20, and
// the icon may rise above it.
void TabAreaToastView::Layout() {
  const int x = (has_icon() ? icon_.width() : 0) + kTextMargin;
  const int text_height = TextHeight(width());
  label_->SetBounds(x, height() - text_height, std::max(0, width() - x - kTextMargin), text_height);
}

void TabAreaToastView::DeleteDelegate() {
  // The view must therefore be created with new and not be used once its widget has let go of it.
  delete this;
}

void TabAreaToastView::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  if (widget == main_widget_)
    Reposition();
}

void TabAreaToastView::OnWidgetDestroying(views::Widget* widget) {
  if (widget != main_widget_)
    return;
  // Unregisters while the main window still exists; this also nulls main_widget_, so the
  // destructor's call does nothing.
  StopObservingMainWindow();
  if (GetWidget())
    GetWidget()->Close();
}

void TabAreaToastView::OnPaint(gfx::Canvas* canvas) {
  // Only the strip behind the label is filled, across the full width; anything above it stays
  // transparent.
  canvas->FillRect(gfx::Rect(0, label_->y(), width(), label_->height()), background_color_);
  if (has_icon())
    canvas->DrawImageInt(icon_, 0, (height() - icon_.height()) / 2);
}

void TabAreaToastView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Runs once, when the view itself is added to its widget; the main_widget_ test stops a second
  // registration.
  if (!details.is_add || details.child != this || !GetWidget() || main_widget_)
    return;
  main_widget_ = tab_area_ ? tab_area_->GetWidget() : nullptr;
  if (main_widget_)
    main_widget_->AddObserver(this);
  fade_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaToastView::ViewHierarchyChanged"),
                    base::TimeDelta::FromMilliseconds(kShowMs),
                    base::Bind(&TabAreaToastView::FadeOut, weak_factory_.GetWeakPtr()));
}

void TabAreaToastView::StopObservingMainWindow() {
  if (main_widget_)
    main_widget_->RemoveObserver(this);
  main_widget_ = nullptr;
}
