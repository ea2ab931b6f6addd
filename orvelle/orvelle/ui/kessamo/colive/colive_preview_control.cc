#include "orvelle/orvelle/ui/kessamo/colive/colive_preview_control.h"

#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"

ColivePreviewControl::ColivePreviewControl(obs_proxy_ui::PreviewType kind)
    : KessamoOBSPreviewControl(kind), kind_(kind) {}

// The co-streaming scene is made before the preview that shows it and
// removed after it.
void ColivePreviewControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  const bool mine = details.child->Contains(this) && kind_ == obs_proxy_ui::PreviewType::PREVIEW_COLIVE;
  if (mine && details.is_add && GetWidget() && !scene_made_) {
    scene_made_ = true;
    orvelle::ColiveUIPresenter::GetInstance()->CreateJoinMicScene();
  }
  KessamoOBSPreviewControl::ViewHierarchyChanged(details);
  if (mine && !details.is_add && scene_made_) {
    scene_made_ = false;
    orvelle::ColiveUIPresenter::GetInstance()->RemoveJoinMicScene();
  }
}
