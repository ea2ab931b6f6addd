/*
 * Opens frameless windows that each hold one preview, and keeps a process-wide list of those
 * previews. Constructors and destructors maintain the list, and ShowPreviewWindowAt searches it to
 * reuse a window before making a new one.
 */
#include "orvelle/orvelle/ui/preview/kessamo_obs_floating_preview_control.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "ui/base/events/event.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

// Holds plain pointers without owning them. New entries go to the end, which keeps the list in
// order of creation.
std::vector<KessamoOBSFloatingPreviewControl *> &FloatingControls() {
  static std::vector<KessamoOBSFloatingPreviewControl *> controls;
  return controls;
}

// The window's only content: the preview, filling it.
class FloatingPreviewContents : public views::WidgetDelegateView {
 public:
  FloatingPreviewContents() { SetLayoutManager(new views::FillLayout); }

  KessamoOBSFloatingPreviewControl *preview() const { return preview_; }

 protected:
  // Creates the preview once, when this view itself is added to a parent; preview() is null before
  // that.
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails &details) override {
    if (details.is_add && details.child == this && !preview_) {
      preview_ = new KessamoOBSFloatingPreviewControl;
      AddChildView(preview_);
    }
  }

 private:
  KessamoOBSFloatingPreviewControl *preview_ = nullptr;
};

}  // namespace

KessamoOBSFloatingPreviewControl::KessamoOBSFloatingPreviewControl()
    : KessamoOBSPreviewControl(obs_proxy_ui::PreviewType::PREVIEW_FLOATING) {
  FloatingControls().push_back(this);
}

KessamoOBSFloatingPreviewControl::~KessamoOBSFloatingPreviewControl() {
  auto &controls = FloatingControls();
  controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
}

const std::vector<KessamoOBSFloatingPreviewControl *> &KessamoOBSFloatingPreviewControl::All() {
  return FloatingControls();
}

void KessamoOBSFloatingPreviewControl::HandleKey(const ui::KeyEvent &event) {
  // Acts on the release of Escape and does not pass it to the base class; other key events,
  // including the press of Escape, go there.
  if (event.type() == ui::ET_KEY_RELEASED && event.key_code() == ui::VKEY_ESCAPE && GetWidget()) {
    GetWidget()->Close();
    return;
  }
  KessamoOBSPreviewControl::HandleKey(event);
}

void ShowPreviewWindowAt(int x, int y, int width, int height) {
  for (KessamoOBSFloatingPreviewControl *control : KessamoOBSFloatingPreviewControl::All()) {
    views::Widget *widget = control->GetWidget();
    // Only the origin is compared. With an 800x600 window at (0, 0), a request for 1920x1080 at
    // (0, 0) activates that window and leaves its size alone.
    if (widget && widget->GetWindowBoundsInScreen().origin() == gfx::Point(x, y)) {
      widget->Activate();
      return;
    }
  }
  auto *contents = new FloatingPreviewContents;
  auto *widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.delegate = contents;
  // Negative sizes become 0, so a width of -5 gives an empty rectangle.
  params.bounds = gfx::Rect(x, y, std::max(width, 0), std::max(height, 0));
  widget->Init(params);
  widget->Show();
  // Read only after Init, which adds the contents to the window and so creates the preview.
  // Focusing the native control sends key input there without a click first.
  if (KessamoOBSFloatingPreviewControl *preview = contents->preview()) {
    if (gfx::NativeView native = preview->GetNativeControl())
      gtk_widget_grab_focus(native);
  }
}
