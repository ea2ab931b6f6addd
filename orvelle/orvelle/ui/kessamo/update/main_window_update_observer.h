// What the main window does with the update check presenter's events: it
// opens the update window on the ask page for a start-up offer the user has
// not ignored, on the install page once a package is ready, shows a notice
// when a download failed while no update window is open, and ends a manual
// check whose window is gone. It observes the presenter for the life of the
// main window. UI thread only.
#pragma once

#include <functional>

#include "base/strings/string16.h"
#include "orvelle/orvelle/update/check_for_updates_presenter.h"

class MainWindowUpdateObserver : public orvelle::UpdateDownloadObserver {
 public:
  struct Actions {
    // Executes IDC_CHECK_FOR_UPDATES, with the parameter |ask| when given.
    std::function<void(const bool* ask)> open_update_window;
    // Shows the main window's notice with |text|.
    std::function<void(const string16& text)> show_notice;
  };

  MainWindowUpdateObserver(orvelle::CheckForUpdatesPresenter* presenter, Actions actions);
  ~MainWindowUpdateObserver() override;
  MainWindowUpdateObserver(const MainWindowUpdateObserver&) = delete;
  MainWindowUpdateObserver& operator=(const MainWindowUpdateObserver&) = delete;

  // orvelle::UpdateDownloadObserver:
  void OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                               const orvelle::UpdateCheckResult& result) override;
  void OnManualCheckResult(bool success, bool available, const orvelle::UpdateCheckResult& result) override;
  void OnInstallerReady(bool auto_check, bool forced) override;
  void OnDownloadFailed(bool auto_check, bool forced) override;

 private:
  orvelle::CheckForUpdatesPresenter* presenter_;
  Actions actions_;
};
