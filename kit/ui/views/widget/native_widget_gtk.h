#ifndef UI_VIEWS_WIDGET_NATIVE_WIDGET_GTK_H_
#define UI_VIEWS_WIDGET_NATIVE_WIDGET_GTK_H_

#include <glib.h>

#include <memory>
#include <vector>

#include "base/strings/string16.h"

#include "ui/base/events/click_counter.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/rect.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/native_event.h"
#include "ui/views/widget/widget.h"

typedef struct _GdkEventAny GdkEventAny;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventConfigure GdkEventConfigure;
typedef struct _GdkEventCrossing GdkEventCrossing;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GdkEventMotion GdkEventMotion;
typedef struct _GdkEventScroll GdkEventScroll;
typedef struct _GdkEventWindowState GdkEventWindowState;
typedef struct _GtkTooltip GtkTooltip;
typedef struct _cairo cairo_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GParamSpec GParamSpec;

namespace views {

// Watches the events of one window from outside its native widget, the way
// a window procedure is subclassed: hooks run before the native widget's
// own PreHandleEvent, the most recently added first, and any of them may
// take the event. Not owned by the window; remove it before it goes.
class NativeEventHook {
 public:
  // True: the event is taken; later hooks and the kit do not see it.
  virtual bool PreHandleNativeEvent(const NativeEvent& event) = 0;
  virtual void PostHandleNativeEvent(const NativeEvent& event) {}

 protected:
  virtual ~NativeEventHook() = default;
};

// A widget's window on GTK: a GtkWindow holding a GtkFixed, in which a
// GtkDrawingArea (painted by the views) lies under any hosted native
// widgets. It turns GDK events into kit events, moves and resizes the
// window on the frame's caption and edge hit codes, and keeps the window's
// enabled state for modal children.
//
// Subclasses watch and steer the window through PreHandleEvent and
// PostHandleEvent (see NativeEvent), where the views were written against
// window messages.
//
// A disabled window takes no input, its hosted widgets included; a button
// press on it is reported as kBlockedClick and, unless PreHandleEvent takes
// it, makes the innermost modal child flash and the display beep.
//
// Use on the UI thread only.
class NativeWidgetGtk : public FocusChangeListener {
 public:
  explicit NativeWidgetGtk(Widget* delegate);
  NativeWidgetGtk(const NativeWidgetGtk&) = delete;
  NativeWidgetGtk& operator=(const NativeWidgetGtk&) = delete;
  ~NativeWidgetGtk() override;

  // Hooks -------------------------------------------------------------------
  // True stops the kit's own handling of the event.
  virtual bool PreHandleEvent(const NativeEvent& event);
  virtual void PostHandleEvent(const NativeEvent& event);
  // Insets of the client area inside the window; false for none.
  virtual bool GetClientAreaInsets(gfx::Insets* insets) const;
  // The window's frame changed (type or style): lays the frame out again.
  virtual void HandleFrameChanged();

  void AddEventHook(NativeEventHook* hook);
  void RemoveEventHook(NativeEventHook* hook);

  // Offers an event that comes from outside the window (a hotkey, the end
  // of the session) to this window's hooks.
  void DispatchNativeEvent(const NativeEvent& event);
  // The same for every window.
  static void DispatchNativeEventToAll(const NativeEvent& event);

  // Modality ----------------------------------------------------------------
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  // The windows transient for |owner| (GTK dialogs included).
  static std::vector<GtkWindow*> GetOwnedWindows(GtkWindow* owner);
  // The deepest modal window owned, directly or not, by |window|: a widget
  // whose delegate is modal, or a modal GTK window; null when none.
  static GtkWindow* GetModalChild(GtkWindow* window);

  // The native window -------------------------------------------------------
  void InitNativeWidget(const Widget::InitParams& params);
  // Whether the window system draws the frame (before the first Show).
  void SetDecorated(bool decorated);
  GtkWindow* window() const { return window_; }
  GtkWidget* drawing_area() const { return drawing_area_; }
  // Places |child| over the views at |bounds| (root coordinates); the
  // first call adds it to the window.
  void PlaceHostedWidget(GtkWidget* child, const gfx::Rect& bounds, bool visible);
  void RemoveHostedWidget(GtkWidget* child);
  Widget* GetWidget() { return delegate_; }
  bool IsTranslucent() const { return translucent_; }
  static bool IsCompositingActive();

  gfx::Rect GetWindowBoundsInScreen() const;
  void SetBounds(const gfx::Rect& bounds);
  // A resizable window's minimum follows its views (after each layout of
  // the root view): the window manager keeps the user from sizing it below
  // what they need.
  void UpdateMinimumSize();
  void SetShape(const gfx::Path* shape);
  void Show(bool activate);
  void Hide();
  bool IsVisible() const;
  void Activate();
  void Deactivate();
  bool IsActive() const;
  void SetAlwaysOnTop(bool on_top);
  bool IsAlwaysOnTop() const { return always_on_top_; }
  void Maximize();
  void Minimize();
  void Restore();
  bool IsMaximized() const;
  bool IsMinimized() const;
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  void SetOpacity(unsigned char opacity);
  void FlashFrame(bool flash);
  void StackAtTop();
  void StackAbove(GtkWindow* window);
  // Just below |window|, also when the window manager keeps it in a frame
  // of its own.
  void StackBelow(GtkWindow* window);
  void SetTitle(const base::string16& title);
  void SchedulePaintInRect(const gfx::Rect& rect);
  void SetCursor(gfx::NativeCursor cursor);
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return has_capture_; }
  // Destroys the GTK window (the widget hears OnNativeWidgetDestroying and
  // OnNativeWidgetDestroyed).
  void CloseNow();
  // True from the start of CloseNow() (or of GTK destroying the window):
  // nothing in the window takes the keyboard focus any more.
  bool IsClosing() const { return closing_; }
  // Gives the focus up while the window and its views still live; run by
  // CloseNow() and by the window's dispose, whoever destroys it.
  void ReleaseFocusBeforeDestroy();
  // Gives GTK keyboard focus to the views (away from hosted widgets).
  void FocusViews();

