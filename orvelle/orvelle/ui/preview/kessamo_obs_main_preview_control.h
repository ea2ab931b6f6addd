// The main window's preview of the program output, where the streamer
// edits the current scene; it keeps flagged items fitted to the canvas.
#ifndef ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_MAIN_PREVIEW_CONTROL_H_
#define ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_MAIN_PREVIEW_CONTROL_H_

#include <memory>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"
#include "orvelle/orvelle/ui/preview/kessamo_scene_item_fit_to_screen_presenter.h"

// Two independent sources drive this control: the UI proxy reports the scene collection and scene
// changes, and the notification service reports the guide's pages. Both are joined on entering a
// widget and left together.
class KessamoOBSMainPreviewControl : public KessamoOBSPreviewControl,
                                     public obs_proxy_ui::UIProxyObserver,
                                     public NotificationObserver {
 public:
  KessamoOBSMainPreviewControl();
  ~KessamoOBSMainPreviewControl() override;

  bool has_fit_to_screen_presenter() const { return fit_to_screen_presenter_ != nullptr; }

  // obs_proxy_ui::UIProxyObserver:
  void OnSceneCollectionReady() override;
  void OnCurrentSceneChanged(int index) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // KessamoOBSPreviewControl:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // Adds to the base handling without replacing it: a released Delete runs the command first, then
  // still reaches the engine's preview.
  void HandleKey(const ui::KeyEvent& event) override;

 private:
  void StopObserving();

  // Makes joining and leaving happen once each, since both the hierarchy change and the destructor
  // call StopObserving.
  bool observing_ = false;
  NotificationRegistrar registrar_;
  // Null until OnSceneCollectionReady; a later call replaces it with a newly started one.
  std::unique_ptr<KessamoSceneItemFitToScreenPresenter> fit_to_screen_presenter_;
};

#endif  // ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_MAIN_PREVIEW_CONTROL_H_
