#ifndef UI_VIEWS_WIDGET_WIDGET_H_
#define UI_VIEWS_WIDGET_WIDGET_H_

#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/strings/string16.h"
#include "ui/base/ui_base_types.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/rect.h"

namespace gfx {
class Canvas;
class Path;
}

namespace ui {
class KeyEvent;
class MouseEvent;
class MouseWheelEvent;
class ThemeProvider;
}

namespace views {

class ClientView;
class FocusManager;
class NativeWidgetGtk;
class NonClientView;
class View;
class WidgetDelegate;
class WidgetObserver;

namespace internal {
class RootView;
}

// A top-level window holding a tree of views: one GtkWindow per widget,
// painted with Cairo. Windows (TYPE_WINDOW) get a NonClientView with the
// delegate's frame view (or the window system's frame) around a ClientView
// with the contents; other types show the contents view directly.
//
// By default the native window owns the widget: the widget deletes itself
// when the window is destroyed (after Close(), or when the program ends).
// With WIDGET_OWNS_NATIVE_WIDGET the caller deletes the widget.
//
// Use on the UI thread only.
class Widget {
 public:
  enum FrameType {
    FRAME_TYPE_DEFAULT,
    FRAME_TYPE_FORCE_CUSTOM,
    FRAME_TYPE_FORCE_NATIVE,
  };

  struct InitParams {
    enum Type {
      TYPE_WINDOW = 0,
      // Keep-above with a utility hint.
      TYPE_PANEL = 1,
      TYPE_WINDOW_FRAMELESS = 2,
      TYPE_CONTROL = 3,
      // Override-redirect: no window manager, no taskbar entry.
      TYPE_POPUP = 4,
      TYPE_MENU = 5,
      TYPE_TOOLTIP = 6,
      TYPE_BUBBLE = 7,
    };
    enum WindowOpacity {
      INFER_OPACITY,
      OPAQUE_WINDOW,
      // An RGBA window; it blends only with a compositor.
      TRANSLUCENT_WINDOW,
    };
    enum Ownership {
      NATIVE_WIDGET_OWNS_WIDGET,
      WIDGET_OWNS_NATIVE_WIDGET,
    };

    InitParams() = default;
    explicit InitParams(Type type) : type(type) {}

    Type type = TYPE_WINDOW;
    WidgetDelegate* delegate = nullptr;
    bool child = false;
    WindowOpacity opacity = INFER_OPACITY;
    // False: clicks go through to what is under the window (empty input
    // shape).
    bool accept_events = true;
    bool can_activate = true;
    bool keep_on_top = false;
    Ownership ownership = NATIVE_WIDGET_OWNS_WIDGET;
    bool remove_standard_frame = false;
    bool skip_taskbar = false;
    ui::WindowShowState show_state = ui::SHOW_STATE_DEFAULT;
    // The owner window: the new window stays above it (transient) and a
    // modal window blocks it.
    gfx::NativeView parent = nullptr;
    // Replaces the default native widget (the widget takes ownership).
    NativeWidgetGtk* native_widget = nullptr;
    // Screen coordinates; empty for a size from the contents.
    gfx::Rect bounds;
    std::string wm_class_name;
    std::string wm_class_class;
  };

  Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  virtual ~Widget();

  static Widget* CreateWindowWithParent(WidgetDelegate* delegate, gfx::NativeView parent);
  static Widget* CreateWindowWithParentAndBounds(WidgetDelegate* delegate,
                                                 gfx::NativeView parent,
                                                 const gfx::Rect& bounds);
  static Widget* GetWidgetForNativeView(gfx::NativeView native_view);
  static Widget* GetWidgetForNativeWindow(gfx::NativeWindow native_window);
  // Closes every secondary top-level widget of the UI thread.
  static void CloseAllSecondaryWidgets();
  // The theme of widgets that have none of their own (not owned).
  static void SetDefaultThemeProvider(ui::ThemeProvider* provider);

  void Init(const InitParams& params);

  gfx::NativeView GetNativeView() const;
  gfx::NativeWindow GetNativeWindow() const;
  NativeWidgetGtk* native_widget() { return native_widget_.get(); }
  const NativeWidgetGtk* native_widget() const { return native_widget_.get(); }
  InitParams::Type type() const { return type_; }

  // Every widget here is top level.
  Widget* GetTopLevelWidget() { return this; }
  const Widget* GetTopLevelWidget() const { return this; }

  WidgetDelegate* widget_delegate() const { return widget_delegate_; }
  // For widgets without a NonClientView (the root view owns it).
  void SetContentsView(View* view);
  View* GetContentsView();
  View* GetRootView();
  const View* GetRootView() const;
  NonClientView* non_client_view() { return non_client_view_; }
  const NonClientView* non_client_view() const { return non_client_view_; }
  ClientView* client_view();

  void AddObserver(WidgetObserver* observer);
  void RemoveObserver(WidgetObserver* observer);
  bool HasObserver(WidgetObserver* observer);

