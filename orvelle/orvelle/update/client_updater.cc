/*
 * Downloads the update package to one fixed path, checks it and starts the install step from it.
 * Requests come in on the UI thread and are posted to the FILE thread, where the downloader runs
 * and reports back; results are posted to the UI thread, where observers are called. The flag
 * downloading_ is claimed atomically, so one download runs at a time. A verified package is kept
 * with its digest in a file beside it, which LaunchInstaller checks again. HasNewerInstaller
 * decides whether the package is still worth installing and deletes it if not.
 */
#include "orvelle/orvelle/update/client_updater.h"

#include <unistd.h>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/strings/string_util.h"
#include "base/version.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/relogin_launcher.h"
#include "orvelle/orvelle/update/hot_update.h"
#include "orvelle/orvelle/update/update_package.h"


namespace orvelle {
namespace {

// The file names carry no version, so HasNewerInstaller has to read it from the package itself.
constexpr char kInstallerName[] = "orvelle_installer";
constexpr char kUGCInstallerName[] = "tarkugc_installer";
constexpr char kDigestExtension[] = "md5";

// Deletes the package when the check that armed it answers false.
class ScopedInstallerDeleter {
 public:
  explicit ScopedInstallerDeleter(ClientUpdater* updater) : updater_(updater) {}
  ~ScopedInstallerDeleter() {
    if (updater_)
      updater_->DeleteInstaller();
  }
  // Called once the package is to be kept; every other way out of the scope deletes it.
  void Disarm() { updater_ = nullptr; }

 private:
  ClientUpdater* updater_;
};

}  // namespace

// static
ClientUpdater& ClientUpdater::GetInstance() {
  // Built on first use and kept until the program ends, which is why the tasks below may bind this
  // object with base::Unretained.
  static ClientUpdater instance;
  return instance;
}

ClientUpdater::ClientUpdater() = default;
ClientUpdater::~ClientUpdater() = default;

// static
base::FilePath ClientUpdater::GetInstallerPath() {
  base::FilePath updates;
  // Callers take an empty path to mean that there is no updates folder, and must test for it
  // before using the path.
  if (!base::PathService::Get(DIR_UPDATES, &updates)) {
    DCHECK(false) << "Failed to obtain applicatio update dir";
    return base::FilePath();
  }
  // The two modes use different names, so one never takes the other's package for its own.
  const bool ugc = OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC);
  return updates.Append(ugc ? kUGCInstallerName : kInstallerName);
}

// static
base::FilePath ClientUpdater::GetInstallerDigestPath() {
  base::FilePath installer = GetInstallerPath();
  // Appends to the full name, giving "orvelle_installer.md5" beside "orvelle_installer".
  return installer.empty() ? installer : installer.AddExtension(kDigestExtension);
}

bool ClientUpdater::HasNewerInstaller() {
  const base::FilePath path = GetInstallerPath();
  if (path.empty() || !base::PathExists(path))
    return false;
  // Armed from here on, so each return of false below also removes the package and its digest.
  ScopedInstallerDeleter deleter(this);
  const std::string installer_ver = ReadPackageVersion(path);
  DCHECK(!installer_ver.empty());
  const base::Version app_ver(OrvelleContext::Current()->GetExecutableVersionASCII());
  DCHECK(app_ver.IsValid());
  // An equal version is not older, so a package of the running version is dropped as well.
  if (!app_ver.IsOlderThan(installer_ver)) {
    LOG(INFO) << "Application version is higher! " << "app-ver: " << app_ver.GetString()
              << " installer-ver: " << installer_ver;
    return false;
  }
  // Can differ from the running version: an update may have been installed while the old program
  // was still running.
  const base::Version installed_ver(GetInstalledVersion());
  DCHECK(installed_ver.IsValid());
  // No readable installed version counts as older than any package.
  if (!installed_ver.IsValid() || installed_ver.IsOlderThan(installer_ver)) {
    deleter.Disarm();
    return true;
  }
  LOG(INFO) << "A newer version has already been installed! " << "From registry: " << installed_ver.GetString()
            << " installer-ver: " << installer_ver;
  return false;
}

