// The window of a widget on GTK 3: a GtkWindow, a GtkOverlay in it, the
// views' GtkDrawingArea as the overlay's main child and hosted native
// widgets as overlay children placed at their views' rectangles.
#include "ui/views/widget/native_widget_gtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event_utils_gdk.h"
#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/path.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/native/native_view_host.h"
#include "ui/views/view.h"
#include "ui/views/widget/alpha_shape.h"
#include "ui/views/widget/window_class_registrar.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/window/non_client_view.h"
#include "ui/views/window/hit_test.h"

// Last: Xlib's macros (None, Below, Status) would clash with the kit's names.
#include <gdk/gdkx.h>
#include "ui/views/widget/x11_root_child.h"

namespace views {
namespace {

const char kWidgetKey[] = "__VIEWS_WIDGET__";
const char kHostedBoundsKey[] = "__VIEWS_HOSTED_BOUNDS__";

bool IsPopupType(Widget::InitParams::Type type) {
  return type == Widget::InitParams::TYPE_POPUP || type == Widget::InitParams::TYPE_MENU ||
         type == Widget::InitParams::TYPE_TOOLTIP || type == Widget::InitParams::TYPE_BUBBLE;
}

bool EdgeForComponent(int component, GdkWindowEdge* edge) {
  switch (component) {
    case HTLEFT: *edge = GDK_WINDOW_EDGE_WEST; return true;
    case HTRIGHT: *edge = GDK_WINDOW_EDGE_EAST; return true;
    case HTTOP: *edge = GDK_WINDOW_EDGE_NORTH; return true;
    case HTBOTTOM: *edge = GDK_WINDOW_EDGE_SOUTH; return true;
    case HTTOPLEFT: *edge = GDK_WINDOW_EDGE_NORTH_WEST; return true;
    case HTTOPRIGHT: *edge = GDK_WINDOW_EDGE_NORTH_EAST; return true;
    case HTBOTTOMLEFT: *edge = GDK_WINDOW_EDGE_SOUTH_WEST; return true;
    case HTBOTTOMRIGHT: *edge = GDK_WINDOW_EDGE_SOUTH_EAST; return true;
    default: return false;
  }
}

gfx::NativeCursor CursorForComponent(int component) {
  switch (component) {
    case HTLEFT:
    case HTRIGHT: return ui::kCursorEastWestResize;
    case HTTOP:
    case HTBOTTOM: return ui::kCursorNorthSouthResize;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return ui::kCursorNorthWestSouthEastResize;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return ui::kCursorNorthEastSouthWestResize;
    default: return gfx::kNullCursor;
  }
}

bool IsModalWindow(GtkWindow* window) {
  if (!gtk_widget_get_visible(GTK_WIDGET(window)))
    return false;
  if (Widget* widget = Widget::GetWidgetForNativeWindow(window))
    return widget->IsModal();
  // GTK's own dialogs (file and colour choosers, message boxes).
  return gtk_window_get_modal(window) || GTK_IS_DIALOG(window);
}

void OnMonitorsChanged(GdkScreen*, gpointer) {
  NativeWidgetGtk::DispatchNativeEventToAll(NativeEvent(NativeEvent::kDisplayChanged));
}

// A window manager publishes its stacking order on the root window after
// every restack; windows that keep others next to them (shadows) hear it.
GdkFilterReturn OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (event->type == PropertyNotify &&
      event->xproperty.atom == gdk_x11_get_xatom_by_name("_NET_CLIENT_LIST_STACKING"))
    NativeWidgetGtk::DispatchNativeEventToAll(NativeEvent(NativeEvent::kStackingChanged));
  return GDK_FILTER_CONTINUE;
}

void WatchScreen(GdkScreen* screen) {
  static bool watched = false;
  if (watched || !GDK_IS_X11_SCREEN(screen))
    return;
  watched = true;
  g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnMonitorsChanged), nullptr);
  GdkWindow* root = gdk_screen_get_root_window(screen);
  gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(root, OnRootEvent, nullptr);
}

// The views' GtkWindow. GtkWindow's dispose drops the keyboard focus first
// thing, before any "destroy" handler runs: a hosted edit's focus-out then
// lets the views move the focus into a window half torn down. The window's
// own dispose gives the focus up before that, however the window goes.
struct ViewsWindow {
  GtkWindow parent;
};
struct ViewsWindowClass {
  GtkWindowClass parent_class;
};
G_DEFINE_TYPE(ViewsWindow, views_window, GTK_TYPE_WINDOW)

void ViewsWindowDispose(GObject* object) {
  if (Widget* widget = Widget::GetWidgetForNativeWindow(GTK_WINDOW(object)))
    widget->native_widget()->ReleaseFocusBeforeDestroy();
  G_OBJECT_CLASS(views_window_parent_class)->dispose(object);
}

void views_window_class_init(ViewsWindowClass* window_class) {
  G_OBJECT_CLASS(window_class)->dispose = ViewsWindowDispose;
}

void views_window_init(ViewsWindow*) {}

const GdkEventMask kMouseEvents =
    static_cast<GdkEventMask>(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);

}  // namespace

NativeWidgetGtk::NativeWidgetGtk(Widget* delegate)
    : delegate_(delegate),
      click_counter_(ui::GetDoubleClickTimeMs(), ui::GetDoubleClickDistance()) {}