  // Bounds ------------------------------------------------------------------
  gfx::Rect GetWindowBoundsInScreen() const;
  gfx::Rect GetClientAreaBoundsInScreen() const;
  gfx::Rect GetRestoredBounds() const;
  void SetBounds(const gfx::Rect& bounds);
  void SetSize(const gfx::Size& size);
  // Centres a window of |size| on its owner, or on the screen.
  void CenterWindow(const gfx::Size& size);
  // Moves |bounds| into the work area of the nearest monitor first.
  void SetBoundsConstrained(const gfx::Rect& bounds);
  // The window's shape (null for a rectangle); not owned.
  void SetShape(const gfx::Path* shape);

  // State -------------------------------------------------------------------
  // Asks the frame first, then closes in a posted task.
  void Close();
  // Destroys the window at once.
  void CloseNow();
  bool IsClosed() const { return widget_closed_; }
  void Show();
  void ShowInactive();
  void Hide();
  void Activate();
  void Deactivate();
  bool IsActive() const;
  bool IsVisible() const;
  void SetAlwaysOnTop(bool on_top);
  bool IsAlwaysOnTop() const;
  void Maximize();
  void Minimize();
  void Restore();
  bool IsMaximized() const;
  bool IsMinimized() const;
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  // 0..255; visible only with a compositor.
  void SetOpacity(unsigned char opacity);
  // Sets or clears the urgency hint.
  void FlashFrame(bool flash);
  void StackAtTop();
  void StackAboveWidget(Widget* widget);
  void StackBelowWidget(Widget* widget);

  // Theme, focus, painting ----------------------------------------------------
  ui::ThemeProvider* GetThemeProvider() const;
  void SetThemeProvider(ui::ThemeProvider* provider) { theme_provider_ = provider; }
  void ThemeChanged();
  FocusManager* GetFocusManager() { return focus_manager_.get(); }
  const FocusManager* GetFocusManager() const { return focus_manager_.get(); }
  void SchedulePaintInRect(const gfx::Rect& rect);
  void SetCursor(gfx::NativeCursor cursor);
  void SetCapture(View* view);
  void ReleaseCapture();
  bool HasCapture();

  void set_frame_type(FrameType frame_type) { frame_type_ = frame_type; }
  FrameType frame_type() const { return frame_type_; }
  bool ShouldUseNativeFrame() const;
  // The frame type changed: a new frame view from the delegate.
  void FrameTypeChanged();
  void UpdateWindowTitle();
  void UpdateWindowIcon();

  bool is_secondary_widget() const { return is_secondary_widget_; }
  void set_is_secondary_widget(bool secondary) { is_secondary_widget_ = secondary; }
  bool IsModal() const;

  // For the view tree and the native widget -----------------------------------
  void NotifyWillRemoveView(View* view);
  void OnRootViewLayout() {}
  void OnHoveredViewChanged();
  int GetNonClientComponent(const gfx::Point& point);

  void OnNativeWidgetCreated();
  void OnNativeWidgetDestroying();
  void OnNativeWidgetDestroyed();
  void OnNativeWidgetVisibilityChanged(bool visible);
  void OnNativeWidgetActivationChanged(bool active);
  void OnNativeWidgetMove();
  void OnNativeWidgetSizeChanged(const gfx::Size& new_size);
  // The window was maximised, restored or made fullscreen.
  void OnNativeWidgetWindowStateChanged();
  void OnNativeWidgetPaint(gfx::Canvas* canvas);
  // True when the key was used.
  bool OnKeyEvent(ui::KeyEvent* event);
  // True when a view took the press.
  bool OnMousePressed(const ui::MouseEvent& event);
  void OnMouseDragged(const ui::MouseEvent& event);
  void OnMouseReleased(const ui::MouseEvent& event);
  void OnMouseMoved(const ui::MouseEvent& event);
  void OnMouseExited(const ui::MouseEvent& event);
  bool OnMouseWheel(const ui::MouseWheelEvent& event);
  void OnMouseCaptureLost();
  bool GetTooltipTextAt(const gfx::Point& point, base::string16* text);

 private:
  void ApplyInitialSize(const InitParams& params);
  void RestoreSavedPlacement();
  void SaveWindowPlacement();
  void SetInitialFocus();

  std::unique_ptr<NativeWidgetGtk> native_widget_;
  WidgetDelegate* widget_delegate_ = nullptr;
  std::unique_ptr<internal::RootView> root_view_;
  NonClientView* non_client_view_ = nullptr;
  std::unique_ptr<FocusManager> focus_manager_;
  base::ObserverList<WidgetObserver> observers_;
  ui::ThemeProvider* theme_provider_ = nullptr;
  InitParams::Type type_ = InitParams::TYPE_WINDOW;
  InitParams::Ownership ownership_ = InitParams::NATIVE_WIDGET_OWNS_WIDGET;
  FrameType frame_type_ = FRAME_TYPE_DEFAULT;
  bool widget_closed_ = false;
  bool destroying_ = false;
  bool is_secondary_widget_ = true;
  bool initialized_ = false;
  bool disabled_owner_ = false;
  gfx::NativeView owner_ = nullptr;
  bool in_destructor_ = false;
  base::WeakPtrFactory<Widget> weak_factory_{this};
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_WIDGET_H_