// Returns an empty string if the install folder or its version record is missing. An empty text
// makes an invalid base::Version, and HasNewerInstaller then keeps the package.
std::string ClientUpdater::GetInstalledVersion() {
  const base::FilePath root = GetInstallRoot();
  if (root.empty() || !base::DirectoryExists(root)) {
    DCHECK(false);
    LOG(WARNING) << "No installation record: the install folder " << (root.empty() ? "(unknown)" : root.value())
                 << " does not exist";
    return std::string();
  }
  std::string version = ReadInstalledVersion(root);
  if (version.empty()) {
    DCHECK(false);
    LOG(WARNING) << "No installed version in the installation record under " << root.value();
  }
  return version;
}

void ClientUpdater::DownloadInstaller(const GURL& url, int size, const std::string& md5) {
  // Looked up once and carried in the task, so saving, checking and storing the digest all use the
  // same path.
  const base::FilePath save_path = GetInstallerPath();
  if (save_path.empty()) {
    LOG(WARNING) << "Ignore request for downloading installer; no save path accessible";
    return;
  }
  bool expected = false;
  // Succeeds only if the flag was false, so of two calls in a row the second returns without
  // posting a task.
  if (!downloading_.compare_exchange_strong(expected, true))
    return;
  InstallerDownloadInfo info{url, size, save_path, md5};
  OrvelleThread::PostTask(OrvelleThread::FILE,
                          FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::ClientUpdater::DownloadInstaller"),
                          base::Bind(&ClientUpdater::StartDownloadOnFileThread, base::Unretained(this), info));
}

void ClientUpdater::StartDownloadOnFileThread(const InstallerDownloadInfo& info) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  DCHECK(!download_task_.second);
  // Stored before Start, because the callbacks read the size, path and digest from here. The
  // methods that use download_task_ all run on the FILE thread, so it needs no lock.
  download_task_.first = info;
  download_task_.second = std::make_unique<URLDownloader>(info.url, info.save_path, this);
  LOG(INFO) << "Prepare to download installer from " << info.url.spec() << " with file size " << info.size
            << " md5 hash " << info.md5;
  download_task_.second->Start();
}

void ClientUpdater::StopDownload() {
  bool expected = true;
  // Swaps only from true to false, so without a running download nothing is posted. The flag is
  // free at once, while the downloader itself is cancelled later on the FILE thread.
  if (!downloading_.compare_exchange_strong(expected, false))
    return;
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::ClientUpdater::StopDownload"),
                          base::Bind(&ClientUpdater::StopDownloadOnFileThread, base::Unretained(this)));
}

void ClientUpdater::StopDownloadOnFileThread() {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  // The download may have ended between the request to stop and this task; its downloader is then
  // already released.
  if (!download_task_.second) {
    LOG(WARNING) << "URLDownloader has been destroyed due to either download completion or failure";
    return;
  }
  download_task_.second->Cancel();
  download_task_.second.reset();
  download_task_.first = InstallerDownloadInfo();
}

// static
unsigned ClientUpdater::ProgressPercent(int64_t bytes_received, int64_t size) {
  // Also keeps an unknown size of 0 from becoming a divisor.
  if (size <= 0 || bytes_received <= 0)
    return 0;
  if (bytes_received >= size)
    return 100;
  // The cast cuts off the fraction: 4095 of 4096 bytes is 99.97 and gives 99, so 100 appears only
  // when all bytes are in.
  return static_cast<unsigned>(static_cast<double>(bytes_received) / static_cast<double>(size) * 100);
}

void ClientUpdater::OnDownloadProgressUpdated(int64_t bytes_received) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  DCHECK(bytes_received <= download_task_.first.size);
  // Worked out here because the size belongs to the FILE thread's task; only the finished number
  // goes to the UI thread.
  const unsigned percent = ProgressPercent(bytes_received, download_task_.first.size);
  OrvelleThread::PostTask(OrvelleThread::UI,
                          FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::ClientUpdater::OnDownloadProgressUpdated"),
                          base::Bind(&ClientUpdater::NotifyProgress, base::Unretained(this), percent));
}

