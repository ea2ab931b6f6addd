/*
 * Runs one update check at a time and tells its observers how it goes. A start-up check asks for a
 * newer version, then for its upgrade details, compares the build with the preferences and offers,
 * ignores or force-downloads it; a manual check asks once and leaves the preferences alone. Both
 * fill update_info_, which a later download reads for its url, size and digest. The flag
 * ready_to_start_new_check_logic_ is false from the start of a check until a failure, a user
 * decision or the end of a download sets it again. Download results arrive through the
 * ClientUpdater observer calls.
 */
#include "orvelle/orvelle/update/check_for_updates_presenter.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/start_secret_request.h"

namespace orvelle {

// Both preferences must be registered before a check reads them. The default 0 lies below any
// positive build, so the first such offer counts as new and not as ignored.
void RegisterClientUpdatePrefs(PrefRegistrySimple* registry) {
  registry->RegisterIntegerPref(kClientUpdateVersionPref, 0);
  registry->RegisterBooleanPref(kClientUpdateIgnorePref, false);
}

std::string ShownUpdateVersion(const std::string& version_text) {
  const size_t dash = version_text.rfind('-');
  if (dash == std::string::npos || dash + 1 == version_text.size())
    return version_text;
  return version_text.substr(dash + 1);
}

CheckForUpdatesPresenterImpl::CheckForUpdatesPresenterImpl(secret::AppService* app_service, PrefService* prefs)
    : app_service_(app_service), prefs_(prefs) {
  ClientUpdater::GetInstance().AddObserver(this);
}

// The updater is a singleton that outlives this object, so it would go on calling a destroyed
// presenter if the registration stayed.
CheckForUpdatesPresenterImpl::~CheckForUpdatesPresenterImpl() {
  ClientUpdater::GetInstance().RemoveObserver(this);
}

string16 CheckForUpdatesPresenterImpl::GetCurrentVersion() {
  return OrvelleContext::Current()->GetExecutableVersion();
}

// More than a query: HasNewerInstaller deletes a package that turns out not to be newer, so a
// false answer can also mean that the file has just been removed.
bool CheckForUpdatesPresenterImpl::IsInstallerReady() {
  return ClientUpdater::GetInstance().HasNewerInstaller();
}

bool CheckForUpdatesPresenterImpl::IsUpdatesDownloadingNow() {
  return ClientUpdater::GetInstance().IsDownloading();
}

// True also while an offer waits for the user's decision and while a download runs, not just while
// a request is out.
bool CheckForUpdatesPresenterImpl::IsCheckingForUpdates() {
  return !ready_to_start_new_check_logic_;
}

void CheckForUpdatesPresenterImpl::GetUpdateInfo(UpdateCheckResult* result) {
  *result = update_info_;
}

// Leaves valid, available, forced and auto_check alone. The callers set valid and available once
// the offer is complete, so a check that fails between its two requests never marks this data as
// an offer.
void CheckForUpdatesPresenterImpl::FillFrom(int build, const std::string& version, const std::string& url, int size,
                                            const std::string& md5, const std::string& notes) {
  update_info_.build = build;
  update_info_.version = ShownUpdateVersion(version);
  update_info_.url = url;
  update_info_.size = size;
  update_info_.md5 = md5;
  update_info_.notes = notes;
}

void CheckForUpdatesPresenterImpl::CheckForUpdates() {
  DCHECK(!IsInstallerReady());
  DCHECK(!IsUpdatesDownloadingNow());
  DCHECK(ready_to_start_new_check_logic_);
  // Two checks at once would share update_info_ and overwrite each other's data, so a call during
  // a check returns without any notification.
  if (!ready_to_start_new_check_logic_)
    return;
  ready_to_start_new_check_logic_ = false;
  // Reset comes before auto_check is set, since it puts every field back to its default, that one
  // included.
  update_info_.Reset();
  update_info_.auto_check = true;
  secret::RequestHandle request;
  // The weak pointer drops an answer that arrives after the presenter is gone.
  app_service_->CheckUpdate(&request,
                            base::Bind(&CheckForUpdatesPresenterImpl::OnCheckUpdate, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

// The flag is set before the observers run, so one of them may start a new check from its
// callback. They get an empty result, not the partly filled update_info_.
void CheckForUpdatesPresenterImpl::NotifyCheckFailed() {
  ready_to_start_new_check_logic_ = true;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_,
                    OnCheckForUpdatesResult(false, false, false, false, UpdateCheckResult()));
}

void CheckForUpdatesPresenterImpl::OnCheckUpdate(secret::AppService::UpdateResult result,
                                                 const secret::AppService::AppUpdateInfo& info) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  switch (result) {
    case secret::AppService::kCheckFailed:
      NotifyCheckFailed();
      return;
    case secret::AppService::kNoNewerVersion:
      LOG(INFO) << "Update check: no newer version";
      ready_to_start_new_check_logic_ = true;
      FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_,
                        OnCheckForUpdatesResult(true, false, false, false, UpdateCheckResult()));
      return;
    case secret::AppService::kNewerVersion: {
      // The first answer describes the package but not whether it is forced. That takes a second
      // request, and observers hear nothing until OnUpgradeInfo ends the check.
      FillFrom(info.build, info.version, info.url, info.size, info.md5, info.notes);
      secret::RequestHandle request;
      app_service_->GetUpgradeInfo(&request,
                                   base::Bind(&CheckForUpdatesPresenterImpl::OnUpgradeInfo, weak_factory_.GetWeakPtr()));
      StartSecretRequest(&request);
      return;
    }
  }
  DCHECK(false);
  // An answer the program does not know ends the check like a failure.
  NotifyCheckFailed();
}

// Compares the offered build with the last one recorded. With 1500 stored and 1501 offered, 1501
// is stored, the ignore mark is cleared and the offer is shown; with 1500 offered again, the
// stored mark decides. Call it only after FillFrom has set the build, and expect it to write
// preferences.
bool CheckForUpdatesPresenterImpl::IsOfferIgnored() {
  const int seen = prefs_->GetInteger(kClientUpdateVersionPref);
  if (seen < update_info_.build) {
    prefs_->SetInteger(kClientUpdateVersionPref, update_info_.build);
    prefs_->SetBoolean(kClientUpdateIgnorePref, false);
    return false;
  }
  if (seen == update_info_.build)
    return prefs_->GetBoolean(kClientUpdateIgnorePref);
  DCHECK(false) << "why server's build no less than local's ?";
  return true;
}

void CheckForUpdatesPresenterImpl::OnUpgradeInfo(bool ok, int code, const secret::AppService::UpgradeInfo& upgrade) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  if (!ok || code != 0) {
    NotifyCheckFailed();
    return;
  }
  // Forced arrives as text, and only a value read as 1 forces the update; "0" or "2" leaves it
  // optional.
  int forced_value = 0;
  base::StringToInt(upgrade.forced, &forced_value);
  update_info_.valid = true;
  update_info_.available = true;
  update_info_.forced = forced_value == 1;
  // A forced offer skips IsOfferIgnored, so it neither obeys an earlier ignore mark nor changes
  // the stored build.
  const bool ignored = update_info_.forced ? false : IsOfferIgnored();
  // Observers get a copy because one of them may start another check from its callback, which
  // resets update_info_ while the loop still runs.
  const UpdateCheckResult result = update_info_;
  LOG(INFO) << "Update check: version " << result.version << " (build " << result.build << ") offered"
            << (result.forced ? ", forced" : "") << (ignored ? ", ignored" : "");
  // An ignored offer waits for nobody: the check is over.
  if (ignored)
    ready_to_start_new_check_logic_ = true;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_,
                    OnCheckForUpdatesResult(true, true, result.forced, ignored, result));
  // Starts after the loop above, so observers learn of the offer before they get
  // OnDownloadStarted.
  if (result.forced)
    DownloadUpdates();
}

