/*
 * Drives the popup widget around a drop-down list and turns the widget's events into observer
 * calls. Show and Hide only ask the widget; visible_ follows when the widget reports back, so the
 * observer hears of real changes and not of requests. A widget destroyed from elsewhere is
 * forgotten through the same path as one closed here.
 */
#include "orvelle/orvelle/ui/controls/drop_down_popup.h"

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/drop_down_list.h"
#include "ui/views/widget/widget.h"

DropDownPopup::DropDownPopup(Observer* observer) : observer_(observer) {}

DropDownPopup::~DropDownPopup() {
  // Cleared first, so the close below does not report to the observer.
  observer_ = nullptr;
  Close();
}

void DropDownPopup::Create(DropDownList* list, views::Widget* owner) {
  // An earlier popup is closed, and its end reported, before the new list is stored.
  Close();
  list_ = list;
  widget_ = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_POPUP);
  params.delegate = list;
  params.can_activate = false;
  params.remove_standard_frame = true;
  params.skip_taskbar = true;
  params.parent = owner ? owner->GetNativeView() : nullptr;
  params.bounds = gfx::Rect(0, 0, 1, 1);
  widget_->Init(params);
  widget_->SetContentsView(list);
  widget_->AddObserver(this);
}

void DropDownPopup::Close() {
  if (!widget_)
    return;
  views::Widget* widget = widget_;
  widget->CloseNow();
  // CloseNow told OnWidgetDestroying, which forgot the widget.
  DCHECK(!widget_);
}

bool DropDownPopup::IsVisible() const {
  return widget_ && visible_;
}

void DropDownPopup::Show() {
  if (widget_)
    widget_->ShowInactive();
}

void DropDownPopup::Hide() {
  if (widget_ && visible_)
    widget_->Hide();
}

void DropDownPopup::SetBounds(const gfx::Rect& screen_bounds) {
  if (widget_)
    widget_->SetBounds(screen_bounds);
}

gfx::Rect DropDownPopup::GetBoundsInScreen() const {
  return widget_ ? widget_->GetWindowBoundsInScreen() : gfx::Rect();
}

void DropDownPopup::OnWidgetVisibilityChanged(views::Widget* widget, bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  if (!observer_)
    return;
  if (visible)
    observer_->OnDropDownPopupShown();
  else
    observer_->OnDropDownPopupHidden();
}

void DropDownPopup::OnWidgetDestroying(views::Widget* widget) {
  // Saved before the reset: the observer is called last, when exists() is already false, and still
  // learns whether the popup was showing.
  bool was_visible = visible_;
  widget->RemoveObserver(this);
  widget_ = nullptr;
  list_ = nullptr;
  visible_ = false;
  if (observer_)
    observer_->OnDropDownPopupDestroyed(was_visible);
}
