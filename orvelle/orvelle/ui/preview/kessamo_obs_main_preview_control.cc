#include "orvelle/orvelle/ui/preview/kessamo_obs_main_preview_control.h"

#include "base/logging.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"

KessamoOBSMainPreviewControl::KessamoOBSMainPreviewControl()
    : KessamoOBSPreviewControl(obs_proxy_ui::PreviewType::PREVIEW_MAIN) {}

KessamoOBSMainPreviewControl::~KessamoOBSMainPreviewControl() {
  StopObserving();
}

void KessamoOBSMainPreviewControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails &details) {
  KessamoOBSPreviewControl::ViewHierarchyChanged(details);
  // Acts when this view itself joins or leaves a window, with whatever
  // ancestor was added or removed.
  if (!details.child->Contains(this))
    return;
  obs_proxy_ui::UIProxyImpl *proxy = obs_proxy_ui::UIProxyImpl::GetInstance();
  if (details.is_add && GetWidget() && proxy && !observing_) {
    proxy->AddObserver(this);
    observing_ = true;
  } else if (!details.is_add) {
    StopObserving();
  }
}

void KessamoOBSMainPreviewControl::StopObserving() {
  if (!observing_)
    return;
  observing_ = false;
  if (obs_proxy_ui::UIProxy::GetInstance())
    obs_proxy_ui::UIProxyImpl::GetInstance()->RemoveObserver(this);
}

void KessamoOBSMainPreviewControl::OnSceneCollectionReady() {
  // The display was just made for this collection: fit the canvas into it.
  if (obs_preview())
    obs_preview()->OnResize();
  fit_to_screen_presenter_ = std::make_unique<KessamoSceneItemFitToScreenPresenter>();
  fit_to_screen_presenter_->Start();
}

void KessamoOBSMainPreviewControl::OnCurrentSceneChanged(int) {
  // A drag must not carry over into another scene.
  EndPointerAction();
}
