/*
 * Runs an engine preview inside the X11 window of a GTK drawing area. When the view joins a
 * widget, CreatePreview obtains the preview from the proxy; if the X window does not have the
 * view's size yet, a size-allocate handler and a posted task finish the display later. Static GTK
 * callbacks turn input into ui events for obs_preview_, which is set only between CreatePreview
 * and DestroyPreview, so the code tests it before use. Map, visibility and toplevel state signals
 * all lead to UpdateShown, which decides whether the preview draws.
 */
#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event_utils_gdk.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace {

// The scroll events handled here carry a direction but no amount, so each one counts as a whole
// notch.
constexpr int kWheelNotch = 120;

// May give null; the callers test it before use.
obs_proxy_ui::UIProxyImpl *Proxy() {
  return obs_proxy_ui::UIProxyImpl::GetInstance();
}

}  // namespace

KessamoOBSPreviewControl::KessamoOBSPreviewControl(obs_proxy_ui::PreviewType type) : preview_type_(type) {
  set_focusable(true);
}

// Often the second call, after the view has left its window; by then the handler id, toplevel_ and
// obs_preview_ are cleared and nothing is left to do.
KessamoOBSPreviewControl::~KessamoOBSPreviewControl() {
  DestroyPreview();
}

// Only the horizontal sign flips: a notch to the left comes in as -120 and leaves as (120, 0),
// while a notch down stays (0, -120).
gfx::Vector2d KessamoOBSPreviewControl::WheelOffset(bool horizontal, int delta) {
  return horizontal ? gfx::Vector2d(-delta, 0) : gfx::Vector2d(0, delta);
}

obs_proxy_ui::NativePreviewWindow KessamoOBSPreviewControl::GetNativeWindow() {
  GtkWidget *control = GetNativeControl();
  GdkWindow *window = control ? gtk_widget_get_window(control) : nullptr;
  // An unrealised control has no GDK window; the caller then gets an empty value.
  if (!window)
    return {};
  // The engine reaches the window over a connection of its own: the server
  // must know it first.
  gdk_display_sync(gdk_window_get_display(window));
  return {gdk_x11_window_get_xid(window), gdk_x11_display_get_xdisplay(gdk_window_get_display(window))};
}

obs_proxy_ui::PreviewBounds KessamoOBSPreviewControl::GetBounds() {
  return {x(), y(), width(), height()};
}

gfx::NativeCursor KessamoOBSPreviewControl::GetCursor(const ui::MouseEvent &event) {
  // Only the main preview chooses a cursor by what lies under the pointer; other types keep the
  // view's own.
  if (preview_type_ == obs_proxy_ui::PreviewType::PREVIEW_MAIN && obs_preview_)
    return obs_preview_->GetCursor(event.location());
  return views::NativeControl::GetCursor(event);
}

gfx::NativeView KessamoOBSPreviewControl::CreateNativeControl() {
  GtkWidget *area = gtk_drawing_area_new();
  // Without this the focus grab in OnButton would fail and no key events would arrive.
  gtk_widget_set_can_focus(area, TRUE);
  gtk_widget_show(area);
  // A drawing area does not ask for these events by default; a signal below whose mask is left out
  // would not fire.
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                  GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                  GDK_FOCUS_CHANGE_MASK | GDK_VISIBILITY_NOTIFY_MASK);
  // The engine paints the window; GTK must neither clear nor draw it.
  g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget *, cairo_t *, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  g_signal_connect(area, "button-press-event", G_CALLBACK(&KessamoOBSPreviewControl::OnButton), this);
  g_signal_connect(area, "button-release-event", G_CALLBACK(&KessamoOBSPreviewControl::OnButton), this);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(&KessamoOBSPreviewControl::OnMotion), this);
  g_signal_connect(area, "scroll-event", G_CALLBACK(&KessamoOBSPreviewControl::OnScroll), this);
  g_signal_connect(area, "key-press-event", G_CALLBACK(&KessamoOBSPreviewControl::OnKey), this);
  g_signal_connect(area, "key-release-event", G_CALLBACK(&KessamoOBSPreviewControl::OnKey), this);
  g_signal_connect(area, "focus-in-event", G_CALLBACK(&KessamoOBSPreviewControl::OnFocusIn), this);
  g_signal_connect(area, "focus-out-event", G_CALLBACK(&KessamoOBSPreviewControl::OnFocusOut), this);
  g_signal_connect(area, "map", G_CALLBACK(&KessamoOBSPreviewControl::OnMapChanged), this);
  g_signal_connect(area, "unmap", G_CALLBACK(&KessamoOBSPreviewControl::OnMapChanged), this);
  g_signal_connect(area, "visibility-notify-event", G_CALLBACK(&KessamoOBSPreviewControl::OnVisibility), this);
  return area;
}

void KessamoOBSPreviewControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails &details) {
  views::NativeControl::ViewHierarchyChanged(details);
  // Acts when this view itself joins or leaves a window, with whatever
  // ancestor was added or removed.
  if (!details.child->Contains(this))
    return;
  // Being added to a parent that is not in a widget yet does nothing; the preview is made when
  // that parent joins one.
  if (details.is_add && GetWidget())
    CreatePreview();
  else if (!details.is_add)
    DestroyPreview();
}

void KessamoOBSPreviewControl::OnBoundsChanged(const gfx::Rect &previous_bounds) {
  views::NativeControl::OnBoundsChanged(previous_bounds);
  if (obs_preview_)
    obs_preview_->OnResize();
}

void KessamoOBSPreviewControl::CreatePreview() {
  DCHECK(!obs_preview_) << "Check failed: !obs_preview_. ";
  GtkWidget *control = GetNativeControl();
  if (obs_preview_ || !control || !Proxy())
    return;
  // The engine needs an X window of its own to draw into.
  gtk_widget_realize(control);
  GdkWindow *window = gtk_widget_get_window(control);
  // GDK may keep a child window purely on the client side, drawn within its parent's X window;
  // this gives it a real one, or fails.
  if (!window || !gdk_window_ensure_native(window)) {
    LOG(ERROR) << "The preview has no native window to draw into";
    return;
  }
  // The preview is the proxy's at once (the main one before the collection
  // is attached); its display waits until the window has the view's size
  // (IsReadyForDisplay).
  obs_preview_ = Proxy()->CreateOBSPreview(this, preview_type_);
  // Must come before UpdateShown, which reads toplevel_.
  WatchToplevel();
  // The window may already be hidden or minimised, and no signal would report a state that does
  // not change.
  UpdateShown();
  if (HasViewSize()) {
    obs_preview_->OnResize();
    return;
  }
  // The nonzero id also marks the display as pending; CreatePendingDisplay tests it.
  allocate_handler_ = g_signal_connect(control, "size-allocate", G_CALLBACK(&KessamoOBSPreviewControl::OnAllocate), this);
}

bool KessamoOBSPreviewControl::IsReadyForDisplay() {
  // The engine sizes its drawing surface from the X window as it is when
  // the display is made, and only follows later size changes.
  return HasViewSize();
}

// Compares the real X window, not the allocation, with the view. A 640x360 view over a window
// still at 1x1 gives false, and so does a view that has no size yet.
bool KessamoOBSPreviewControl::HasViewSize() {
  GtkWidget *control = GetNativeControl();
  if (!control || width() <= 0 || height() <= 0)
    return false;
  GdkWindow *window = gtk_widget_get_window(control);
  return window && gdk_window_get_width(window) == width() && gdk_window_get_height(window) == height();
}

// The id is cleared even when the control is gone, because its handlers went with it. Further
// calls do nothing.
void KessamoOBSPreviewControl::DisconnectAllocateHandler() {
  GtkWidget *control = GetNativeControl();
  if (allocate_handler_ && control)
    g_signal_handler_disconnect(control, allocate_handler_);
  allocate_handler_ = 0;
}

void KessamoOBSPreviewControl::OnAllocate(void *widget, void *allocation, KessamoOBSPreviewControl *self) {
  // Made outside GTK's layout pass.
  base::MessageLoop::current()->PostTask(
      FROM_HERE, base::Bind(&KessamoOBSPreviewControl::CreatePendingDisplay, self->weak_factory_.GetWeakPtr()));
}

void KessamoOBSPreviewControl::CreatePendingDisplay() {
  // Checked afresh because the task runs later, when the view may have left its window. If the
  // size still differs, the handler stays connected and the next allocation tries again. Several
  // allocations can queue several tasks; the first to succeed clears the id and the others stop
  // here.
  if (!obs_preview_ || !allocate_handler_ || !GetWidget() || !HasViewSize() || !Proxy())
    return;
  DisconnectAllocateHandler();
  Proxy()->OnPreviewWindowReady(obs_preview_);
  obs_preview_->OnResize();
}

