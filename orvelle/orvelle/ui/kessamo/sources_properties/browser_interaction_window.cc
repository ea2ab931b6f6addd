/*
 * Shows one web-page source in a modal, resizable window of its own, and keeps that window unique.
 * ShowBrowserInteractionWindow either activates the window already open or builds a widget and a
 * delegate around the item's source. The delegate enters itself in g_open_window when constructed
 * and leaves it when destroyed, so the pointer follows the object's life and not the item's. The
 * preview takes its own reference to the source, and joins the view tree once the delegate has
 * been added to it.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/browser_interaction_window.h"

#include <obs.h>

#include <string>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kInset = 12;
// Close and maximise buttons in the title bar.
constexpr int kTitleBarFlags = 3;

BrowserInteractionWindow* g_open_window = nullptr;

base::string16 Caption(obs_proxy::SceneItem* item) {
  // The name goes in as it is: a "%" in it is no format.
  return u"与'" + base::UTF8ToUTF16(item->name()) + u"'交互";
}

}  // namespace

// The count goes up here and down in the destructor, exactly once each. GetSource hands out the
// bare pointer without another reference.
BrowserSourcePreviewControl::BrowserSourcePreviewControl(obs_source* source)
    : KessamoOBSPreviewControl(obs_proxy_ui::PreviewType::PREVIEW_SOURCE), source_(source) {
  obs_source_addref(source_);
}

BrowserSourcePreviewControl::~BrowserSourcePreviewControl() {
  obs_source_release(source_);
}

BrowserInteractionWindow::BrowserInteractionWindow(obs_proxy::SceneItem* item)
    : OrvelleWidgetDelegate(property_form::CaptionImage(IDR_PROPERTY_CAPTION_BROWSER), Caption(item),
                            kTitleBarFlags),
      preview_(new BrowserSourcePreviewControl(item->GetSource())) {
  g_open_window = this;
}

BrowserInteractionWindow::~BrowserInteractionWindow() {
  // Only the registered window clears the pointer, so destroying another instance cannot make a
  // window that is still open look closed.
  if (g_open_window == this)
    g_open_window = nullptr;
}

BrowserInteractionWindow* BrowserInteractionWindow::GetOpenWindow() {
  return g_open_window;
}

ui::ModalType BrowserInteractionWindow::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

gfx::Size BrowserInteractionWindow::GetPreferredSize() {
  // Worked out on the first call and kept for the life of the process.
  static const gfx::Size size(GetLengthByDPIScale(660), GetLengthByDPIScale(560));
  return size;
}

void BrowserInteractionWindow::Layout() {
  gfx::Rect bounds = GetContentsBounds();
  bounds.Inset(kInset, kInset);
  preview_->SetBoundsRect(bounds);
}

void BrowserInteractionWindow::OnFrameViewCreated(OrvelleFrameView* frame_view) {
  frame_view->set_resizable(true);
}

void BrowserInteractionWindow::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // This is called for other views in the tree too, among them the preview when it is added below,
  // so only the arrival of the window itself counts. The parent check keeps a second arrival from
  // adding the preview again.
  if (details.is_add && details.child == this && preview_->parent() != this)
    AddChildView(preview_);
}

void ShowBrowserInteractionWindow(gfx::NativeView owner, obs_proxy::SceneItem* item) {
  // Comes before the item is looked at, so a null item still brings an open window to the front.
  if (BrowserInteractionWindow* open = BrowserInteractionWindow::GetOpenWindow()) {
    if (views::Widget* widget = open->GetWidget())
      widget->Activate();
    return;
  }
  if (!item || !item->GetSource())
    return;
  auto* widget = new views::Widget;
  const views::Widget::InitParams params = property_form::WindowParams(widget, owner);
  auto* window = new BrowserInteractionWindow(item);
  window->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(window, widget, params);
}
