// The hosted widget is an overlay child of the window's GtkOverlay, placed
// at the view's rectangle in root coordinates.
#include "ui/views/controls/native/native_view_host.h"

#include <gtk/gtk.h>

#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace views {

const char NativeViewHost::kViewClassName[] = "NativeViewHost";

NativeViewHost::NativeViewHost() {
  set_focusable(true);
  // Scrolling or moving an ancestor shifts this view in the window without changing its own
  // bounds, and the native widget has to follow that too.
  SetNotifyWhenVisibleBoundsInRootChanges(true);
}

NativeViewHost::~NativeViewHost() {
  Detach();
}

void NativeViewHost::Attach(gfx::NativeView native_view) {
  Detach();
  native_view_ = native_view;
  // Takes over the floating reference of a fresh widget, or adds one to a widget already owned.
  // Either way one reference is held here until Detach drops it.
  g_object_ref_sink(native_view_);
  focus_handler_ = g_signal_connect(native_view_, "focus-in-event",
                                    G_CALLBACK(OnNativeFocusIn), this);
  gtk_widget_set_sensitive(native_view_, enabled());
  UpdatePlacement();
}

void NativeViewHost::Detach() {
  // The destructor and Attach call this without checking whether a widget is hosted.
  if (!native_view_)
    return;
  // The handler carries |this| as its data. The widget may outlive this host through other
  // references, and would then call into a deleted view.
  g_signal_handler_disconnect(native_view_, focus_handler_);
  if (attached_to_ && attached_to_->native_widget())
    attached_to_->native_widget()->RemoveHostedWidget(native_view_);
  // This may destroy the widget, so it comes after the signal and the window have let go of it.
  g_object_unref(native_view_);
  native_view_ = nullptr;
  attached_to_ = nullptr;
}

void NativeViewHost::UpdatePlacement() {
  if (!native_view_)
    return;
  Widget* widget = GetWidget();
  // A GtkWidget has one parent at a time, so it must leave the old window before it is placed in a
  // new one.
  if (attached_to_ && attached_to_ != widget && attached_to_->native_widget())
    attached_to_->native_widget()->RemoveHostedWidget(native_view_);
  attached_to_ = widget;
  // Outside a window there is nothing to place on; the notifications below call this again once
  // that changes.
  if (!widget || !widget->native_widget())
    return;
  gfx::Rect visible = GetVisibleBounds();
  gfx::Rect in_root = ConvertRectToWidget(GetLocalBounds());
  // The full rectangle is passed even when the view is partly clipped; only a view that isn't
  // drawn or is clipped away entirely hides the widget.
  widget->native_widget()->PlaceHostedWidget(native_view_, in_root,
                                             IsDrawn() && !visible.IsEmpty());
}

void NativeViewHost::Layout() {
  View::Layout();
  UpdatePlacement();
}

const char* NativeViewHost::GetClassName() const {
  return kViewClassName;
}

bool NativeViewHost::SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) {
  // Arrow keys belong to the native widget (caret movement).
  ui::KeyboardCode key = event.key_code();
  return key == ui::VKEY_LEFT || key == ui::VKEY_RIGHT || key == ui::VKEY_UP ||
         key == ui::VKEY_DOWN || key == ui::VKEY_HOME || key == ui::VKEY_END;
}

void NativeViewHost::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child == this || Contains(details.child) || details.child->Contains(this)) {
    // Runs for removal of this view or an ancestor. The widget leaves the window but the reference
    // stays, so a later UpdatePlacement can put it into another one.
    if (!details.is_add && attached_to_ && native_view_ && attached_to_->native_widget()) {
      attached_to_->native_widget()->RemoveHostedWidget(native_view_);
      attached_to_ = nullptr;
    }
  }
}

void NativeViewHost::NativeViewHierarchyChanged() {
  UpdatePlacement();
}

void NativeViewHost::VisibilityChanged(View* starting_from, bool is_visible) {
  UpdatePlacement();
}

void NativeViewHost::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  UpdatePlacement();
}

void NativeViewHost::OnVisibleBoundsChanged() {
  UpdatePlacement();
}

void NativeViewHost::OnEnabledChanged() {
  if (native_view_)
    gtk_widget_set_sensitive(native_view_, enabled());
}

void NativeViewHost::OnFocus() {
  if (attached_to_ && attached_to_->native_widget() && attached_to_->native_widget()->IsClosing())
    return;
  // The check keeps the two focus systems from chasing each other: SetFocusedView in
  // OnNativeFocusIn can lead back here when the widget already has GTK's focus.
  if (native_view_ && !gtk_widget_has_focus(native_view_))
    gtk_widget_grab_focus(native_view_);
}

int NativeViewHost::OnNativeFocusIn(GtkWidget*, void*, NativeViewHost* host) {
  FocusManager* focus_manager = host->GetFocusManager();
  // Skipped when the view has focus already, as when the grab in OnFocus caused this signal.
  if (focus_manager && focus_manager->GetFocusedView() != host)
    focus_manager->SetFocusedView(host);
  // FALSE lets GTK go on with the widget's own focus handling.
  return FALSE;
}

}  // namespace views