NativeWidgetGtk::~NativeWidgetGtk() {
  if (destroyed_while_handling_)
    *destroyed_while_handling_ = true;
  if (alpha_shape_)
    cairo_region_destroy(alpha_shape_);
  if (composited_handler_)
    g_signal_handler_disconnect(gdk_screen_get_default(), composited_handler_);
  if (delegate_->GetFocusManager())
    delegate_->GetFocusManager()->RemoveFocusChangeListener(this);
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_object_set_data(G_OBJECT(window_), kWidgetKey, nullptr);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

// Hooks -------------------------------------------------------------------------

bool NativeWidgetGtk::PreHandleEvent(const NativeEvent& event) {
  return false;
}

void NativeWidgetGtk::PostHandleEvent(const NativeEvent& event) {}

bool NativeWidgetGtk::GetClientAreaInsets(gfx::Insets* insets) const {
  return false;
}

void NativeWidgetGtk::HandleFrameChanged() {
  if (delegate_->non_client_view())
    delegate_->non_client_view()->UpdateFrame();
}

void NativeWidgetGtk::AddEventHook(NativeEventHook* hook) {
  if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end())
    hooks_.push_back(hook);
}

void NativeWidgetGtk::RemoveEventHook(NativeEventHook* hook) {
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
}

bool NativeWidgetGtk::OfferToHooks(const NativeEvent& event) {
  // A hook may remove itself (or others) while it runs: walk a copy, and
  // skip the hooks that are gone by their turn.
  std::vector<NativeEventHook*> hooks(hooks_.rbegin(), hooks_.rend());
  for (NativeEventHook* hook : hooks) {
    if (IsHooked(hook) && hook->PreHandleNativeEvent(event))
      return true;
  }
  return PreHandleEvent(event);
}

bool NativeWidgetGtk::IsHooked(NativeEventHook* hook) const {
  return std::find(hooks_.begin(), hooks_.end(), hook) != hooks_.end();
}

// Mouse events have no post-handling step: what the views do with them may
// close the window.
bool NativeWidgetGtk::OfferMouseEvent(NativeEvent::Type type, const ui::MouseEvent& mouse,
                                      double x_root, double y_root) {
  NativeEvent native(type);
  native.mouse_event = &mouse;
  native.flags = mouse.flags();
  native.location = gfx::Point(static_cast<int>(x_root), static_cast<int>(y_root));
  return OfferToHooks(native);
}

template <typename Handler>
void NativeWidgetGtk::WithHooks(const NativeEvent& event, Handler handle) {
  std::vector<NativeEventHook*> hooks(hooks_.rbegin(), hooks_.rend());
  // A key that closes the window (Return on a box's button, Escape) may
  // delete it before the post-handling step runs.
  bool destroyed = false;
  bool* const outer = destroyed_while_handling_;
  destroyed_while_handling_ = &destroyed;
  if (!OfferToHooks(event) && !destroyed)
    handle();
  if (destroyed) {
    if (outer)
      *outer = true;
    return;
  }
  destroyed_while_handling_ = outer;
  PostHandleEvent(event);
  for (NativeEventHook* hook : hooks)
    if (IsHooked(hook))
      hook->PostHandleNativeEvent(event);
}

void NativeWidgetGtk::DispatchNativeEvent(const NativeEvent& event) {
  WithHooks(event, [] {});
}

void NativeWidgetGtk::DispatchNativeEventToAll(const NativeEvent& event) {
  GList* toplevels = gtk_window_list_toplevels();
  std::vector<Widget*> widgets;
  for (GList* l = toplevels; l; l = l->next)
    if (Widget* widget = Widget::GetWidgetForNativeWindow(GTK_WINDOW(l->data)))
      widgets.push_back(widget);
  g_list_free(toplevels);
  for (Widget* widget : widgets)
    widget->native_widget()->DispatchNativeEvent(event);
}

// Modality ----------------------------------------------------------------------

void NativeWidgetGtk::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  if (!enabled_)
    EndMousePress();
  NativeEvent event(NativeEvent::kEnableChanged);
  event.enabled = enabled;
  WithHooks(event, [] {});
}

void NativeWidgetGtk::EndMousePress() {
  if (has_capture_)
    ReleaseCapture();
  // The press's release goes to the modal window or is swallowed here; a
  // view still holding the mouse would take the next click on this window
  // as part of that old press, and the click would do nothing.
  mouse_pressed_in_views_ = false;
  delegate_->OnMouseCaptureLost();
}

std::vector<GtkWindow*> NativeWidgetGtk::GetOwnedWindows(GtkWindow* owner) {
  std::vector<GtkWindow*> owned;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    if (window != owner && gtk_window_get_transient_for(window) == owner)
      owned.push_back(window);
  }
  g_list_free(toplevels);
  return owned;
}

GtkWindow* NativeWidgetGtk::GetModalChild(GtkWindow* window) {
  GtkWindow* found = nullptr;
  // Each match becomes the owner searched next; the last one wins. A depth
  // cap guards against owner cycles.
  for (int depth = 0; window && depth < 32; ++depth) {
    GtkWindow* next = nullptr;
    for (GtkWindow* child : GetOwnedWindows(window)) {
      if (IsModalWindow(child)) {
        next = child;
        break;
      }
    }
    if (!next)
      break;
    found = window = next;
  }
  return found;
}

void NativeWidgetGtk::OnBlockedClick(const GdkEventButton* event) {
  NativeEvent blocked(NativeEvent::kBlockedClick);
  blocked.gdk_event = reinterpret_cast<const GdkEvent*>(event);
  blocked.flags = ui::EventFlagFromGdkButton(event->button);
  blocked.location = gfx::Point(static_cast<int>(event->x_root), static_cast<int>(event->y_root));
  WithHooks(blocked, [this] {
    GtkWindow* child = GetModalChild(window_);
    if (!child)
      return;
    if (Widget* widget = Widget::GetWidgetForNativeWindow(child)) {
      widget->Activate();
      widget->FlashFrame(true);
    } else {
      gtk_window_present(child);
      gtk_window_set_urgency_hint(child, TRUE);
    }
    gdk_display_beep(gtk_widget_get_display(GTK_WIDGET(window_)));
  });
}

