/*
 * Keeps a second, frameless window exactly over a view. The window is made when the view joins a
 * tree that has a widget, and closed when the view leaves it or the host is destroyed. Changes of
 * bounds, visibility and enabled state come from the view tree and from the host, and end in
 * UpdatePosition, UpdateVisibility or a call on the native window. The floating contents belong to
 * this object until a window takes them; from then on they die with that window, and the pointers
 * to them are cleared.
 */
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"

#include "ui/base/events/event.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

// The floating window's contents: whatever it holds, filling it.
class FloatingRoot : public views::WidgetDelegateView {
 public:
  FloatingRoot() { SetLayoutManager(new views::FillLayout); }
};

}  // namespace

const char OrvelleFloatingView::kViewClassName[] = "OrvelleFloatingView";

// Makes no window yet, as there is no host to attach it to; ViewHierarchyChanged does that later.
// Null contents become an empty view.
OrvelleFloatingView::OrvelleFloatingView(views::View* inner_view, views::View* floating_contents,
                                         bool accept_events, bool translucent)
    : inner_view_(inner_view),
      floating_contents_(floating_contents ? floating_contents : new views::View),
      translucent_(translucent),
      accept_events_(accept_events) {
  // A moved or scrolled ancestor shifts this view on screen without changing its own bounds, so
  // OnBoundsChanged alone would miss it.
  SetNotifyWhenVisibleBoundsInRootChanges(true);
}

OrvelleFloatingView::~OrvelleFloatingView() {
  // Has to come before the test below: closing a window clears floating_contents_, so the delete
  // is reached just for contents that no window destroyed.
  CloseFloatingWidget();
  // Contents that never reached a window are still ours.
  if (floating_contents_ && !floating_contents_->parent())
    delete floating_contents_;
}

// Before there is a window only the pointer is swapped, and CreateFloatingWidget adds the view
// later. With a window the change shows at once. Without delete_old the old view goes back to the
// caller's care.
void OrvelleFloatingView::SetContentsView(views::View* view, bool delete_old) {
  if (!floating_root_) {
    // Setting the same view again must not delete it, or the pointer stored next would dangle.
    if (delete_old && floating_contents_ != view)
      delete floating_contents_;
    floating_contents_ = view;
    return;
  }
  floating_root_->RemoveAllChildViews(delete_old);
  floating_contents_ = view;
  if (view)
    floating_root_->AddChildView(view);
  // The root keeps its size here, so the new child gets its bounds from this explicit layout.
  floating_root_->Layout();
  floating_root_->SchedulePaint();
}

void OrvelleFloatingView::ShowFloatingWidget() {
  if (floating_widget_ && floating_widget_->GetNativeWindow())
    floating_widget_->ShowInactive();
}

// Creating and closing the floating window -------------------------------------------

void OrvelleFloatingView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Notices about other views arrive here too, such as the one for inner_view_ being added in
  // CreateFloatingWidget.
  if (details.child != this)
    return;
  if (details.is_add && GetWidget() && !floating_widget_)
    CreateFloatingWidget();
  else if (!details.is_add)
    CloseFloatingWidget();
}

void OrvelleFloatingView::CreateFloatingWidget() {
  if (!GetLayoutManager())
    SetLayoutManager(new views::FillLayout);
  // When the view is put into a tree a second time, the inner view is already its child.
  if (inner_view_ && !inner_view_->parent())
    AddChildView(inner_view_);

  // Remembered because CloseFloatingWidget has to unregister from this same widget, at a time when
  // GetWidget() may no longer return it.
  host_widget_ = GetWidget();
  auto* root = new FloatingRoot;
  // Null when an earlier window took the contents with it; the new root then stays empty until
  // SetContentsView fills it.
  if (floating_contents_)
    root->AddChildView(floating_contents_);
  floating_root_ = root;

  floating_widget_ = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.parent = host_widget_->GetNativeView();
  params.opacity = translucent_ ? views::Widget::InitParams::TRANSLUCENT_WINDOW
                                : views::Widget::InitParams::OPAQUE_WINDOW;
  params.accept_events = accept_events_;
  // A part of its host: a window manager focusing it on a click would take
  // the activation from the host (and close a popup host).
  params.can_activate = false;
  params.skip_taskbar = true;
  params.bounds = GetBoundsInScreen();
  params.delegate = root;
  floating_widget_->set_frame_type(views::Widget::FRAME_TYPE_FORCE_CUSTOM);
  floating_widget_->Init(params);
  // Stays hidden until UpdateVisibility at the end, when the observers are in place and
  // host_widget_ can be asked.
  floating_widget_->Hide();
  floating_widget_->AddObserver(this);
  floating_widget_->native_widget()->AddEventHook(this);
  if (observer_)
    observer_->OnFloatingNativeWidgetCreated(this);

  host_widget_->AddObserver(this);
  // Null when the host has no such delegate; changes of its enabled state are then not followed.
  host_delegate_ = GetWidgetDelegateFromWindow(host_widget_->GetNativeWindow());
  if (host_delegate_)
    host_delegate_->AddEnabledObserver(this);
  UpdateVisibility();
}

// May be called again at any time: each pointer is cleared once dealt with, so a second call does
// nothing.
void OrvelleFloatingView::CloseFloatingWidget() {
  if (host_widget_) {
    host_widget_->RemoveObserver(this);
    host_widget_ = nullptr;
  }
  if (host_delegate_) {
    host_delegate_->RemoveEnabledObserver(this);
    host_delegate_ = nullptr;
  }
  if (!floating_widget_)
    return;
  views::Widget* floating = floating_widget_;
  // Cleared before CloseNow, which destroys the window at once: a callback during the closing then
  // finds no window and returns early.
  floating_widget_ = nullptr;
  floating->RemoveObserver(this);
  // The contents go with the floating window.
  floating_contents_ = nullptr;
  floating_root_ = nullptr;
  floating->CloseNow();
}

