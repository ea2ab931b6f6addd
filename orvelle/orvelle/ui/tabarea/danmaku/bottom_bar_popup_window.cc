/*
 * Builds the popup for a type from 0 to 2, keeps it placed over the tab area and takes it down
 * again. ShowBottomBarPopup picks the contents, wraps them in a BottomBarPopupWindow and gives
 * that a widget parented to the main one. The window enters itself in g_popups when constructed,
 * and starts observing the main widget and the notifications once it joins a view hierarchy. From
 * then on Place runs again whenever the main widget's bounds change. OnWidgetDestroying undoes all
 * of this before the closing is announced.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/bottom_bar_popup_window.h"

#include <algorithm>

#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_frame_title_bar.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/banned_view.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/danmaku_search_view.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/name_list_view.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_bottom_bar.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/border.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Indexed by popup type, so the order must match the choice of contents in ShowBottomBarPopup and
// the slots of g_popups.
constexpr int kTitles[] = {IDS_ROOM_MUTE, IDS_DANMAKU_NAME_LISTS, IDS_DANMAKU_SEARCH};
constexpr int kBorderColorId = 7;
constexpr int kBackgroundColorId = 5;
constexpr int kCloseOnly = 1;

// One slot per type, not owning. A newer window of the same type takes over the slot, so a window
// clears it only while it still points to itself.
BottomBarPopupWindow* g_popups[3] = {};

void Announce(int type) {
  NotificationService::current()->Notify(type, NotificationService::AllSources(), NotificationService::NoDetails());
}

}  // namespace

bool ShowBottomBarPopup(int type) {
  TabAreaView* tab_area = TabAreaView::current();
  views::Widget* main_widget = tab_area ? tab_area->GetWidget() : nullptr;
  // The type indexes kTitles and g_popups unchecked later on, so it is checked here, before
  // anything is created. A missing tab area also ends here, as a null main widget.
  if (type < 0 || type > 2 || !main_widget)
    return false;
  views::View* contents = nullptr;
  DanmakuSearchView* search = nullptr;
  if (type == 0)
    contents = new BannedView;
  else if (type == 1)
    contents = new NameListView;
  else
    contents = search = new DanmakuSearchView;
  auto* window = new BottomBarPopupWindow(type, contents);
  auto* widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(widget);
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  views::Widget::InitParams params;
  params.native_widget = native_widget;
  params.parent = main_widget->GetNativeView();
  OrvelleWidgetDelegate::ShowWindow(window, widget, params, false, true);
  // Place returns early without a widget, so it has to follow ShowWindow; running before Show, it
  // settles the bounds first.
  window->Place();
  widget->Show();
  widget->Activate();
  // The key is typed at once.
  if (search && search->search_field())
    search->search_field()->textfield()->RequestFocus();
  Announce(kBottomBarPopupShownTypes.at(type));
  return true;
}

BottomBarPopupWindow::BottomBarPopupWindow(int type, views::View* contents)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(kTitles[type]), kCloseOnly),
      type_(type),
      contents_(contents) {
  g_popups[type] = this;
}

BottomBarPopupWindow::~BottomBarPopupWindow() {
  if (g_popups[type_] == this)
    g_popups[type_] = nullptr;
}

// static
BottomBarPopupWindow* BottomBarPopupWindow::Find(int type) {
  return type >= 0 && type < 3 ? g_popups[type] : nullptr;
}

views::Widget* BottomBarPopupWindow::MainWidget() const {
  TabAreaView* tab_area = TabAreaView::current();
  return tab_area ? tab_area->GetWidget() : nullptr;
}

gfx::Size BottomBarPopupWindow::GetPreferredSize() {
  // The 2 matches the one-pixel left and right borders set in OnFrameViewCreated. Without contents
  // the preferred size is a square.
  const int width = std::max(0, kTabAreaWidth - 2);
  return gfx::Size(width, contents_ ? std::max(0, contents_->GetHeightForWidth(width)) : width);
}

void BottomBarPopupWindow::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Children joining, such as contents_ below, also arrive here and are skipped. A filled
  // registrar means the set-up has run; repeating it would register the observers twice.
  if (!details.is_add || details.child != this || registrar_.IsEmpty() == false)
    return;
  SetLayoutManager(new views::FillLayout);
  if (contents_ && contents_->parent() != this)
    AddChildView(contents_);
  observed_main_ = MainWidget();
  if (observed_main_)
    observed_main_->AddObserver(this);
  // Every popup listens to all three types; Observe picks out its own.
  for (int type : {orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56,
                   orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58}) {
    registrar_.Add(this, type, NotificationService::AllSources());
  }
}

void BottomBarPopupWindow::OnFrameViewCreated(OrvelleFrameView* frame_view) {
  frame_view_ = frame_view;
  frame_view->SetTitleBar(new KessamoFrameTitleBar(GetLocalizedString(kTitles[type_])));
  // The sides run top, left, bottom, right: the bottom edge has no line.
  frame_view->set_border(views::Border::CreateSolidSidedBorder(1, 1, 0, 1, GetThemeColor(kBorderColorId)));
  frame_view->SetBackgroundColor(GetThemeColor(kBackgroundColorId));
}

void BottomBarPopupWindow::OnThemeChanged() {
  OrvelleWidgetDelegate::OnThemeChanged();
  // The theme can change before the frame view has been created.
  if (frame_view_)
    frame_view_->SetBackgroundColor(GetThemeColor(kBackgroundColorId));
}

void BottomBarPopupWindow::Place() {
  TabAreaView* tab_area = TabAreaView::current();
  if (!tab_area || !GetWidget())
    return;
  // The pane's bounds are in the tab area's coordinates, while SetBounds below needs screen
  // coordinates.
  gfx::Rect pane = tab_area->GetPaneBounds();
  gfx::Point origin = pane.origin();
  views::View::ConvertPointToScreen(tab_area, &origin);
  const int width = std::max(0, pane.width());
  // The window's own height for the pane's width: the contents' and the
  // frame's (title bar and border).
  const int frame = GetWidget()->GetWindowBoundsInScreen().height() - GetWidget()->GetClientAreaBoundsInScreen().height();
  const int wanted = (contents_ ? contents_->GetHeightForWidth(width) : width) + std::max(0, frame);
  // With a pane 600 high, contents of 250 and a frame of 33, the height is 283 and the top lies
  // 317 below the pane's top. In a pane 200 high the popup is cut to 200 and starts at the pane's
  // top.
  const int height = std::max(0, std::min(pane.height(), wanted));
  GetWidget()->SetBounds(gfx::Rect(origin.x(), origin.y() + pane.height() - height, width, height));
}

void BottomBarPopupWindow::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // The same type serves as close request and as closing announcement. Announce sends no details,
  // so a notification without a map key is not taken as a request.
  if (!details.map_key() || !GetWidget())
    return;
  if (type == kBottomBarPopupClosedTypes.at(type_))
    GetWidget()->Close();
}

void BottomBarPopupWindow::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  // Place changes this window's own bounds, so answering those changes too would make it call
  // itself again.
  if (widget == observed_main_)
    Place();
}

void BottomBarPopupWindow::OnWidgetDestroying(views::Widget* widget) {
  // Observers and registrations go first, so the announcement can't come back to this window, and
  // the slot is cleared so that Find no longer returns it to those who hear the announcement.
  if (widget == GetWidget()) {
    if (observed_main_)
      observed_main_->RemoveObserver(this);
    observed_main_ = nullptr;
    registrar_.RemoveAll();
    if (g_popups[type_] == this)
      g_popups[type_] = nullptr;
    Announce(kBottomBarPopupClosedTypes.at(type_));
  } else if (widget == observed_main_) {
    // The main widget is going first: the pointer is dropped so that nothing uses it later. The
    // base class is not told, since its own widget is not the one being destroyed.
    observed_main_->RemoveObserver(this);
    observed_main_ = nullptr;
    return;
  }
  OrvelleWidgetDelegate::OnWidgetDestroying(widget);
}