void KessamoOBSPreviewControl::DestroyPreview() {
  DisconnectAllocateHandler();
  UnwatchToplevel();
  if (!obs_preview_)
    return;
  // The draw callback goes before the proxy destroys the preview. The pointer is cleared last, so
  // GetOBSPreview still returns the preview while the proxy works through this delegate. The proxy
  // makes and destroys the preview; this class only borrows it.
  obs_preview_->RemoveDrawCallback();
  if (Proxy())
    Proxy()->DestroyOBSPreview(this);
  obs_preview_ = nullptr;
}

void KessamoOBSPreviewControl::WatchToplevel() {
  GtkWidget *toplevel = gtk_widget_get_toplevel(GetNativeControl());
  // GTK returns the topmost ancestor even when that is not a window, so the result has to be
  // checked.
  if (!gtk_widget_is_toplevel(toplevel))
    return;
  toplevel_ = toplevel;
  g_object_add_weak_pointer(G_OBJECT(toplevel), &toplevel_);
  toplevel_state_handler_ = g_signal_connect(toplevel, "window-state-event",
                                             G_CALLBACK(&KessamoOBSPreviewControl::OnToplevelState), this);
}

void KessamoOBSPreviewControl::UnwatchToplevel() {
  if (!toplevel_)
    return;
  g_signal_handler_disconnect(toplevel_, toplevel_state_handler_);
  // Otherwise GLib would write null into this object when the toplevel dies, perhaps after this
  // object is gone.
  g_object_remove_weak_pointer(G_OBJECT(toplevel_), &toplevel_);
  toplevel_ = nullptr;
  toplevel_state_handler_ = 0;
}

void KessamoOBSPreviewControl::UpdateShown() {
  GtkWidget *control = GetNativeControl();
  if (!obs_preview_ || !control)
    return;
  // With no watched toplevel, or one without a window, mapping and coverage alone decide.
  GdkWindow *toplevel_window = toplevel_ ? gtk_widget_get_window(GTK_WIDGET(toplevel_)) : nullptr;
  const bool toplevel_hidden =
      toplevel_window &&
      (gdk_window_get_state(toplevel_window) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN));
  // All three must hold: a mapped control in a normal toplevel that is fully covered gives false.
  const bool shown = gtk_widget_get_mapped(control) && !toplevel_hidden && !fully_covered_;
  // Only a change is passed on, so handlers may call this as often as they like.
  if (shown == obs_preview_->is_shown())
    return;
  obs_preview_->SetShown(shown);
  VLOG(1) << "Preview of type " << static_cast<int>(preview_type_)
            << (shown ? " draws again" : " stops drawing: its window is hidden, minimised or covered");
}

// Serves both map and unmap: GTK updates the mapped flag before these handlers run, so UpdateShown
// already sees the new state.
void KessamoOBSPreviewControl::OnMapChanged(void *, KessamoOBSPreviewControl *self) {
  // A window mapped again reports its visibility anew.
  self->fully_covered_ = false;
  self->UpdateShown();
}

int KessamoOBSPreviewControl::OnVisibility(void *, GdkEventVisibility *event, KessamoOBSPreviewControl *self) {
  // A partly covered window still counts as seen.
  self->fully_covered_ = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
  self->UpdateShown();
  return FALSE;
}

int KessamoOBSPreviewControl::OnToplevelState(void *, GdkEventWindowState *event, KessamoOBSPreviewControl *self) {
  // Other state changes, such as focus or maximising, cannot alter the result.
  if (event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN))
    self->UpdateShown();
  return FALSE;
}

void KessamoOBSPreviewControl::UpdateNativeCursor(const gfx::Point &location) {
  GtkWidget *control = GetNativeControl();
  GdkWindow *window = control ? gtk_widget_get_window(control) : nullptr;
  if (!window)
    return;
  // GetCursor takes an event, so the position is wrapped in a made-up move.
  ui::MouseEvent moved(ui::ET_MOUSE_MOVED, location, location, 0);
  const int cursor = GetCursor(moved);
  // Motion events come in a stream; the X cursor is set only when it differs from the last one.
  if (cursor == shown_cursor_)
    return;
  shown_cursor_ = cursor;
  const char *name = ui::GetCursorName(cursor);
  GdkCursor *native = name ? gdk_cursor_new_from_name(gdk_window_get_display(window), name) : nullptr;
  // A null cursor makes the window use its parent's. GDK keeps its own reference, so the local one
  // is dropped below.
  gdk_window_set_cursor(window, native);
  if (native)
    g_object_unref(native);
}

