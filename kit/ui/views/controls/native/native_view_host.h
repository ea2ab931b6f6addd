#ifndef UI_VIEWS_CONTROLS_NATIVE_NATIVE_VIEW_HOST_H_
#define UI_VIEWS_CONTROLS_NATIVE_NATIVE_VIEW_HOST_H_

#include "ui/gfx/native_widget_types.h"
#include "ui/views/view.h"

namespace views {

// Places a real GtkWidget over this view's rectangle in its window. The
// native widget follows the view's bounds, visibility and enabled state,
// is hidden while the view is not drawn or clipped away entirely, and is
// never covered by drawn views (it lies above them). Focusing the view
// gives the native widget GTK's keyboard focus, and a click into the native
// widget focuses the view.
class NativeViewHost : public View {
 public:
  static const char kViewClassName[];

  NativeViewHost();
  ~NativeViewHost() override;

  // Hosts |native_view| (a reference is kept until Detach).
  void Attach(gfx::NativeView native_view);
  void Detach();
  gfx::NativeView native_view() const { return native_view_; }

  // View:
  void Layout() override;
  const char* GetClassName() const override;
  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void VisibilityChanged(View* starting_from, bool is_visible) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnVisibleBoundsChanged() override;
  bool NeedsNotificationWhenVisibleBoundsChange() const override { return true; }
  void OnEnabledChanged() override;
  void OnFocus() override;
  void NativeViewHierarchyChanged() override;

 private:
  void UpdatePlacement();
  static int OnNativeFocusIn(GtkWidget* widget, void* event, NativeViewHost* host);

  gfx::NativeView native_view_ = nullptr;
  Widget* attached_to_ = nullptr;
  unsigned long focus_handler_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_NATIVE_NATIVE_VIEW_HOST_H_