// Needs one request where the start-up check needs two, and never reads or writes the ignore
// preferences: a user who asks is shown a version ignored earlier as well.
void CheckForUpdatesPresenterImpl::CheckForUpdatesManually() {
  DCHECK(!IsInstallerReady());
  DCHECK(!IsUpdatesDownloadingNow());
  DCHECK(ready_to_start_new_check_logic_);
  if (!ready_to_start_new_check_logic_)
    return;
  ready_to_start_new_check_logic_ = false;
  update_info_.Reset();
  update_info_.auto_check = false;
  secret::RequestHandle request;
  app_service_->DownloadUpdate(
      &request, base::Bind(&CheckForUpdatesPresenterImpl::OnDownloadUpdate, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void CheckForUpdatesPresenterImpl::OnDownloadUpdate(secret::AppService::DownloadResult result,
                                                    const secret::AppService::DownloadInfo& info) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  if (result == secret::AppService::kNewerVersion) {
    FillFrom(info.build, info.version, info.url, info.size, info.md5, info.notes);
    update_info_.valid = true;
    update_info_.available = true;
    // The flag stays false on this path: the offer is open until the user ignores it, postpones
    // it, downloads it or cancels.
    const UpdateCheckResult offered = update_info_;
    FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnManualCheckResult(true, true, offered));
    return;
  }
  DCHECK(result == secret::AppService::kCheckFailed || result == secret::AppService::kNoNewerVersion);
  ready_to_start_new_check_logic_ = true;
  const UpdateCheckResult none = update_info_;
  // Having nothing newer is a success without an offer; only kCheckFailed reports success as
  // false.
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_,
                    OnManualCheckResult(result == secret::AppService::kNoNewerVersion, false, none));
}