void ClientUpdater::OnDownloadFailure() {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  // Cleared before the UI thread is told, so an observer can start a retry from its callback.
  downloading_ = false;
  // The downloader may be the caller: it goes once its call has returned.
  if (download_task_.second)
    OrvelleThread::DeleteSoon(OrvelleThread::FILE, FROM_HERE, download_task_.second.release());
  download_task_.first = InstallerDownloadInfo();
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::ClientUpdater::OnDownloadFailure"),
                          base::Bind(&ClientUpdater::NotifyDownloaded, base::Unretained(this), false));
}

void ClientUpdater::OnDownloadSuccess() {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  downloading_ = false;
  // Calling release() empties the slot at once, so the next download finds it free while the old
  // object waits for its deletion.
  if (download_task_.second)
    OrvelleThread::DeleteSoon(OrvelleThread::FILE, FROM_HERE, download_task_.second.release());
  // A reference into the task, so the check and the digest file must be done before the task is
  // reset below.
  const InstallerDownloadInfo& info = download_task_.first;
  bool verified = VerifyInstallerMd5(info.save_path, info.md5);
  if (!verified) {
    LOG(WARNING) << "Yuck, downloaded installer is corrupted; Retry our download in next startup.";
    // A package left here would be found by the next HasNewerInstaller, which looks at the version
    // but not at the digest.
    base::DeleteFile(info.save_path, false);
  } else if (!base::WriteFileAtomically(info.save_path.AddExtension(kDigestExtension), info.md5, 0600)) {
    // Without its digest the package could not be checked before it runs.
    PLOG(WARNING) << "Failed to keep the installer's digest; it is downloaded again";
    base::DeleteFile(info.save_path, false);
    verified = false;
  }
  download_task_.first = InstallerDownloadInfo();
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::ClientUpdater::OnDownloadSuccess"),
                          base::Bind(&ClientUpdater::NotifyDownloaded, base::Unretained(this), verified));
}

// Runs on the UI thread for both endings. False covers a failed transfer, a wrong digest and a
// digest file that could not be written.
void ClientUpdater::NotifyDownloaded(bool verified) {
  if (verified)
    FOR_EACH_OBSERVER(Observer, observers_, OnInstallerDownloaded());
  else
    FOR_EACH_OBSERVER(Observer, observers_, OnInstallerDownloadFailed());
}

void ClientUpdater::NotifyProgress(unsigned percent) {
  FOR_EACH_OBSERVER(Observer, observers_, OnInstallerDownloadProgress(percent));
}

bool ClientUpdater::LaunchInstaller() {
  const base::FilePath installer = GetInstallerPath();
  std::string digest;
  // The file may have changed on disk since its download, perhaps in an earlier run, so it is
  // compared again with the stored digest just before use. The limit of 64 bytes leaves room for
  // the 32 hex digits of an MD5.
  if (installer.empty() || !base::ReadFileToString(GetInstallerDigestPath(), &digest, 64) ||
      !VerifyInstallerMd5(installer, digest)) {
    LOG(WARNING) << "The downloaded installer failed its check; deleted, not started";
    DeleteInstaller();
    return false;
  }
  return LaunchHotUpdate(CurrentProgramPath(), installer, digest, getpid());
}

void ClientUpdater::DeleteInstaller() {
  const base::FilePath installer = GetInstallerPath();
  if (installer.empty())
    return;
  // Package and digest go together, so that an old digest is not left for a later package.
  base::DeleteFile(installer, false);
  base::DeleteFile(GetInstallerDigestPath(), false);
}

// The list has no lock: changes and notifications both stay on the UI thread.
void ClientUpdater::AddObserver(Observer* observer) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  observers_.AddObserver(observer);
}

void ClientUpdater::RemoveObserver(Observer* observer) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  observers_.RemoveObserver(observer);
}

// Used both after a download and before the launch, with the site's digest first and the stored
// copy of it later. Both values are logged, so a mismatch can be traced.
bool VerifyInstallerMd5(const base::FilePath& path, const std::string& expected) {
  const std::string digest = ComputeFileMd5(path);
  LOG(INFO) << "Calculated hash:[" << digest << "]; while expecting:[" << expected << "]";
  return DigestsMatch(digest, expected);
}

}  // namespace orvelle
