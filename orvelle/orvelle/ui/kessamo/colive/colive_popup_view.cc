/*
 * Shows a popup window along one side of a parent window and keeps it there. ShowColivePopup
 * allows one popup per type through g_popups, which the view's constructor fills and its
 * destructor clears. Once in a widget, the view adds its contents and observes the parent: bounds
 * changes move it, enabled changes are copied to it, and the parent's closing closes it.
 * StopObserving undoes both registrations.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_contents.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kRecordsWidth = 320;
constexpr int kSearchWidth = 390;

// Indexed by type: 0 is the records popup, 1 the invite search. The pointers are not owned.
ColivePopupView* g_popups[2] = {nullptr, nullptr};

}  // namespace

void ColivePopupView::ParentObserver::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  popup_->FollowParent();
}

void ColivePopupView::ParentObserver::OnWidgetClosing(views::Widget* widget) {
  // Detaches while the parent widget still exists. The later calls from WindowClosing and the
  // destructor then find observing_ false and do nothing.
  popup_->StopObserving();
  if (popup_->GetWidget())
    popup_->GetWidget()->Close();
}

ColivePopupView::ColivePopupView(views::Widget* parent, int type, views::View* contents)
    : parent_(parent), type_(type), contents_(contents) {
  if (type != 0 && type != 1) {
    LOG(ERROR) << "not impl view type";
    NOTREACHED();
    return;
  }
  g_popups[type] = this;
}

ColivePopupView::~ColivePopupView() {
  StopObserving();
  // The type is checked before it is used as an index, because the constructor also accepts others
  // after logging. The slot is cleared only if it still holds this popup.
  if ((type_ == 0 || type_ == 1) && g_popups[type_] == this)
    g_popups[type_] = nullptr;
}

int ColivePopupView::popup_width() const {
  // Scaled once, on the first call, and kept from then on.
  static const int records = GetLengthByDPIScale(kRecordsWidth);
  static const int search = GetLengthByDPIScale(kSearchWidth);
  return type_ == 0 ? records : search;
}

gfx::Rect ColivePopupView::PlaceFor(const gfx::Rect& parent) const {
  const int width = std::max(popup_width(), 0);
  // Records align with the parent's left edge, the search with its right. For a parent at x 100
  // and 1000 wide, an unscaled search popup starts at 1100 - 390 = 710.
  const int x = type_ == 0 ? parent.x() : parent.right() - width;
  return gfx::Rect(x, parent.y(), width, std::max(parent.height(), 0));
}

gfx::Size ColivePopupView::GetPreferredSize() {
  const int height = parent_ ? parent_->GetWindowBoundsInScreen().height() : 0;
  return gfx::Size(popup_width(), height);
}

void ColivePopupView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (!details.is_add || details.child != this || observing_)
    return;
  set_background(views::Background::CreateSolidBackground(0xFFFFFFFF));
  SetLayoutManager(new views::FillLayout);
  AddChildView(contents_);
  if (parent_) {
    parent_->AddObserver(&parent_observer_);
    // The cast is unchecked, so a parent's delegate has to be an OrvelleWidgetDelegate or null.
    if (auto* delegate = static_cast<OrvelleWidgetDelegate*>(parent_->widget_delegate()))
      delegate->AddEnabledObserver(this);
  }
  // Set even without a parent, because the flag also keeps the contents from being added a second
  // time while it holds.
  observing_ = true;
}

void ColivePopupView::FollowParent() {
  if (parent_ && GetWidget())
    GetWidget()->SetBounds(PlaceFor(parent_->GetWindowBoundsInScreen()));
}

// Mirrors the parent's state, so a disabled parent leaves the popup disabled too.
void ColivePopupView::OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) {
  if (GetWidget() && GetWidget()->native_widget())
    GetWidget()->native_widget()->SetEnabled(enabled);
}

void ColivePopupView::StopObserving() {
  if (!observing_)
    return;
  observing_ = false;
  if (parent_) {
    parent_->RemoveObserver(&parent_observer_);
    if (auto* delegate = static_cast<OrvelleWidgetDelegate*>(parent_->widget_delegate()))
      delegate->RemoveEnabledObserver(this);
  }
}

void ColivePopupView::WindowClosing() {
  LOG(INFO) << "Co-streaming popup " << type_ << " closed";
  StopObserving();
  OrvelleWidgetDelegate::WindowClosing();
}

ColivePopupView* GetColivePopup(int type) {
  return type == 0 || type == 1 ? g_popups[type] : nullptr;
}

// Returns false only for an unknown type. An already open popup counts as success and is activated
// where it is, whichever parent is passed.
bool ShowColivePopup(views::Widget* parent, int type) {
  if (type != 0 && type != 1)
    return false;
  if (ColivePopupView* open = g_popups[type]) {
    if (open->GetWidget())
      open->GetWidget()->Activate();
    return true;
  }
  views::View* contents = type == 0 ? CreateColiveRecordsPopupContents() : CreateColiveInviteSearchContents();
  auto* popup = new ColivePopupView(parent, type, contents);
  auto* widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.native_widget = new OrvelleNativeWidget(widget);
  if (parent)
    params.parent = parent->GetNativeView();
  OrvelleWidgetDelegate::ShowWindow(popup, widget, params, false, false);
  // Placed before Show, so the window first appears at its final position.
  if (parent)
    widget->SetBounds(popup->PlaceFor(parent->GetWindowBoundsInScreen()));
  widget->Show();
  LOG(INFO) << "Co-streaming popup " << type << " shown";
  return true;
}
