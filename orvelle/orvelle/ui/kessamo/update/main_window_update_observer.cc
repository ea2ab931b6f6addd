/*
 * Turns presenter events into main window actions from construction to destruction, so the
 * presenter must outlive this object.
 */
#include "orvelle/orvelle/ui/kessamo/update/main_window_update_observer.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/update/check_for_updates_view.h"
#include "resources/orvelle_resource_ids.h"

MainWindowUpdateObserver::MainWindowUpdateObserver(orvelle::CheckForUpdatesPresenter* presenter, Actions actions)
    : presenter_(presenter), actions_(std::move(actions)) {
  presenter_->AddUpdateDownloadObserver(this);
}

MainWindowUpdateObserver::~MainWindowUpdateObserver() {
  presenter_->RemoveUpdateDownloadObserver(this);
}

void MainWindowUpdateObserver::OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                                                       const orvelle::UpdateCheckResult& result) {
  // Only an offer the user still has to decide on opens the window.
  if (!success || !available || forced || ignored)
    return;
  // The action gets the address of a local, so it must read the value before it returns.
  const bool ask = true;
  actions_.open_update_window(&ask);
}

void MainWindowUpdateObserver::OnManualCheckResult(bool success, bool available,
                                                   const orvelle::UpdateCheckResult& result) {
  if (!CheckForUpdatesView::IsShowing())
    presenter_->CancelCheck();
}

void MainWindowUpdateObserver::OnInstallerReady(bool auto_check, bool forced) {
  // Both flags are needed to stay quiet: (true, true) returns, while (false, true) still opens the
  // window.
  if (auto_check && forced)
    return;
  actions_.open_update_window(nullptr);
}

void MainWindowUpdateObserver::OnDownloadFailed(bool auto_check, bool forced) {
  if ((auto_check && forced) || CheckForUpdatesView::IsShowing())
    return;
  actions_.show_notice(GetLocalizedString(IDS_UPDATE_DOWNLOAD_FAILED_NOTICE));
}
