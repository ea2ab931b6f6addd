// The window in which the streamer uses a web-page item's page: the one
// source shown on its own, with the pointer, the wheel, the keys and the
// focus passed on to the page. At most one is open. Views are not thread
// safe: use them on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

namespace obs_proxy {
class SceneItem;
}

// A preview of one source that keeps the source alive for as long as it
// lives, whatever becomes of the item.
class BrowserSourcePreviewControl : public KessamoOBSPreviewControl {
 public:
  explicit BrowserSourcePreviewControl(obs_source* source);
  ~BrowserSourcePreviewControl() override;

  // obs_proxy_ui::PreviewControlDelegate:
  obs_source* GetSource() override { return source_; }

 private:
  obs_source* source_;
};

class BrowserInteractionWindow : public OrvelleWidgetDelegate {
 public:
  explicit BrowserInteractionWindow(obs_proxy::SceneItem* item);
  ~BrowserInteractionWindow() override;

  // The open window, or null.
  static BrowserInteractionWindow* GetOpenWindow();
  BrowserSourcePreviewControl* preview() const { return preview_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  bool CanResize() const override { return true; }
  bool CanMaximize() const override { return true; }
  views::View* GetContentsView() override { return this; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  // OrvelleWidgetDelegate:
  void OnFrameViewCreated(OrvelleFrameView* frame_view) override;
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  BrowserSourcePreviewControl* preview_;
};

// Opens the interaction window of |item| over |owner|; while one is open it
// only comes to the front, whatever item is asked for.
void ShowBrowserInteractionWindow(gfx::NativeView owner, obs_proxy::SceneItem* item);
