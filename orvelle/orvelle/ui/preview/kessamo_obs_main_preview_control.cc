#include "orvelle/orvelle/ui/preview/kessamo_obs_main_preview_control.h"

#include "base/logging.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_commands.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"

KessamoOBSMainPreviewControl::KessamoOBSMainPreviewControl()
    : KessamoOBSPreviewControl(obs_proxy_ui::PreviewType::PREVIEW_MAIN) {}

KessamoOBSMainPreviewControl::~KessamoOBSMainPreviewControl() {
  StopObserving();
}

void KessamoOBSMainPreviewControl::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  KessamoOBSPreviewControl::ViewHierarchyChanged(details);
  // Acts when this view itself joins or leaves a window, with whatever
  // ancestor was added or removed.
  if (!details.child->Contains(this))
    return;
  if (!details.is_add) {
    StopObserving();
    return;
  }
  if (!GetWidget() || observing_)
    return;
  if (obs_proxy_ui::UIProxyImpl* proxy = obs_proxy_ui::UIProxyImpl::GetInstance())
    proxy->AddObserver(this);
  registrar_.Add(this, orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE, NotificationService::AllSources());
  observing_ = true;
}

void KessamoOBSMainPreviewControl::StopObserving() {
  if (!observing_)
    return;
  observing_ = false;
  registrar_.RemoveAll();
  if (obs_proxy_ui::UIProxy::GetInstance())
    obs_proxy_ui::UIProxyImpl::GetInstance()->RemoveObserver(this);
}

void KessamoOBSMainPreviewControl::HandleKey(const ui::KeyEvent& event) {
  // The selected item is deleted by whoever shows the scene's items.
  if (event.type() == ui::ET_KEY_RELEASED && event.key_code() == ui::VKEY_DELETE)
    ExecutePreviewCommand(IDC_SCENEITEM_NOTIFY);
  KessamoOBSPreviewControl::HandleKey(event);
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

void KessamoOBSMainPreviewControl::Observe(int type, const NotificationSource&, const NotificationDetails& details) {
  if (type != orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE)
    return;
  // The novice guide lays its pages over the main window; when it closes
  // (page 0) the native window is put back over the view.
  const int* page = orvelle::GetDetails<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(details);
  if (page && *page == 0)
    RelayoutNativeWindow();
}