// Keeping it in place ------------------------------------------------------------------

void OrvelleFloatingView::UpdatePosition() {
  if (!floating_widget_ || !IsDrawn())
    return;
  gfx::Rect bounds = GetBoundsInScreen();
  // One move can be reported through Layout, OnBoundsChanged and OnVisibleBoundsChanged; the
  // comparison spares the window the repeats.
  if (bounds != floating_widget_->GetWindowBoundsInScreen())
    floating_widget_->SetBounds(bounds);
}

void OrvelleFloatingView::UpdateVisibility() {
  if (!floating_widget_)
    return;
  // The view, its ancestors and the host window must all be visible. The result is kept for
  // HandleMouseEventBeneath.
  shown_ = visible() && IsDrawn() && host_widget_ && host_widget_->IsVisible();
  if (shown_) {
    // Moves were skipped while the view was not drawn, so the window is put in place before it is
    // shown, not after.
    UpdatePosition();
    floating_widget_->ShowInactive();
    floating_root_->Layout();
  } else {
    floating_widget_->Hide();
  }
}

void OrvelleFloatingView::Layout() {
  views::View::Layout();
  UpdatePosition();
}

void OrvelleFloatingView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  UpdatePosition();
}

void OrvelleFloatingView::OnVisibleBoundsChanged() {
  UpdatePosition();
}

// An ancestor may be the one that changed, so the arguments are ignored and the whole state is
// read afresh.
void OrvelleFloatingView::VisibilityChanged(views::View* starting_from, bool is_visible) {
  UpdateVisibility();
}

void OrvelleFloatingView::OnWidgetVisibilityChanged(views::Widget* widget, bool visible) {
  // The floating window reports here as well; reacting to its own showing and hiding would make
  // UpdateVisibility trigger itself.
  if (widget == host_widget_)
    UpdateVisibility();
}

void OrvelleFloatingView::OnWidgetBoundsChanged(views::Widget* widget,
                                                const gfx::Rect& new_bounds) {
  if (widget == host_widget_)
    UpdatePosition();
}

void OrvelleFloatingView::OnWidgetDestroying(views::Widget* widget) {
  // The window is already being destroyed, so it must not be closed again; only the pointers are
  // dropped. The host stays observed until CloseFloatingWidget.
  if (widget == floating_widget_) {
    // Gone from outside (the program is closing every window).
    floating_widget_ = nullptr;
    floating_contents_ = nullptr;
    floating_root_ = nullptr;
    return;
  }
  if (widget == host_widget_)
    CloseFloatingWidget();
}

void OrvelleFloatingView::OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) {
  if (floating_widget_)
    floating_widget_->native_widget()->SetEnabled(enabled);
  if (observer_)
    observer_->OnFloatingEnabledChanged(this, enabled);
}

// The floating window's events: keys, the mouse, and focus as activation.
bool OrvelleFloatingView::PreHandleNativeEvent(const views::NativeEvent& event) {
  if (!observer_)
    return false;
  switch (event.type) {
    case views::NativeEvent::kKeyPressed:
    case views::NativeEvent::kKeyReleased:
      observer_->OnFloatingKeyEvent(this, event);
      break;
    case views::NativeEvent::kMousePressed:
    case views::NativeEvent::kMouseReleased:
    case views::NativeEvent::kMouseMoved:
    case views::NativeEvent::kMouseDragged:
    case views::NativeEvent::kMouseExited:
      observer_->OnFloatingMouseEvent(this, *event.mouse_event);
      break;
    case views::NativeEvent::kActivate:
      observer_->OnFloatingNativeFocus(this);
      break;
    case views::NativeEvent::kDeactivate:
      observer_->OnFloatingNativeBlur(this);
      break;
    default:
      break;
  }
  // The observer only looks on: false lets the window handle each event as usual.
  return false;
}

bool OrvelleFloatingView::HandleMouseEventBeneath(const ui::MouseEvent& event) {
  if (!floating_widget_ || !accept_events_ || !shown_) {
    // Forgets a press under way, so a later drag or release is not sent to contents that did not
    // see it through.
    pressed_beneath_ = false;
    return false;
  }
  switch (event.type()) {
    case ui::ET_MOUSE_PRESSED:
      pressed_beneath_ = floating_widget_->OnMousePressed(event);
      return pressed_beneath_;
    case ui::ET_MOUSE_DRAGGED:
      if (pressed_beneath_)
        floating_widget_->OnMouseDragged(event);
      // After a press the contents refused, the drags are refused too, and the caller can use them
      // itself.
      return pressed_beneath_;
    case ui::ET_MOUSE_RELEASED:
      if (!pressed_beneath_)
        return false;
      // Cleared before the contents act on the release, so the press counts as over if they call
      // back into this view.
      pressed_beneath_ = false;
      floating_widget_->OnMouseReleased(event);
      return true;
    default:
      return false;
  }
}

const char* OrvelleFloatingView::GetClassName() const {
  return kViewClassName;
}

bool OrvelleFloatingView::HitTestRect(const gfx::Rect& rect) const {
  // Without accept_events no point counts as inside, so the pointer goes to what lies behind in
  // the view tree.
  return accept_events_ && views::View::HitTestRect(rect);
}