// The native window ---------------------------------------------------------------

bool NativeWidgetGtk::IsCompositingActive() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen && gdk_screen_is_composited(screen);
}

void NativeWidgetGtk::SetWindowClass(const Widget::InitParams& params) {
  // The kind stands in for the window style a class is registered with.
  int style = (static_cast<int>(params.type) << 1) |
              (params.opacity == Widget::InitParams::TRANSLUCENT_WINDOW ? 1 : 0);
  std::string name = WindowClassRegistrar::GetInstance()->RetrieveClassName(style, nullptr);
  // Still the way to set WM_CLASS before the window is realized.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(window_, name.c_str(), WindowClassRegistrar::kWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void NativeWidgetGtk::InitNativeWidget(const Widget::InitParams& params) {
  type_ = params.type;
  accept_events_ = params.accept_events;
  window_ = GTK_WINDOW(g_object_new(views_window_get_type(), "type",
                                    IsPopupType(type_) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL, nullptr));
  g_object_set_data(G_OBJECT(window_), kWidgetKey, delegate_);
  SetWindowClass(params);
  gtk_window_set_decorated(window_, FALSE);
  GtkWidget* window = GTK_WIDGET(window_);
  GdkScreen* screen = gtk_widget_get_screen(window);

  translucent_ = params.opacity == Widget::InitParams::TRANSLUCENT_WINDOW;
  if (translucent_) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(window, rgba);
    else
      translucent_ = false;
  }
  gtk_widget_set_app_paintable(window, TRUE);
  if (type_ == Widget::InitParams::TYPE_PANEL) {
    gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_UTILITY);
    SetAlwaysOnTop(true);
  }
  if (params.keep_on_top)
    SetAlwaysOnTop(true);
  if (params.skip_taskbar || type_ == Widget::InitParams::TYPE_PANEL) {
    gtk_window_set_skip_taskbar_hint(window_, TRUE);
    gtk_window_set_skip_pager_hint(window_, TRUE);
  }
  if (!params.can_activate)
    gtk_window_set_accept_focus(window_, FALSE);
  if (params.parent) {
    GtkWidget* owner = gtk_widget_get_toplevel(params.parent);
    if (GTK_IS_WINDOW(owner))
      gtk_window_set_transient_for(window_, GTK_WINDOW(owner));
  }

  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  drawing_area_ = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(overlay_), drawing_area_);
  gtk_widget_set_can_focus(drawing_area_, TRUE);
  gtk_widget_add_events(window, kMouseEvents);
  gtk_widget_add_events(drawing_area_,
                        kMouseEvents | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK | GDK_SCROLL_MASK |
                            GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_widget_set_has_tooltip(drawing_area_, TRUE);

  g_signal_connect(drawing_area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(drawing_area_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(drawing_area_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(drawing_area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(drawing_area_, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(drawing_area_, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(drawing_area_, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
  g_signal_connect(drawing_area_, "query-tooltip", G_CALLBACK(OnQueryTooltip), this);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(OnChildPosition), this);
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event"})
    g_signal_connect(window_, signal, G_CALLBACK(OnWindowMouse), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_, "map", G_CALLBACK(OnMap), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(OnMapEvent), this);
  g_signal_connect(window_, "unmap", G_CALLBACK(OnUnmap), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  composited_handler_ =
      g_signal_connect(screen, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
  WatchScreen(screen);

  if (delegate_->GetFocusManager())
    delegate_->GetFocusManager()->AddFocusChangeListener(this);
  gtk_widget_show_all(overlay_);
  gtk_widget_realize(window);
  ApplyInputShape();
  ResetAlphaShape();
}

void NativeWidgetGtk::SetDecorated(bool decorated) {
  gtk_window_set_decorated(window_, decorated);
}

void NativeWidgetGtk::ApplyInputShape() {
  if (accept_events_)
    return;
  // An empty input shape lets every click through to the window below.
  cairo_region_t* empty = cairo_region_create();
  gtk_widget_input_shape_combine_region(GTK_WIDGET(window_), empty);
  // The views' own child window takes the pointer too unless it is shaped.
  if (GdkWindow* views_window = drawing_area_ ? gtk_widget_get_window(drawing_area_) : nullptr)
    gdk_window_input_shape_combine_region(views_window, empty, 0, 0);
  cairo_region_destroy(empty);
}

bool NativeWidgetGtk::UsesAlphaShape() const {
  return translucent_ && !IsCompositingActive();
}

void NativeWidgetGtk::ResetAlphaShape() {
  if (alpha_shape_) {
    cairo_region_destroy(alpha_shape_);
    alpha_shape_ = nullptr;
  }
  if (!window_ || !translucent_)
    return;
  GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!UsesAlphaShape()) {
    SetBoundingShape(top, nullptr);
    return;
  }
  alpha_shape_ = cairo_region_create();
  SetBoundingShape(top, alpha_shape_);
}

void NativeWidgetGtk::PaintShaped(cairo_t* cr) {
  GdkRectangle area;
  if (!gdk_cairo_get_clip_rectangle(cr, &area))
    return;
  const gfx::Rect clip(area.x, area.y, area.width, area.height);
  // The views paint into an image of their own, where their alpha can be
  // read back, and the image then goes to the window as it is.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, clip.width(), clip.height());
  cairo_surface_set_device_offset(image, -clip.x(), -clip.y());
  cairo_t* image_cr = cairo_create(image);
  {
    gfx::Canvas canvas(image_cr, 1.0f);
    delegate_->OnNativeWidgetPaint(&canvas);
  }
  cairo_destroy(image_cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  UpdateAlphaShape(image, clip);
  cairo_surface_destroy(image);
}

void NativeWidgetGtk::UpdateAlphaShape(cairo_surface_t* painted, const gfx::Rect& clip) {
  cairo_region_t* shape = alpha_shape_ ? cairo_region_copy(alpha_shape_) : cairo_region_create();
  const cairo_rectangle_int_t clip_rect = {clip.x(), clip.y(), clip.width(), clip.height()};
  cairo_region_subtract_rectangle(shape, &clip_rect);
  cairo_region_t* kept =
      CreateRegionFromAlpha(painted, accept_events_ ? kInputShapeAlphaThreshold : kShapeAlphaThreshold);
  cairo_region_translate(kept, clip.x(), clip.y());
  cairo_region_union(shape, kept);
  cairo_region_destroy(kept);
  // Hosted widgets paint their own windows, which the shape must not cut.
  GList* children = overlay_ ? gtk_container_get_children(GTK_CONTAINER(overlay_)) : nullptr;
  for (GList* child = children; child; child = child->next) {
    auto* rect = static_cast<GdkRectangle*>(g_object_get_data(G_OBJECT(child->data), kHostedBoundsKey));
    if (rect && gtk_widget_get_visible(GTK_WIDGET(child->data)))
      cairo_region_union_rectangle(shape, rect);
  }
  g_list_free(children);
  GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(window_));
  const cairo_rectangle_int_t window_rect = {0, 0, gdk_window_get_width(top), gdk_window_get_height(top)};
  cairo_region_intersect_rectangle(shape, &window_rect);
  if (alpha_shape_ && cairo_region_equal(shape, alpha_shape_)) {
    cairo_region_destroy(shape);
    return;
  }
  if (alpha_shape_)
    cairo_region_destroy(alpha_shape_);
  alpha_shape_ = shape;
  SetBoundingShape(top, alpha_shape_);
}

gfx::Rect NativeWidgetGtk::GetWindowBoundsInScreen() const {
  return bounds_;
}

void NativeWidgetGtk::SetBounds(const gfx::Rect& bounds) {
  gfx::Rect old = bounds_;
  bounds_ = bounds;
  if (!window_)
    return;
  gtk_window_move(window_, bounds.x(), bounds.y());
  gtk_window_resize(window_, std::max(1, bounds.width()), std::max(1, bounds.height()));
  // GTK would ask the window system for the new size only at its next
  // frame, and a click on the part the window grows by would miss the
  // window until then. Ask now; events there reach the views through the
  // window itself until GTK has laid the contents out (OnWindowMouse).
  if (old.size() != bounds.size() && gtk_widget_get_visible(GTK_WIDGET(window_))) {
    gtk_container_check_resize(GTK_CONTAINER(window_));
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window_)));
  }
  // The window system confirms these bounds later, when they no longer
  // look like a change: tell the widget (and whoever follows it) now.
  if (old.size() != bounds.size())
    delegate_->OnNativeWidgetSizeChanged(bounds.size());
  if (old.origin() != bounds.origin()) {
    NativeEvent moved(NativeEvent::kMove);
    moved.location = bounds.origin();
    WithHooks(moved, [this] { delegate_->OnNativeWidgetMove(); });
  }
}

void NativeWidgetGtk::UpdateMinimumSize() {
  NonClientView* non_client = delegate_->non_client_view();
  if (!window_ || !non_client || !delegate_->widget_delegate() || !delegate_->widget_delegate()->CanResize())
    return;
  gfx::Size size = non_client->GetMinimumSize();
  // A window larger than its screen could never be placed whole on it.
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetDisplayMatching(bounds_).work_area();
  if (!work_area.IsEmpty())
    size.SetToMin(work_area.size());
  if (size == minimum_size_)
    return;
  minimum_size_ = size;
  GdkGeometry geometry = {};
  geometry.min_width = std::max(1, size.width());
  geometry.min_height = std::max(1, size.height());
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void NativeWidgetGtk::SetShape(const gfx::Path* shape) {
  if (!window_)
    return;
  if (!shape) {
    gtk_widget_shape_combine_region(GTK_WIDGET(window_), nullptr);
    return;
  }
  cairo_region_t* region = shape->CreateNativeRegion();
  gtk_widget_shape_combine_region(GTK_WIDGET(window_), region);
  cairo_region_destroy(region);
}

void NativeWidgetGtk::PlaceHostedWidget(GtkWidget* child, const gfx::Rect& bounds,
                                        bool visible) {
  if (!overlay_)
    return;
  auto* rect = static_cast<GdkRectangle*>(g_object_get_data(G_OBJECT(child), kHostedBoundsKey));
  if (!rect) {
    rect = g_new0(GdkRectangle, 1);
    g_object_set_data_full(G_OBJECT(child), kHostedBoundsKey, rect, g_free);
    // "event" comes before the child's own handlers of each kind.
    g_signal_connect(child, "event", G_CALLBACK(&NativeWidgetGtk::OnHostedEvent), nullptr);
  }
  *rect = GdkRectangle{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
  if (gtk_widget_get_parent(child) != overlay_)
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), child);
  gtk_widget_set_visible(child, visible && !bounds.IsEmpty());
  gtk_widget_queue_resize(child);
}

gboolean NativeWidgetGtk::OnHostedEvent(GtkWidget* child, GdkEvent* event, gpointer) {
  // The window the child is in now: hosted widgets can move between windows.
  Widget* widget = Widget::GetWidgetForNativeView(child);
  NativeWidgetGtk* self = widget ? widget->native_widget() : nullptr;
  if (!self || self->enabled_)
    return FALSE;
  switch (event->type) {
    case GDK_BUTTON_PRESS:
      self->OnBlockedClick(&event->button);
      return TRUE;
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
      return TRUE;
    default:
      // A release still ends what a press began before the window was
      // disabled.
      return FALSE;
  }
}

void NativeWidgetGtk::RemoveHostedWidget(GtkWidget* child) {
  if (overlay_ && gtk_widget_get_parent(child) == overlay_)
    gtk_container_remove(GTK_CONTAINER(overlay_), child);
}

void NativeWidgetGtk::Show(bool activate) {
  if (!window_)
    return;
  gtk_window_set_focus_on_map(window_, activate);
  gtk_widget_show(GTK_WIDGET(window_));
  if (activate)
    gtk_window_present(window_);
}

void NativeWidgetGtk::Hide() {
  if (window_)
    gtk_widget_hide(GTK_WIDGET(window_));
}

bool NativeWidgetGtk::IsVisible() const {
  return window_ && gtk_widget_get_visible(GTK_WIDGET(window_));
}

void NativeWidgetGtk::Activate() {
  if (!window_)
    return;
  gtk_window_present(window_);
  DispatchNativeEvent(NativeEvent(NativeEvent::kStackingChanged));
}

void NativeWidgetGtk::Deactivate() {
  if (GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr)
    gdk_window_lower(gdk);
}

bool NativeWidgetGtk::IsActive() const {
  return window_ && gtk_window_is_active(window_);
}

void NativeWidgetGtk::SetAlwaysOnTop(bool on_top) {
  always_on_top_ = on_top;
  if (window_)
    gtk_window_set_keep_above(window_, on_top);
}

void NativeWidgetGtk::Maximize() {
  if (window_)
    gtk_window_maximize(window_);
}

void NativeWidgetGtk::Minimize() {
  if (window_)
    gtk_window_iconify(window_);
}

void NativeWidgetGtk::Restore() {
  if (!window_)
    return;
  gtk_window_deiconify(window_);
  gtk_window_unmaximize(window_);
  gtk_window_unfullscreen(window_);
}

bool NativeWidgetGtk::IsMaximized() const {
  return window_state_ & GDK_WINDOW_STATE_MAXIMIZED;
}

bool NativeWidgetGtk::IsMinimized() const {
  return window_state_ & GDK_WINDOW_STATE_ICONIFIED;
}

void NativeWidgetGtk::SetFullscreen(bool fullscreen) {
  if (!window_)
    return;
  if (fullscreen)
    gtk_window_fullscreen(window_);
  else
    gtk_window_unfullscreen(window_);
}

bool NativeWidgetGtk::IsFullscreen() const {
  return window_state_ & GDK_WINDOW_STATE_FULLSCREEN;
}

void NativeWidgetGtk::SetOpacity(unsigned char opacity) {
  if (window_)
    gtk_widget_set_opacity(GTK_WIDGET(window_), opacity / 255.0);
}

void NativeWidgetGtk::FlashFrame(bool flash) {
  if (window_)
    gtk_window_set_urgency_hint(window_, flash);
}

void NativeWidgetGtk::StackAtTop() {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  if (!gdk)
    return;
  gdk_window_raise(gdk);
  DispatchNativeEvent(NativeEvent(NativeEvent::kStackingChanged));
}

void NativeWidgetGtk::StackAbove(GtkWindow* other) {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  GdkWindow* sibling = other ? gtk_widget_get_window(GTK_WIDGET(other)) : nullptr;
  if (!gdk || !sibling)
    return;
  // A window manager keeps a window above the one it is transient for; asked
  // to restack it there, some raise it over every other window instead.
  if (gtk_window_get_transient_for(window_) == other && GDK_IS_X11_WINDOW(gdk) &&
      std::string(gdk_x11_screen_get_window_manager_name(gdk_window_get_screen(gdk))) != "unknown")
    return;
  gdk_window_restack(gdk, sibling, TRUE);
}

void NativeWidgetGtk::StackBelow(GtkWindow* other) {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  GdkWindow* sibling = other ? gtk_widget_get_window(GTK_WIDGET(other)) : nullptr;
  if (!gdk || !sibling || !GDK_IS_X11_WINDOW(gdk))
    return;
  if (gdk_window_get_window_type(gdk) != GDK_WINDOW_TEMP) {
    gdk_window_restack(gdk, sibling, FALSE);
    return;
  }
  // No window manager stacks a popup: it goes straight below the other
  // window's frame, its sibling among the root's children. The window
  // manager may take that frame down at any moment (the other window
  // closing, or being unframed), so the walk up to it is trapped as well
  // as the restack: a window gone on the way only leaves the popup where
  // it is.
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  GdkDisplay* gdk_display = gdk_window_get_display(gdk);
  gdk_x11_display_error_trap_push(gdk_display);
  XWindowChanges changes = {};
  changes.sibling = RootChildOf(display, GDK_WINDOW_XID(sibling));
  changes.stack_mode = Below;
  if (changes.sibling)
    XConfigureWindow(display, GDK_WINDOW_XID(gdk), CWSibling | CWStackMode, &changes);
  // The restack's error comes back later; once the trap is popped GDK hands
  // it to whatever handler stood before, which the engine's graphics replace
  // with one that logs it. Settled here, it stays ignored.
  XSync(display, False);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

void NativeWidgetGtk::SetTitle(const base::string16& title) {
  if (window_)
    gtk_window_set_title(window_, base::UTF16ToUTF8(title).c_str());
}

void NativeWidgetGtk::SchedulePaintInRect(const gfx::Rect& rect) {
  if (drawing_area_)
    gtk_widget_queue_draw_area(drawing_area_, rect.x(), rect.y(), rect.width(), rect.height());
}

void NativeWidgetGtk::SetCursor(gfx::NativeCursor cursor) {
  if (cursor == cursor_ || !drawing_area_)
    return;
  GdkWindow* gdk = gtk_widget_get_window(drawing_area_);
  if (!gdk)
    return;
  cursor_ = cursor;
  const char* name = ui::GetCursorName(cursor);
  GdkCursor* gdk_cursor =
      name ? gdk_cursor_new_from_name(gdk_window_get_display(gdk), name) : nullptr;
  gdk_window_set_cursor(gdk, gdk_cursor);
  if (gdk_cursor)
    g_object_unref(gdk_cursor);
}

void NativeWidgetGtk::SetCapture() {
  GdkWindow* gdk = drawing_area_ ? gtk_widget_get_window(drawing_area_) : nullptr;
  if (!gdk || has_capture_)
    return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  has_capture_ = gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                               nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

void NativeWidgetGtk::ReleaseCapture() {
  if (!has_capture_ || !drawing_area_)
    return;
  has_capture_ = false;
  gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(drawing_area_)));
}

void NativeWidgetGtk::CloseNow() {
  if (!window_)
    return;
  ReleaseFocusBeforeDestroy();
  gtk_widget_destroy(GTK_WIDGET(window_));
}

void NativeWidgetGtk::ReleaseFocusBeforeDestroy() {
  // GTK drops the window's focus while disposing it, and the focus-out of a
  // hosted edit lets views move the focus again; a widget focused then is
  // left behind as the disposed window's focus and touched after it is
  // freed. Give up the focus while everything still lives, and take no new
  // one from here on.
  closing_ = true;
  if (delegate_->GetFocusManager())
    delegate_->GetFocusManager()->ClearFocus();
  if (window_)
    gtk_window_set_focus(window_, nullptr);
}

void NativeWidgetGtk::FocusViews() {
  if (closing_)
    return;
  if (drawing_area_ && window_ && gtk_window_get_focus(window_) != drawing_area_)
    gtk_widget_grab_focus(drawing_area_);
}

void NativeWidgetGtk::OnDidChangeFocus(View* focused_before, View* focused_now) {
  // Hosted native widgets (and the controls built on them) take GTK focus
  // themselves. Otherwise the views keep it, also when no view has the
  // focus: a hosted edit left with it would take the keys the views do not
  // send it.
  if (!dynamic_cast<NativeViewHost*>(focused_now))
    FocusViews();
}

// GTK signals ---------------------------------------------------------------------

gboolean NativeWidgetGtk::OnDraw(GtkWidget*, cairo_t* cr, NativeWidgetGtk* self) {
  if (self->UsesAlphaShape()) {
    self->PaintShaped(cr);
    return TRUE;
  }
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (self->translucent_)
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  else
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
  gfx::Canvas canvas(cr, 1.0f);
  self->delegate_->OnNativeWidgetPaint(&canvas);
  return TRUE;
}

bool NativeWidgetGtk::HandleNonClientPress(const GdkEventButton* event, const gfx::Point& point) {
  if (!delegate_->non_client_view())
    return false;
  int component = delegate_->GetNonClientComponent(point);
  int root_x = static_cast<int>(event->x_root), root_y = static_cast<int>(event->y_root);
  if (component == HTCAPTION) {
    int clicks = click_counter_.OnPress(ui::EF_LEFT_MOUSE_BUTTON, point, event->time);
    if (clicks == 2 && delegate_->widget_delegate()->CanMaximize()) {
      IsMaximized() ? Restore() : Maximize();
      return true;
    }
    gtk_window_begin_move_drag(window_, event->button, root_x, root_y, event->time);
    return true;
  }
  GdkWindowEdge edge;
  if (EdgeForComponent(component, &edge) && delegate_->widget_delegate()->CanResize()) {
    gtk_window_begin_resize_drag(window_, edge, event->button, root_x, root_y, event->time);
    return true;
  }
  return false;
}

void NativeWidgetGtk::UpdateNonClientCursor(const gfx::Point& point) {
  if (!delegate_->non_client_view() || !delegate_->widget_delegate()->CanResize())
    return;
  gfx::NativeCursor cursor = CursorForComponent(delegate_->GetNonClientComponent(point));
  if (cursor != gfx::kNullCursor)
    SetCursor(cursor);
}

gboolean NativeWidgetGtk::OnButtonPress(GtkWidget*, GdkEventButton* event,
                                        NativeWidgetGtk* self) {
  if (!self->enabled_) {
    self->OnBlockedClick(event);
    return TRUE;
  }
  // Repeated clicks are counted here, not by GDK's 2BUTTON events.
  if (event->type != GDK_BUTTON_PRESS)
    return TRUE;
  if (gtk_window_get_accept_focus(self->window_))
    self->FocusViews();
  gfx::Point point(static_cast<int>(event->x), static_cast<int>(event->y));
  if (event->button == 1 && self->HandleNonClientPress(event, point))
    return TRUE;
  ui::MouseEvent mouse = ui::MouseEventFromGdkButton(event);
  mouse.SetClickCount(self->click_counter_.OnPress(mouse.changed_button_flags(), point,
                                                  event->time));
  self->mouse_pressed_in_views_ = false;
  if (self->OfferMouseEvent(NativeEvent::kMousePressed, mouse, event->x_root, event->y_root))
    return TRUE;
  self->mouse_pressed_in_views_ = self->delegate_->OnMousePressed(mouse);
  return TRUE;
}

gboolean NativeWidgetGtk::OnButtonRelease(GtkWidget*, GdkEventButton* event,
                                          NativeWidgetGtk* self) {
  if (!self->enabled_)
    return TRUE;
  ui::MouseEvent mouse = ui::MouseEventFromGdkButton(event);
  self->mouse_pressed_in_views_ = false;
  if (self->OfferMouseEvent(NativeEvent::kMouseReleased, mouse, event->x_root, event->y_root))
    return TRUE;
  self->delegate_->OnMouseReleased(mouse);
  return TRUE;
}

gboolean NativeWidgetGtk::OnWindowMouse(GtkWidget* widget, GdkEvent* event, NativeWidgetGtk* self) {
  // Events of hosted widgets bubble up here too: those are theirs.
  if (event->any.window != gtk_widget_get_window(widget))
    return FALSE;
  // The drawing area lies at the window's origin: the coordinates are the
  // views' own.
  switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
      return OnButtonPress(widget, &event->button, self);
    case GDK_BUTTON_RELEASE:
      return OnButtonRelease(widget, &event->button, self);
    case GDK_MOTION_NOTIFY:
      return OnMotion(widget, &event->motion, self);
    default:
      return FALSE;
  }
}

gboolean NativeWidgetGtk::OnMotion(GtkWidget*, GdkEventMotion* event, NativeWidgetGtk* self) {
  if (!self->enabled_)
    return TRUE;
  ui::MouseEvent mouse = ui::MouseEventFromGdkMotion(event);
  if (mouse.type() == ui::ET_MOUSE_DRAGGED) {
    if (!self->OfferMouseEvent(NativeEvent::kMouseDragged, mouse, event->x_root, event->y_root))
      self->delegate_->OnMouseDragged(mouse);
    return TRUE;
  }
  if (self->OfferMouseEvent(NativeEvent::kMouseMoved, mouse, event->x_root, event->y_root))
    return TRUE;
  self->delegate_->OnMouseMoved(mouse);
  self->UpdateNonClientCursor(mouse.location());
  return TRUE;
}

gboolean NativeWidgetGtk::OnLeave(GtkWidget*, GdkEventCrossing* event, NativeWidgetGtk* self) {
  // Grabs and moves into our own child windows are not the mouse leaving.
  if (event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR)
    return FALSE;
  ui::MouseEvent mouse = ui::MouseEventFromGdkCrossing(event);
  if (!self->OfferMouseEvent(NativeEvent::kMouseExited, mouse, event->x_root, event->y_root))
    self->delegate_->OnMouseExited(mouse);
  return FALSE;
}

gboolean NativeWidgetGtk::OnScroll(GtkWidget*, GdkEventScroll* event, NativeWidgetGtk* self) {
  if (!self->enabled_)
    return TRUE;
  if (std::unique_ptr<ui::MouseWheelEvent> wheel = ui::MouseWheelEventFromGdkScroll(event))
    self->delegate_->OnMouseWheel(*wheel);
  return TRUE;
}

gboolean NativeWidgetGtk::OnKey(GtkWidget*, GdkEventKey* event, NativeWidgetGtk* self) {
  bool press = event->type == GDK_KEY_PRESS;
  NativeEvent native(press ? NativeEvent::kKeyPressed : NativeEvent::kKeyReleased);
  native.gdk_event = reinterpret_cast<const GdkEvent*>(event);
  native.key_code = ui::KeyboardCodeFromGdkKeyval(event->keyval);
  native.flags = ui::EventFlagsFromGdkState(event->state);
  bool consumed = true;
  self->WithHooks(native, [self, event, &consumed] {
    if (!self->enabled_)
      return;
    ui::KeyEvent key = ui::KeyEventFromGdkKey(event);
    GtkWidget* focus = gtk_window_get_focus(self->window_);
    if (focus && focus != self->drawing_area_) {
      // A hosted native widget has the keyboard: the focus manager still
      // sees Tab and accelerators, GTK delivers the rest to the widget.
      FocusManager* focus_manager = self->delegate_->GetFocusManager();
      consumed = focus_manager && !focus_manager->OnKeyEvent(key);
      return;
    }
    self->delegate_->OnKeyEvent(&key);
  });
  return consumed;
}

gboolean NativeWidgetGtk::OnConfigure(GtkWidget*, GdkEventConfigure* event,
                                      NativeWidgetGtk* self) {
  // Until the window system has mapped the window, the place GTK reads is
  // wherever a window manager's frame stands on its way to the place asked
  // for (often the screen's corner): the widget keeps the place it asked
  // for, and the map takes the one the window reached.
  self->TakeBoundsOfWindow(gfx::Size(event->width, event->height), self->placed_);
  return FALSE;
}

gboolean NativeWidgetGtk::OnMapEvent(GtkWidget* widget, GdkEventAny*, NativeWidgetGtk* self) {
  // A window manager maps the window once its frame stands where it placed
  // it. A configure event read while the frame was still on its way can
  // have left an origin the window never shows at, and moving the frame
  // sends the window no event of its own.
  GdkWindow* window = gtk_widget_get_window(widget);
  self->placed_ = true;
  self->TakeBoundsOfWindow(gfx::Size(gdk_window_get_width(window), gdk_window_get_height(window)), true);
  // A window manager copies the window's input shape to its frame when it
  // hears the shape change; one set before it took the window over would
  // leave the frame taking the clicks meant for the windows below.
  self->ApplyInputShape();
  return FALSE;
}

void NativeWidgetGtk::TakeBoundsOfWindow(const gfx::Size& size, bool take_origin) {
  gfx::Point origin = bounds_.origin();
  if (take_origin) {
    int x = 0, y = 0;
    gtk_window_get_position(window_, &x, &y);
    origin.SetPoint(x, y);
  }
  gfx::Rect bounds(origin, size);
  gfx::Rect old = bounds_;
  bounds_ = bounds;
  if (old.size() != bounds.size())
    delegate_->OnNativeWidgetSizeChanged(bounds.size());
  if (old.origin() != bounds.origin()) {
    NativeEvent moved(NativeEvent::kMove);
    moved.location = bounds.origin();
    WithHooks(moved, [this] { delegate_->OnNativeWidgetMove(); });
  }
}

gboolean NativeWidgetGtk::OnDelete(GtkWidget*, GdkEventAny* event, NativeWidgetGtk* self) {
  NativeEvent close(NativeEvent::kCloseRequest);
  close.gdk_event = reinterpret_cast<const GdkEvent*>(event);
  // The window goes only through the widget's Close, which asks the frame.
  self->WithHooks(close, [self] { self->delegate_->Close(); });
  return TRUE;
}

void NativeWidgetGtk::UpdateStateEvent(unsigned changed, unsigned new_state) {
  window_state_ = new_state;
  if (changed & GDK_WINDOW_STATE_ICONIFIED) {
    WithHooks(NativeEvent((new_state & GDK_WINDOW_STATE_ICONIFIED) ? NativeEvent::kMinimize
                                                                    : NativeEvent::kRestore),
              [] {});
  }
  if (changed & GDK_WINDOW_STATE_MAXIMIZED) {
    WithHooks(NativeEvent((new_state & GDK_WINDOW_STATE_MAXIMIZED) ? NativeEvent::kMaximize
                                                                    : NativeEvent::kRestore),
              [] {});
  }
  if (changed & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
    delegate_->OnNativeWidgetWindowStateChanged();
}

gboolean NativeWidgetGtk::OnWindowState(GtkWidget*, GdkEventWindowState* event,
                                        NativeWidgetGtk* self) {
  self->UpdateStateEvent(event->changed_mask, event->new_window_state);
  return FALSE;
}

gboolean NativeWidgetGtk::OnGrabBroken(GtkWidget*, GdkEventAny*, NativeWidgetGtk* self) {
  self->has_capture_ = false;
  self->mouse_pressed_in_views_ = false;
  self->delegate_->OnMouseCaptureLost();
  return FALSE;
}

gboolean NativeWidgetGtk::OnQueryTooltip(GtkWidget*, int x, int y, gboolean keyboard,
                                         GtkTooltip* tooltip, NativeWidgetGtk* self) {
  base::string16 text;
  if (keyboard || !self->delegate_->GetTooltipTextAt(gfx::Point(x, y), &text))
    return FALSE;
  gtk_tooltip_set_text(tooltip, base::UTF16ToUTF8(text).c_str());
  return TRUE;
}

gboolean NativeWidgetGtk::OnChildPosition(GtkWidget*, GtkWidget* child, void* allocation,
                                          NativeWidgetGtk*) {
  auto* rect = static_cast<GdkRectangle*>(g_object_get_data(G_OBJECT(child), kHostedBoundsKey));
  if (!rect)
    return FALSE;
  *static_cast<GdkRectangle*>(allocation) = *rect;
  return TRUE;
}

void NativeWidgetGtk::OnMap(GtkWidget*, NativeWidgetGtk* self) {
  self->placed_ = false;
  self->ApplyInputShape();
  self->WithHooks(NativeEvent(NativeEvent::kShown),
                  [self] { self->delegate_->OnNativeWidgetVisibilityChanged(true); });
}

void NativeWidgetGtk::OnUnmap(GtkWidget*, NativeWidgetGtk* self) {
  self->WithHooks(NativeEvent(NativeEvent::kHidden),
                  [self] { self->delegate_->OnNativeWidgetVisibilityChanged(false); });
}

void NativeWidgetGtk::OnActiveChanged(GtkWindow* window, GParamSpec*, NativeWidgetGtk* self) {
  bool active = gtk_window_is_active(window);
  self->WithHooks(NativeEvent(active ? NativeEvent::kActivate : NativeEvent::kDeactivate),
                  [self, active] { self->delegate_->OnNativeWidgetActivationChanged(active); });
}

void NativeWidgetGtk::OnDestroy(GtkWidget*, NativeWidgetGtk* self) {
  self->WithHooks(NativeEvent(NativeEvent::kDestroy), [] {});
  self->hooks_.clear();
  Widget* widget = self->delegate_;
  g_signal_handlers_disconnect_by_data(self->window_, self);
  g_object_set_data(G_OBJECT(self->window_), kWidgetKey, nullptr);
  self->window_ = nullptr;
  self->overlay_ = nullptr;
  self->drawing_area_ = nullptr;
  widget->OnNativeWidgetDestroying();
  // May delete the widget and this native widget.
  widget->OnNativeWidgetDestroyed();
}

void NativeWidgetGtk::OnCompositedChanged(void*, NativeWidgetGtk* self) {
  // Translucent windows switch between blending and being cut to what they
  // paint.
  if (self->translucent_) {
    self->ResetAlphaShape();
    self->SchedulePaintInRect(gfx::Rect(self->bounds_.size()));
  }
  self->DispatchNativeEvent(NativeEvent(NativeEvent::kCompositingChanged));
}

}  // namespace views
