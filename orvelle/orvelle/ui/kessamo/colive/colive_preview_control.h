// The co-streaming preview: the engine's preview of the co-streaming
// composition (kind 2, which makes "Scene JoinMic" while it exists) or of
// the streamer's own picture for the crop view (kind 3).
#pragma once

#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

class ColivePreviewControl : public KessamoOBSPreviewControl {
 public:
  explicit ColivePreviewControl(obs_proxy_ui::PreviewType kind);

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // KessamoOBSPreviewControl:
  bool HandlePointer(const ui::MouseEvent& event) override;

 private:
  const obs_proxy_ui::PreviewType kind_;
  bool scene_made_ = false;
};
