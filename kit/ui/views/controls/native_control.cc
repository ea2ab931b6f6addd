/*
 * Makes a native control on demand and wraps it in a NativeViewHost child that fills this view;
 * enabled state and focus are passed on to that child.
 */
#include "ui/views/controls/native_control.h"

#include "ui/views/controls/native/native_view_host.h"

namespace views {

NativeControl::NativeControl() {
  set_focusable(true);
}

NativeControl::~NativeControl() {
  if (native_control_)
    OnDestroy();
}

void NativeControl::Layout() {
  if (host_)
    host_->SetBoundsRect(GetLocalBounds());
  View::Layout();
}

void NativeControl::OnEnabledChanged() {
  if (host_)
    host_->SetEnabled(enabled());
  View::OnEnabledChanged();
}

void NativeControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Goes on only when this view or an ancestor was added, a window exists and no host was made
  // before. If creation gives null, host_ stays unset and a later add tries again.
  if (!details.is_add || !details.child->Contains(this) || host_ || !GetWidget())
    return;
  native_control_ = CreateNativeControl();
  if (!native_control_)
    return;
  host_ = new NativeViewHost;
  host_->SetEnabled(enabled());
  AddChildView(host_);
  host_->Attach(native_control_);
  // This view may already have its final bounds, so the new child is sized now instead of waiting
  // for a resize.
  Layout();
}

void NativeControl::OnFocus() {
  if (host_)
    host_->RequestFocus();
}

}  // namespace views
