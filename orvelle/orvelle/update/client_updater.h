// ClientUpdater: the one process-wide owner of a downloaded update package
// ("the installer"). It downloads the package into the updates folder
// (resuming a partial download), checks its MD5 digest, tells its observers
// about progress, success and failure, decides whether a package on disk is
// newer than both the running program and the installed version, and
// starts the install step.
//
// Public operations run on the UI thread; the download and the delegate
// calls run on the FILE thread, and observers are always called on the UI
// thread. |downloading_| is the only state both threads touch.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/files/file_path.h"
#include "base/observer_list.h"
#include "orvelle/orvelle/update/url_downloader.h"
#include "url/gurl.h"

namespace orvelle {

// The download in progress: where from, its expected size and digest, and
// where it is stored.
struct InstallerDownloadInfo {
  GURL url;
  int size = 0;
  base::FilePath save_path;
  std::string md5;
};

class ClientUpdater : public URLDownloader::Delegate {
 public:
  class Observer {
   public:
    virtual ~Observer() = default;
    // The package is on disk and its digest matched.
    virtual void OnInstallerDownloaded() = 0;
    // The download failed or the digest did not match.
    virtual void OnInstallerDownloadFailed() = 0;
    // A progress step, 0 to 100.
    virtual void OnInstallerDownloadProgress(unsigned percent) = 0;
  };

  using InstallerDownloadInfo = orvelle::InstallerDownloadInfo;

  static ClientUpdater& GetInstance();

  // The package's path in the updates folder; empty when that folder
  // cannot be resolved.
  static base::FilePath GetInstallerPath();
  // Where the digest of a verified package is kept beside it.
  static base::FilePath GetInstallerDigestPath();

  // Whether a package on disk is newer than the running program and the
  // installed version; a package that is not is deleted.
  bool HasNewerInstaller();
  // The version the per-user install records; empty when none.
  std::string GetInstalledVersion();
  void DownloadInstaller(const GURL& url, int size, const std::string& md5);
  void StopDownload();
  bool IsDownloading() const { return downloading_.load(); }
  // Checks the package's digest once more and starts the install step,
  // which takes over when this process has ended. False when the package
  // fails its check (it is then deleted) or the step could not start.
  bool LaunchInstaller();
  void DeleteInstaller();

  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);

  // URLDownloader::Delegate (FILE thread):
  void OnDownloadSuccess() override;
  void OnDownloadFailure() override;
  void OnDownloadProgressUpdated(int64_t bytes_received) override;

  // 0-100 of |size|; 0 when the size is not positive.
  static unsigned ProgressPercent(int64_t bytes_received, int64_t size);

 private:
  ClientUpdater();
  ~ClientUpdater() override;

  void StartDownloadOnFileThread(const InstallerDownloadInfo& info);
  void StopDownloadOnFileThread();
  void NotifyDownloaded(bool verified);
  void NotifyProgress(unsigned percent);

  std::atomic<bool> downloading_{false};
  std::pair<InstallerDownloadInfo, std::unique_ptr<URLDownloader>> download_task_;
  base::ObserverList<Observer> observers_;
};

// Verifies the package at |path| against the digest |expected|.
bool VerifyInstallerMd5(const base::FilePath& path, const std::string& expected);

}  // namespace orvelle