void KessamoOBSPreviewControl::EndPointerAction() {
  GtkWidget *control = GetNativeControl();
  if (!obs_preview_ || !control)
    return;
  GdkWindow *window = gtk_widget_get_window(control);
  GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(control)));
  // Stays at (0, 0) if the position cannot be read; otherwise it is relative to the preview's
  // window and may lie outside it.
  int px = 0, py = 0;
  if (window && pointer)
    gdk_window_get_device_position(window, pointer, &px, &py, nullptr);
  ui::MouseEvent release(ui::ET_MOUSE_RELEASED, gfx::Point(px, py), gfx::Point(px, py), ui::EF_LEFT_MOUSE_BUTTON);
  // The event flags tell which buttons are involved; the changed flags tell which one caused this
  // event.
  release.set_changed_button_flags(ui::EF_LEFT_MOUSE_BUTTON);
  obs_preview_->OnMouseEvent(release);
}

void KessamoOBSPreviewControl::RelayoutNativeWindow() {
  // The native control's only child is the host that places the window.
  if (!has_children())
    return;
  views::View *host = child_at(0);
  // The view's bounds need not have changed, so the layout is asked for outright.
  host->InvalidateLayout();
  host->Layout();
}

void KessamoOBSPreviewControl::HandleKey(const ui::KeyEvent &event) {
  if (!obs_preview_)
    return;
  // The drag ends first; the preview then gets the Escape key as well.
  if (event.type() == ui::ET_KEY_PRESSED && event.key_code() == ui::VKEY_ESCAPE)
    EndPointerAction();
  obs_preview_->OnKeyEvent(event);
}

int KessamoOBSPreviewControl::OnButton(void *widget, GdkEventButton *event, KessamoOBSPreviewControl *self) {
  // GTK does not focus a drawing area on a click by itself; this is what brings the keyboard here.
  if (event->type == GDK_BUTTON_PRESS && event->button == 1)
    gtk_widget_grab_focus(static_cast<GtkWidget *>(widget));
  // GDK reports a double click as an extra event on top of the two ordinary presses; passing it on
  // would count a third press.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
    return TRUE;
  const ui::MouseEvent mouse = ui::MouseEventFromGdkButton(event);
  // A subclass gets the event first and can keep it from the engine.
  if (!self->HandlePointer(mouse) && self->obs_preview_)
    self->obs_preview_->OnMouseEvent(mouse);
  return TRUE;
}

int KessamoOBSPreviewControl::OnMotion(void *, GdkEventMotion *event, KessamoOBSPreviewControl *self) {
  const ui::MouseEvent mouse = ui::MouseEventFromGdkMotion(event);
  if (self->HandlePointer(mouse) || !self->obs_preview_)
    return TRUE;
  self->obs_preview_->OnMouseEvent(mouse);
  // Asked after the preview has handled the move, so the cursor fits its new state.
  self->UpdateNativeCursor(mouse.location());
  return TRUE;
}

int KessamoOBSPreviewControl::OnScroll(void *, GdkEventScroll *event, KessamoOBSPreviewControl *self) {
  if (!self->obs_preview_)
    return TRUE;
  bool horizontal = false;
  int delta = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      delta = kWheelNotch;
      break;
    case GDK_SCROLL_DOWN:
      delta = -kWheelNotch;
      break;
    case GDK_SCROLL_RIGHT:
      horizontal = true;
      delta = kWheelNotch;
      break;
    case GDK_SCROLL_LEFT:
      horizontal = true;
      delta = -kWheelNotch;
      break;
    // Smooth scrolling has no single direction and is dropped.
    default:
      return TRUE;
  }
  const gfx::Point location(static_cast<int>(event->x), static_cast<int>(event->y));
  const ui::MouseWheelEvent wheel(WheelOffset(horizontal, delta), location, location,
                                  ui::EventFlagsFromGdkState(event->state));
  self->obs_preview_->OnMouseWheel(wheel);
  return TRUE;
}

int KessamoOBSPreviewControl::OnKey(void *, GdkEventKey *event, KessamoOBSPreviewControl *self) {
  self->HandleKey(ui::KeyEventFromGdkKey(event));
  // Stops GTK from also using the key, for instance to move the focus with Tab or the arrows.
  return TRUE;
}

int KessamoOBSPreviewControl::OnFocusIn(void *, GdkEventFocus *, KessamoOBSPreviewControl *self) {
  if (self->obs_preview_)
    self->obs_preview_->OnFocusChanged(true);
  return FALSE;
}

// Ends a drag when the focus goes elsewhere, as Escape does. Returning FALSE lets GTK do its own
// focus handling.
int KessamoOBSPreviewControl::OnFocusOut(void *, GdkEventFocus *, KessamoOBSPreviewControl *self) {
  self->EndPointerAction();
  return FALSE;
}
