// The co-streaming preview: the engine's preview of the co-streaming
// composition (kind 2, which makes "Scene JoinMic" while it exists) or of
// the streamer's own picture for the crop view (kind 3).
#pragma once

#include <vector>

#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/skia/SkColor.h"

class ColivePreviewControl : public KessamoOBSPreviewControl {
 public:
  explicit ColivePreviewControl(obs_proxy_ui::PreviewType kind);

  // Darkens |rects| of the picture (in this view's coordinates) with
  // |color| in the engine's own drawing, also before the engine's preview
  // exists; none when empty.
  void SetShade(std::vector<gfx::Rect> rects, SkColor color);

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // KessamoOBSPreviewControl:
  bool HandlePointer(const ui::MouseEvent& event) override;

 private:
  const obs_proxy_ui::PreviewType kind_;
  bool scene_made_ = false;
  std::vector<gfx::Rect> shade_rects_;
  SkColor shade_color_ = 0;
};
