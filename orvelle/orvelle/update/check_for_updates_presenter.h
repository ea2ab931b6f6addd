// The update logic of the live-streaming mode between the site's update
// service, the user's preferences, the client updater and the views: it
// asks whether a newer version exists, remembers the version the user
// chose to ignore, starts the package download, forwards its progress and
// result, and starts the install step. Its observers are the update dialog
// and the main view. One instance, owned by the application object; UI
// thread only.
#pragma once

#include <functional>
#include <string>

#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/update/client_updater.h"
#include "secret/public/app_service.h"

class PrefRegistrySimple;
class PrefService;

namespace orvelle {

inline constexpr char kClientUpdateVersionPref[] = "kessamo.client_update.version";
inline constexpr char kClientUpdateIgnorePref[] = "kessamo.client_update.ignore";

void RegisterClientUpdatePrefs(PrefRegistrySimple* registry);

// The offered update, as presenter and views pass it around.
struct UpdateCheckResult {
  bool valid = false;
  int build = 0;
  std::string version;  // as shown: after the last "-" of the site's text
  std::string url;
  std::string md5;
  int size = 0;
  std::string notes;
  bool auto_check = false;  // from the start-up check
  bool available = false;
  bool forced = false;

  void Reset() { *this = UpdateCheckResult(); }
};

// The shown version of a version text: after its last "-", or the whole
// text when it has none or ends with one.
std::string ShownUpdateVersion(const std::string& version_text);

class UpdateDownloadObserver {
 public:
  virtual void OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                                       const UpdateCheckResult& result) {}
  virtual void OnManualCheckResult(bool success, bool available, const UpdateCheckResult& result) {}
  virtual void OnVersionIgnored(int build) {}
  virtual void OnRemindLater(int build) {}
  virtual void OnDownloadStarted(bool auto_check) {}
  virtual void OnInstallerReady(bool auto_check, bool forced) {}
  virtual void OnDownloadFailed(bool auto_check, bool forced) {}
  virtual void OnDownloadProgress(bool auto_check, unsigned percent) {}
  virtual ~UpdateDownloadObserver() = default;
};

class CheckForUpdatesPresenter {
 public:
  virtual ~CheckForUpdatesPresenter() = default;
  virtual string16 GetCurrentVersion() = 0;
  virtual bool IsInstallerReady() = 0;
  virtual bool IsUpdatesDownloadingNow() = 0;
  virtual bool IsCheckingForUpdates() = 0;
  virtual void GetUpdateInfo(UpdateCheckResult* result) = 0;
  virtual void CheckForUpdates() = 0;
  virtual void IgnoreThisVersion() = 0;
  virtual void RemindLater() = 0;
  virtual void CheckForUpdatesManually() = 0;
  virtual void DownloadUpdates() = 0;
  virtual bool InstallUpdates() = 0;
  virtual void CancelCheck() = 0;
  virtual void AddUpdateDownloadObserver(UpdateDownloadObserver* observer) = 0;
  virtual void RemoveUpdateDownloadObserver(UpdateDownloadObserver* observer) = 0;
  // Whether a broadcast runs (or starts or stops), which the program's exit
  // for the install step would end.
  virtual bool IsBroadcasting() = 0;
};

class CheckForUpdatesPresenterImpl : public CheckForUpdatesPresenter, public ClientUpdater::Observer {
 public:
  // |app_service| asks the site; |prefs| are the user profile's.
  CheckForUpdatesPresenterImpl(secret::AppService* app_service, PrefService* prefs);
  ~CheckForUpdatesPresenterImpl() override;
  CheckForUpdatesPresenterImpl(const CheckForUpdatesPresenterImpl&) = delete;
  CheckForUpdatesPresenterImpl& operator=(const CheckForUpdatesPresenterImpl&) = delete;

  // Tells whether a broadcast runs; without one, none ever does.
  void set_broadcast_check(std::function<bool()> check) { broadcast_check_ = std::move(check); }

  // CheckForUpdatesPresenter:
  string16 GetCurrentVersion() override;
  bool IsInstallerReady() override;
  bool IsUpdatesDownloadingNow() override;
  bool IsCheckingForUpdates() override;
  void GetUpdateInfo(UpdateCheckResult* result) override;
  void CheckForUpdates() override;
  void IgnoreThisVersion() override;
  void RemindLater() override;
  void CheckForUpdatesManually() override;
  void DownloadUpdates() override;
  bool InstallUpdates() override;
  void CancelCheck() override;
  void AddUpdateDownloadObserver(UpdateDownloadObserver* observer) override;
  void RemoveUpdateDownloadObserver(UpdateDownloadObserver* observer) override;
  bool IsBroadcasting() override;

  // ClientUpdater::Observer:
  void OnInstallerDownloaded() override;
  void OnInstallerDownloadFailed() override;
  void OnInstallerDownloadProgress(unsigned percent) override;

 private:
  void FillFrom(int build, const std::string& version, const std::string& url, int size, const std::string& md5,
                const std::string& notes);
  void OnCheckUpdate(secret::AppService::UpdateResult result, const secret::AppService::AppUpdateInfo& info);
  void OnUpgradeInfo(bool ok, int code, const secret::AppService::UpgradeInfo& upgrade);
  void OnDownloadUpdate(secret::AppService::DownloadResult result, const secret::AppService::DownloadInfo& info);
  // Whether the offered build counts as ignored; records a newer build.
  bool IsOfferIgnored();
  void NotifyCheckFailed();

  secret::AppService* app_service_;
  PrefService* prefs_;
  std::function<bool()> broadcast_check_;
  bool ready_to_start_new_check_logic_ = true;
  UpdateCheckResult update_info_;
  base::ObserverList<UpdateDownloadObserver> update_download_observers_;
  int observer_count_ = 0;
  base::WeakPtrFactory<CheckForUpdatesPresenterImpl> weak_factory_{this};
};

}  // namespace orvelle
