// A view whose contents live in a second, frameless window placed exactly
// over the view's screen rectangle and kept there while the host window
// moves, shows, hides or is disabled. It puts controls over native child
// windows (the previews), which drawn views cannot cover.
// UI thread only.
#pragma once

#include "ui/views/view.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"

class OrvelleFloatingView;

namespace ui {
class KeyEvent;
class MouseEvent;
}

// Told of what happens in the floating window, before it acts on it.
class FloatingViewObserver {
 public:
  virtual void OnFloatingKeyEvent(OrvelleFloatingView* view, const views::NativeEvent& event) {}
  // Presses, releases, moves, drags and exits, in the floating window's
  // coordinates.
  virtual void OnFloatingMouseEvent(OrvelleFloatingView* view, const ui::MouseEvent& event) {}
  virtual void OnFloatingNativeFocus(OrvelleFloatingView* view) {}
  virtual void OnFloatingNativeBlur(OrvelleFloatingView* view) {}
  virtual void OnFloatingNativeWidgetCreated(OrvelleFloatingView* view) {}
  virtual void OnFloatingEnabledChanged(OrvelleFloatingView* view, bool enabled) {}

 protected:
  virtual ~FloatingViewObserver() = default;
};

class OrvelleFloatingView : public views::View,
                            public views::WidgetObserver,
                            public WidgetEnabledObserver,
                            public views::NativeEventHook {
 public:
  static const char kViewClassName[];

  // |inner_view| fills this view itself; |floating_contents| fills the
  // floating window (an empty transparent view when null). Both may be
  // null and are owned by the view trees. Without |accept_events| clicks go
  // through the floating window to what lies below.
  OrvelleFloatingView(views::View* inner_view, views::View* floating_contents,
                      bool accept_events, bool translucent);
  ~OrvelleFloatingView() override;

  // Replaces what the floating window shows (null: nothing).
  void SetContentsView(views::View* view, bool delete_old);
  void SetEventObserver(FloatingViewObserver* observer) { observer_ = observer; }
  void ShowFloatingWidget();
  views::Widget* floating_widget() const { return floating_widget_; }

  // The pointer on what lies beneath the floating window, |event| in this
  // view's coordinates. Without a compositor the window is cut to what it
  // paints, and the pointer reaches the native window beneath (a preview)
  // where it paints nothing; a press there goes to the floating contents
  // as the window would have taken it, and its drags and release follow.
  // True when the contents took it.
  bool HandleMouseEventBeneath(const ui::MouseEvent& event);

  // views::View:
  const char* GetClassName() const override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  void Layout() override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnVisibleBoundsChanged() override;
  void VisibilityChanged(views::View* starting_from, bool is_visible) override;

  // views::WidgetObserver:
  void OnWidgetVisibilityChanged(views::Widget* widget, bool visible) override;
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
  void OnWidgetDestroying(views::Widget* widget) override;

  // WidgetEnabledObserver:
  void OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) override;

  // views::NativeEventHook (of the floating window):
  bool PreHandleNativeEvent(const views::NativeEvent& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void CreateFloatingWidget();
  void CloseFloatingWidget();
  void UpdatePosition();
  void UpdateVisibility();

  views::View* inner_view_;
  views::View* floating_contents_;
  views::Widget* host_widget_ = nullptr;
  OrvelleWidgetDelegate* host_delegate_ = nullptr;
  views::Widget* floating_widget_ = nullptr;
  views::View* floating_root_ = nullptr;
  FloatingViewObserver* observer_ = nullptr;
  bool shown_ = true;
  // A press beneath the window went to the contents.
  bool pressed_beneath_ = false;
  bool translucent_;
  bool accept_events_;
};
