#include "orvelle/orvelle/ui/kessamo/colive/colive_preview_control.h"

#include <cstring>

#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "ui/base/events/event.h"

ColivePreviewControl::ColivePreviewControl(obs_proxy_ui::PreviewType kind)
    : KessamoOBSPreviewControl(kind), kind_(kind) {}

void ColivePreviewControl::SetShade(std::vector<gfx::Rect> rects, SkColor color) {
  shade_rects_ = std::move(rects);
  shade_color_ = color;
  if (obs_preview())
    obs_preview()->SetShade(shade_rects_, shade_color_);
}

// The co-streaming scene is made before the preview that shows it and
// removed after it.
void ColivePreviewControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  const bool mine = details.child->Contains(this) && kind_ == obs_proxy_ui::PreviewType::PREVIEW_COLIVE;
  if (mine && details.is_add && GetWidget() && !scene_made_) {
    scene_made_ = true;
    orvelle::ColiveUIPresenter::GetInstance()->CreateJoinMicScene();
  }
  KessamoOBSPreviewControl::ViewHierarchyChanged(details);
  if (details.is_add && obs_preview())
    obs_preview()->SetShade(shade_rects_, shade_color_);
  if (mine && !details.is_add && scene_made_) {
    scene_made_ = false;
    orvelle::ColiveUIPresenter::GetInstance()->RemoveJoinMicScene();
  }
}

// Under the crop window's frame: what the frame's window leaves to the
// picture beneath it is still the frame's to drag.
bool ColivePreviewControl::HandlePointer(const ui::MouseEvent& event) {
  views::View* holder = parent();
  if (!holder || std::strcmp(holder->GetClassName(), OrvelleFloatingView::kViewClassName) != 0)
    return false;
  auto* floating = static_cast<OrvelleFloatingView*>(holder);
  return floating->HandleMouseEventBeneath(ui::MouseEvent(event, static_cast<const views::View*>(this), holder));
}