void CheckForUpdatesPresenterImpl::IgnoreThisVersion() {
  ready_to_start_new_check_logic_ = true;
  // Stores the build along with the mark, because a manual check has not recorded it and the mark
  // only counts for the stored build.
  prefs_->SetInteger(kClientUpdateVersionPref, update_info_.build);
  prefs_->SetBoolean(kClientUpdateIgnorePref, true);
  const int build = update_info_.build;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnVersionIgnored(build));
}

// Writes no preference, so the next start-up check offers the same build again.
void CheckForUpdatesPresenterImpl::RemindLater() {
  ready_to_start_new_check_logic_ = true;
  const int build = update_info_.build;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnRemindLater(build));
}

void CheckForUpdatesPresenterImpl::DownloadUpdates() {
  DCHECK(!ClientUpdater::GetInstance().IsDownloading());
  DCHECK(update_info_.size >= 0);
  // A download keeps the check in progress until it ends, a retry after a
  // failed one included.
  ready_to_start_new_check_logic_ = false;
  ClientUpdater::GetInstance().DownloadInstaller(GURL(update_info_.url), update_info_.size, update_info_.md5);
  // Copied so that each observer gets the same value even if an earlier one changes update_info_
  // in its callback.
  const bool auto_check = update_info_.auto_check;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnDownloadStarted(auto_check));
}

bool CheckForUpdatesPresenterImpl::InstallUpdates() {
  if (!IsInstallerReady())
    return false;
  // The install step needs no elevation here, so there is no refusal to
  // explain: a launch that fails is reported by the caller staying open.
  return ClientUpdater::GetInstance().LaunchInstaller();
}

void CheckForUpdatesPresenterImpl::CancelCheck() {
  // While a download runs the flag stays false; the end of the download sets it.
  if (!ready_to_start_new_check_logic_ && !IsUpdatesDownloadingNow())
    ready_to_start_new_check_logic_ = true;
}

void CheckForUpdatesPresenterImpl::AddUpdateDownloadObserver(UpdateDownloadObserver* observer) {
  // Passes at a count of 0 or 1, so it allows two observers and trips on a third.
  DCHECK(observer_count_ <= 1);
  ++observer_count_;
  update_download_observers_.AddObserver(observer);
}

void CheckForUpdatesPresenterImpl::RemoveUpdateDownloadObserver(UpdateDownloadObserver* observer) {
  // Tested before the removal, so removing an observer that is not registered leaves the count
  // right.
  if (update_download_observers_.HasObserver(observer))
    --observer_count_;
  update_download_observers_.RemoveObserver(observer);
}

bool CheckForUpdatesPresenterImpl::IsBroadcasting() {
  // Calling an empty std::function throws, so it is tested first; with none set the answer is
  // false.
  return broadcast_check_ && broadcast_check_();
}

void CheckForUpdatesPresenterImpl::OnInstallerDownloaded() {
  // A matching digest only shows that the transfer was complete. The package must also be newer
  // than the running and the installed version, or the download counts as failed.
  if (!IsInstallerReady()) {
    LOG(INFO) << "update packet verify failed!";
    OnInstallerDownloadFailed();
    return;
  }
  const bool auto_check = update_info_.auto_check;
  const bool forced = update_info_.forced;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnInstallerReady(auto_check, forced));
  ready_to_start_new_check_logic_ = true;
}

void CheckForUpdatesPresenterImpl::OnInstallerDownloadFailed() {
  const bool auto_check = update_info_.auto_check;
  const bool forced = update_info_.forced;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnDownloadFailed(auto_check, forced));
  ready_to_start_new_check_logic_ = true;
}

void CheckForUpdatesPresenterImpl::OnInstallerDownloadProgress(unsigned percent) {
  const bool auto_check = update_info_.auto_check;
  FOR_EACH_OBSERVER(UpdateDownloadObserver, update_download_observers_, OnDownloadProgress(auto_check, percent));
}

}  // namespace orvelle
