/*
 * Routes a window's key, mouse, wheel and tooltip requests to the views under a widget, mostly
 * offering them to the innermost view first and then climbing through its parents. A press that a
 * view takes makes that view the target of later drags, further presses and the release, wherever
 * the pointer is; hover is tracked apart from this, with enter and exit events made from moves.
 * The remembered views are plain pointers, so removing a view from the tree has to clear those
 * that lie inside it. Layout and paint requests go the other way, up to the widget.
 */
#include "ui/views/widget/root_view.h"

#include "ui/views/focus/focus_manager.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace views {
namespace internal {

const char RootView::kViewClassName[] = "RootView";

RootView::RootView(Widget* widget) : widget_(widget) {
  SetLayoutManager(new FillLayout);
}

// Children go here, while the members of this class still exist, instead of in the base
// destructor.
RootView::~RootView() {
  if (has_children())
    RemoveAllChildViews(true);
}

// Deletes the old contents before adding the new, so the argument must not be the present contents
// view. The tree then holds one child, which is what GetContentsView() relies on.
void RootView::SetContentsView(View* contents_view) {
  RemoveAllChildViews(true);
  AddChildView(contents_view);
  Layout();
}

View* RootView::GetContentsView() {
  return has_children() ? child_at(0) : nullptr;
}

const Widget* RootView::GetWidget() const {
  return widget_;
}

bool RootView::IsDrawn() const {
  return visible();
}

const char* RootView::GetClassName() const {
  return kViewClassName;
}

// Trims the request to the root: with bounds of 100x50, a 30x30 rect at (90,40) reaches the widget
// as 10x10 at (90,40). A rect wholly outside is dropped.
void RootView::SchedulePaintInRect(const gfx::Rect& rect) {
  gfx::Rect clipped = IntersectRects(rect, GetLocalBounds());
  if (!clipped.IsEmpty())
    widget_->SchedulePaintInRect(clipped);
}

void RootView::Layout() {
  View::Layout();
  // The widget and the native minimum size come after the views' own layout, since the minimum
  // follows what the views need.
  widget_->OnRootViewLayout();
  if (widget_->native_widget())
    widget_->native_widget()->UpdateMinimumSize();
}

// Tests by containment because a removed panel takes its descendants along. DispatchMousePressed()
// depends on this clearing: it finds the handler null when a view left the tree during its own
// press.
void RootView::ViewRemoved(View* view) {
  if (mouse_pressed_handler_ && view->Contains(mouse_pressed_handler_))
    mouse_pressed_handler_ = nullptr;
  if (mouse_move_handler_ && view->Contains(mouse_move_handler_))
    mouse_move_handler_ = nullptr;
  if (last_click_handler_ && view->Contains(last_click_handler_))
    last_click_handler_ = nullptr;
}

// Keys ------------------------------------------------------------------------

void RootView::DispatchKeyEvent(ui::KeyEvent* event) {
  FocusManager* focus_manager = GetFocusManager();
  View* v = focus_manager ? focus_manager->GetFocusedView() : nullptr;
  // The menu key (or Shift+F10) opens the focused view's context menu.
  if (v && v->enabled() && event->type() == ui::ET_KEY_PRESSED &&
      (event->key_code() == ui::VKEY_APPS ||
       (event->key_code() == ui::VKEY_F10 && event->IsShiftDown()))) {
    gfx::Point location = v->GetLocalBounds().CenterPoint();
    View::ConvertPointToScreen(v, &location);
    v->ShowContextMenu(location, ui::MENU_SOURCE_KEYBOARD);
    event->StopPropagation();
    return;
  }
  // An unhandled key climbs from the focused view and stops short of the root, which gets no
  // OnKeyEvent() from here.
  for (; v && v != this && !event->handled(); v = v->parent())
    v->OnKeyEvent(event);
}

// Mouse -----------------------------------------------------------------------

bool RootView::DispatchMousePressed(const ui::MouseEvent& event) {
  UpdateCursor(event);
  if (mouse_pressed_handler_) {
    // A second button during a press goes to the view that has the mouse.
    ui::MouseEvent pressed(event, static_cast<View*>(this), mouse_pressed_handler_);
    mouse_pressed_handler_->OnMouseEvent(&pressed);
    return true;
  }
  bool hit_disabled_view = false;
  // The member itself is the loop variable, so that ViewRemoved() can null it while a handler
  // runs.
  for (mouse_pressed_handler_ = GetEventHandlerForPoint(event.location());
       mouse_pressed_handler_ && mouse_pressed_handler_ != this;
       mouse_pressed_handler_ = mouse_pressed_handler_->parent()) {
    if (!mouse_pressed_handler_->enabled()) {
      hit_disabled_view = true;
      break;
    }
    ui::MouseEvent pressed(event, static_cast<View*>(this), mouse_pressed_handler_);
    // A double click counts only for the view that had the first click.
    if (mouse_pressed_handler_ != last_click_handler_)
      pressed.set_flags(event.flags() & ~(ui::EF_IS_DOUBLE_CLICK | ui::EF_IS_TRIPLE_CLICK));
    mouse_pressed_handler_->OnMouseEvent(&pressed);
    // The handler may have removed itself from the tree.
    if (!mouse_pressed_handler_)
      break;
    if (pressed.handled()) {
      last_click_handler_ = mouse_pressed_handler_;
      return true;
    }
  }
  mouse_pressed_handler_ = nullptr;
  // The second press of a double click counts as taken if a view took the first one, even when
  // nobody wants the second.
  if (last_click_handler_ && (event.flags() & ui::EF_IS_DOUBLE_CLICK))
    hit_disabled_view = true;
  last_click_handler_ = nullptr;
  return hit_disabled_view;
}

// True means a press is in progress, not that the view used the drag.
bool RootView::DispatchMouseDragged(const ui::MouseEvent& event) {
  if (!mouse_pressed_handler_)
    return false;
  ui::MouseEvent dragged(event, static_cast<View*>(this), mouse_pressed_handler_);
  mouse_pressed_handler_->OnMouseEvent(&dragged);
  return true;
}

void RootView::DispatchMouseReleased(const ui::MouseEvent& event) {
  UpdateCursor(event);
  if (!mouse_pressed_handler_)
    return;
  // Built before the handler is cleared, because the conversion to the view's coordinates needs it
  // as target.
  ui::MouseEvent released(event, static_cast<View*>(this), mouse_pressed_handler_);
  // The handler may delete this root: clear the state first.
  View* handler = mouse_pressed_handler_;
  SetMouseHandler(nullptr);
  handler->OnMouseEvent(&released);
}

void RootView::DispatchMouseCaptureLost() {
  if (!mouse_pressed_handler_)
    return;
  View* handler = mouse_pressed_handler_;
  // Cleared before the call, so a nested capture loss finds no handler and the view is told once.
  // After a normal release this method does nothing for the same reason.
  SetMouseHandler(nullptr);
  handler->OnMouseCaptureLost();
}

void RootView::DispatchMouseMoved(const ui::MouseEvent& event) {
  View* v = GetEventHandlerForPoint(event.location());
  // A handler that became disabled keeps its hover until the mouse leaves.
  while (v && !v->enabled() && v != mouse_move_handler_)
    v = v->parent();
  if (v && v != this) {
    // Say panel P notifies for its children A and B. From A to B, A gets an exit and B an enter,
    // while P hears nothing because the pointer stayed inside it. From A to P itself, only A gets
    // an exit.
    if (v != mouse_move_handler_) {
      if (mouse_move_handler_ &&
          (!mouse_move_handler_->notify_enter_exit_on_child() ||
           !mouse_move_handler_->Contains(v))) {
        DispatchEnterExit(event, ui::ET_MOUSE_EXITED, mouse_move_handler_);
        NotifyEnterExitOfDescendant(event, ui::ET_MOUSE_EXITED, mouse_move_handler_, v);
      }
      View* old_handler = mouse_move_handler_;
      mouse_move_handler_ = v;
      if (!mouse_move_handler_->notify_enter_exit_on_child() ||
          !mouse_move_handler_->Contains(old_handler)) {
        DispatchEnterExit(event, ui::ET_MOUSE_ENTERED, mouse_move_handler_);
        NotifyEnterExitOfDescendant(event, ui::ET_MOUSE_ENTERED, v, old_handler);
      }
      widget_->OnHoveredViewChanged();
    }
    ui::MouseEvent moved(event, static_cast<View*>(this), mouse_move_handler_);
    mouse_move_handler_->OnMouseEvent(&moved);
    UpdateCursor(event);
    return;
  }
  // The pointer is over the root alone or over no view that can take it, so the last hovered view
  // gets its exit.
  if (mouse_move_handler_) {
    DispatchEnterExit(event, ui::ET_MOUSE_EXITED, mouse_move_handler_);
    NotifyEnterExitOfDescendant(event, ui::ET_MOUSE_EXITED, mouse_move_handler_, v);
    mouse_move_handler_ = nullptr;
    widget_->OnHoveredViewChanged();
  }
  widget_->SetCursor(gfx::kNullCursor);
}

void RootView::DispatchMouseExited(const ui::MouseEvent& event) {
  if (!mouse_move_handler_)
    return;
  DispatchEnterExit(event, ui::ET_MOUSE_EXITED, mouse_move_handler_);
  NotifyEnterExitOfDescendant(event, ui::ET_MOUSE_EXITED, mouse_move_handler_, nullptr);
  mouse_move_handler_ = nullptr;
  widget_->OnHoveredViewChanged();
}

bool RootView::DispatchMouseWheel(const ui::MouseWheelEvent& event) {
  for (View* v = GetEventHandlerForPoint(event.location()); v && v != this; v = v->parent()) {
    ui::MouseWheelEvent wheel(event, static_cast<View*>(this), v);
    if (v->OnMouseWheel(wheel))
      return true;
  }
  return false;
}

// Null ends the press without telling the view; another view receives the drags and release that
// follow.
void RootView::SetMouseHandler(View* new_handler) {
  mouse_pressed_handler_ = new_handler;
}

void RootView::DispatchEnterExit(const ui::MouseEvent& event, ui::EventType type,
                                 View* target) {
  ui::MouseEvent notify(event, static_cast<View*>(this), target);
  notify.set_type(type);
  target->OnMouseEvent(&notify);
}

void RootView::NotifyEnterExitOfDescendant(const ui::MouseEvent& event, ui::EventType type,
                                           View* view, View* sibling) {
  for (View* p = view->parent(); p; p = p->parent()) {
    if (!p->notify_enter_exit_on_child())
      continue;
    // Stops at the first notifying ancestor that also holds the sibling: the pointer has not
    // crossed its border, nor that of ancestors further out. With a null sibling the climb goes on
    // to the top.
    if (sibling && p->Contains(sibling))
      break;
    DispatchEnterExit(event, type, p);
  }
}

// The innermost view with a cursor of its own wins. Unlike the event loops this one asks the root
// too, and falls back to the null cursor.
void RootView::UpdateCursor(const ui::MouseEvent& event) {
  gfx::NativeCursor cursor = gfx::kNullCursor;
  for (View* v = GetEventHandlerForPoint(event.location()); v && cursor == gfx::kNullCursor;
       v = v->parent()) {
    ui::MouseEvent in_view(event, static_cast<View*>(this), v);
    cursor = v->GetCursor(in_view);
  }
  widget_->SetCursor(cursor);
}

bool RootView::GetTooltipTextAt(const gfx::Point& point, base::string16* text) {
  for (View* v = GetTooltipHandlerForPoint(point); v && v != this; v = v->parent()) {
    // Starts again from the root point for each view, since the conversion changes it in place. A
    // view with empty text passes the question to its parent.
    gfx::Point in_view = point;
    View::ConvertPointToTarget(this, v, &in_view);
    if (v->GetTooltipText(in_view, text) && !text->empty())
      return true;
  }
  return false;
}

}  // namespace internal
}  // namespace views
