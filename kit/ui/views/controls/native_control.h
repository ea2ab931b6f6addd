#ifndef UI_VIEWS_CONTROLS_NATIVE_CONTROL_H_
#define UI_VIEWS_CONTROLS_NATIVE_CONTROL_H_

#include "ui/gfx/native_widget_types.h"
#include "ui/views/view.h"

namespace views {

class NativeViewHost;

// A view that shows a native GTK control, made when the view first joins a
// window. Subclasses make the control and connect its signals.
class NativeControl : public View {
 public:
  NativeControl();
  ~NativeControl() override;

  // The control, or null before the view is in a window.
  gfx::NativeView GetNativeControl() const { return native_control_; }

  // View:
  void Layout() override;
  void OnEnabledChanged() override;

 protected:
  // Makes the control; the host keeps a reference to it.
  virtual gfx::NativeView CreateNativeControl() = 0;
  // The control is going away.
  virtual void OnDestroy() {}

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnFocus() override;

 private:
  NativeViewHost* host_ = nullptr;
  gfx::NativeView native_control_ = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_NATIVE_CONTROL_H_