  // FocusChangeListener:
  void OnWillChangeFocus(View* focused_before, View* focused_now) override {}
  void OnDidChangeFocus(View* focused_before, View* focused_now) override;

 private:
  // Ends a mouse press the views took: the capture goes and the view that
  // had the mouse hears it lost it.
  void EndMousePress();
  // Runs the hooks around |handle| (which is skipped when PreHandleEvent
  // returns true).
  template <typename Handler>
  void WithHooks(const NativeEvent& event, Handler handle);
  // The hooks, then PreHandleEvent: true when one of them took the event.
  bool OfferToHooks(const NativeEvent& event);
  bool IsHooked(NativeEventHook* hook) const;
  bool OfferMouseEvent(NativeEvent::Type type, const ui::MouseEvent& mouse, double x_root,
                       double y_root);
  void OnBlockedClick(const GdkEventButton* event);
  // Names the window's WM_CLASS after its kind, before it is realized.
  void SetWindowClass(const Widget::InitParams& params);
  bool HandleNonClientPress(const GdkEventButton* event, const gfx::Point& point);
  void UpdateNonClientCursor(const gfx::Point& point);
  void ApplyInputShape();
  // Without a compositor nothing blends a translucent window with what lies
  // beneath it: the window is cut to the pixels it paints instead (see
  // kShapeAlphaThreshold), and shows nothing before it has painted. With a
  // compositor it keeps its whole rectangle.
  bool UsesAlphaShape() const;
  void ResetAlphaShape();
  void PaintShaped(cairo_t* cr);
  // |painted| holds what was just painted into |clip| (window coordinates).
  void UpdateAlphaShape(cairo_surface_t* painted, const gfx::Rect& clip);
  void UpdateStateEvent(unsigned changed, unsigned new_state);

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, NativeWidgetGtk* self);
  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, NativeWidgetGtk* self);
  static gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event,
                                  NativeWidgetGtk* self);
  // Mouse events on the window itself, outside the views' drawing area:
  // the part a resize added before GTK has laid the contents out anew.
  static gboolean OnWindowMouse(GtkWidget* widget, GdkEvent* event, NativeWidgetGtk* self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, NativeWidgetGtk* self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, NativeWidgetGtk* self);
  static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, NativeWidgetGtk* self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, NativeWidgetGtk* self);
  // Hosted widgets get the mouse before the window: while it is disabled
  // they get none either.
  static gboolean OnHostedEvent(GtkWidget* child, GdkEvent* event, gpointer);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event,
                              NativeWidgetGtk* self);
  static gboolean OnDelete(GtkWidget* widget, GdkEventAny* event, NativeWidgetGtk* self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event,
                                NativeWidgetGtk* self);
  static gboolean OnGrabBroken(GtkWidget* widget, GdkEventAny* event, NativeWidgetGtk* self);
  static gboolean OnQueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard,
                                 GtkTooltip* tooltip, NativeWidgetGtk* self);
  static void OnMap(GtkWidget* widget, NativeWidgetGtk* self);
  static gboolean OnMapEvent(GtkWidget* widget, GdkEventAny* event, NativeWidgetGtk* self);
  // Takes |size| and, when |take_origin|, the origin the window system reads.
  void TakeBoundsOfWindow(const gfx::Size& size, bool take_origin);
  static void OnUnmap(GtkWidget* widget, NativeWidgetGtk* self);
  static void OnActiveChanged(GtkWindow* window, GParamSpec* pspec, NativeWidgetGtk* self);
  static void OnDestroy(GtkWidget* widget, NativeWidgetGtk* self);
  static gboolean OnChildPosition(GtkWidget* overlay, GtkWidget* child, void* allocation,
                                  NativeWidgetGtk* self);
  static void OnCompositedChanged(void* screen, NativeWidgetGtk* self);

  Widget* delegate_;
  GtkWindow* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* drawing_area_ = nullptr;
  Widget::InitParams::Type type_ = Widget::InitParams::TYPE_WINDOW;
  bool translucent_ = false;
  bool accept_events_ = true;
  bool enabled_ = true;
  bool always_on_top_ = false;
  bool has_capture_ = false;
  bool closing_ = false;
  bool mouse_pressed_in_views_ = false;
  // Whether the window system has mapped the window since it was last
  // shown: only then is the place it reports the window's own.
  bool placed_ = false;
  gfx::Rect bounds_;
  unsigned window_state_ = 0;
  gfx::Size minimum_size_;
  gfx::NativeCursor cursor_ = gfx::kNullCursor;
  ui::ClickCounter click_counter_;
  gulong composited_handler_ = 0;
  // The bounding shape while UsesAlphaShape(); null when unshaped.
  cairo_region_t* alpha_shape_ = nullptr;
  std::vector<NativeEventHook*> hooks_;
  // Set while an event is handled: the destructor marks it, so that the
  // handling frames leave the deleted window alone.
  bool* destroyed_while_handling_ = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_NATIVE_WIDGET_GTK_H_
