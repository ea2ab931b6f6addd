/*
 * Opens the gift box window and builds what it shows. ShowGiftboxWindow makes a widget and a
 * GiftboxView, and the view adds its two tabs only once it has joined a view hierarchy. A
 * file-level pointer, set by the constructor and cleared by the destructor, lets later calls find
 * the open view. The window is centred last, because that needs the size it got when shown.
 */
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_view.h"

#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_lists.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/screen.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kPreferredHeight = 496;

GiftboxView* g_giftbox_view = nullptr;

gfx::ImageSkia WindowIcon() {
  gfx::ImageSkia* icon = GetImageSkiaNamed(IDR_GIFTBOX_WINDOW_ICON);
  return icon ? *icon : gfx::ImageSkia();
}

// Over the middle of the main window, as the program's other windows open,
// and whole on the work area; the work area's middle without a main window.
gfx::Rect GiftboxBounds(const gfx::Size& size) {
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  gfx::Rect over = work_area;
  gfx::NativeWindow main_window = OrvelleWidgetDelegate::GetMainWindow();
  if (views::Widget* main = main_window ? views::Widget::GetWidgetForNativeWindow(main_window) : nullptr)
    over = main->GetWindowBoundsInScreen();
  // With a main window at (20, 40) of 900 x 700 and a box of 600 x 496, x is 20 + 300 / 2 = 170
  // and y is 40 + 204 / 2 = 142.
  gfx::Rect bounds(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2,
                   size.width(), size.height());
  bounds.AdjustToFit(work_area);
  return bounds;
}

}  // namespace

GiftboxView::GiftboxView() : OrvelleWidgetDelegate(WindowIcon(), GetLocalizedString(IDS_GIFTBOX_TITLE), 1) {
  DCHECK(!g_giftbox_view);
  g_giftbox_view = this;
}

GiftboxView::~GiftboxView() {
  if (g_giftbox_view == this)
    g_giftbox_view = nullptr;
}

// static
GiftboxView* GiftboxView::GetShown() {
  return g_giftbox_view;
}

// Reacts only to this view itself being added; a null tabs_ limits the building to the first time.
// The shown notification goes out before the tabs exist, so an observer that calls GetShown() then
// gets a view whose tabs() is still null.
void GiftboxView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (!details.is_add || details.child != this || tabs_)
    return;
  orvelle::Notify<orvelle::NOTIFICATION_GIFTBOX_SHOWN>();
  tabs_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  AddChildView(tabs_);
  ranking_view_ = new GiftboxRankingView;
  records_view_ = new GiftboxRecordsView;
  ranking_tab_id_ = tabs_->AddTab(base::string16(),
                                  new KessamoNavigationBarItem(GetLocalizedString(IDS_GIFTBOX_TAB_RANKING), nullptr),
                                  ranking_view_, nullptr);
  records_tab_id_ = tabs_->AddTab(base::string16(),
                                  new KessamoNavigationBarItem(GetLocalizedString(IDS_GIFTBOX_TAB_RECORDS), nullptr),
                                  records_view_, nullptr);
}

// Only the records need a refresh here, since the ranking follows new gifts by itself. The usage
// event carries "1" for the records tab and "0" for any other id.
void GiftboxView::OnTabSelected(int item_id) {
  if (item_id == records_tab_id_)
    records_view_->Refresh();
  ReportUsageEvent(orvelle::USAGE_EVENT_GIFTBOX_BUTTON, item_id == records_tab_id_ ? "1" : "0");
}

// The view still exists while the observers run, so GetShown() is not yet null for them.
void GiftboxView::WindowClosing() {
  orvelle::Notify<orvelle::NOTIFICATION_GIFTBOX_CLOSED>();
  OrvelleWidgetDelegate::WindowClosing();
}

// The width is the larger of the tab strip's and the ranking's, and 0 before the tabs are built.
gfx::Size GiftboxView::GetPreferredSize() {
  const int width = tabs_ ? tabs_->GetPreferredSize().width() : 0;
  return gfx::Size(std::max(width, ranking_view_ ? ranking_view_->GetPreferredSize().width() : 0),
                   GetLengthByDPIScale(kPreferredHeight));
}

void GiftboxView::Layout() {
  if (tabs_)
    tabs_->SetBoundsRect(GetLocalBounds());
}

void ShowGiftboxWindow() {
  if (g_giftbox_view) {
    if (views::Widget* widget = g_giftbox_view->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  OrvelleWidgetDelegate::ShowWindow(new GiftboxView, widget, params, true, true);
  // It has no owner, and yet opens where the streamer looks.
  widget->SetBounds(GiftboxBounds(widget->GetWindowBoundsInScreen().size()));
}
