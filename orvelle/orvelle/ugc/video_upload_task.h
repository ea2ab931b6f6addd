// The upload of one video file of the upload mode: 2 MiB chunks posted as
// multipart forms to the upload address, each resent up to three times
// until the site's reply takes it, then the completion through the service
// core with the size and MD5 of the whole file. Runs on one of the upload
// mode's task threads; every report reaches the delegate on the thread the
// task was made on (the UI thread). Successes, refusals and stops are also
// sent to the site as upload events.
//
// The owner holds the task by reference and calls Stop() where it lets it
// go: Stop ends a running upload and waits a bounded time for it. The task
// thread's own posted work keeps the object alive until it is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file.h"
#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/single_thread_task_runner.h"
#include "base/synchronization/condition_variable.h"
#include "base/synchronization/lock.h"
#include "net/url_request/url_fetcher.h"
#include "net/url_request/url_fetcher_delegate.h"
#include "net/url_request/url_request_context_getter.h"

namespace secret {
class SecretCore;
}

class VideoUploadMetrics;

namespace orvelle {

inline constexpr int64_t kChunkSize = 0x200000;

class VideoUploadTask : public net::URLFetcherDelegate, public base::RefCountedThreadSafe<VideoUploadTask> {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnUploadSuccess(int task_id) = 0;
    virtual void OnUploadFailure(int task_id, bool fatal) = 0;
    // 0 stopped, 1 running.
    virtual void OnTaskStatusChanged(int task_id, int status) = 0;
    virtual void ReportStoredProgress(int task_id) = 0;
    virtual void OnChunkUploaded(int task_id, int64_t transmitted_chunks, int64_t total_chunks) = 0;
    virtual void OnUploadMetrics(int task_id, int64_t last, int64_t average) = 0;
    virtual void OnUploadInfoUpdated(int task_id, const std::string& upload_url, const std::string& complete_url,
                                     const std::string& filename) = 0;
  };

  // How long Stop waits for the task thread to let go.
  static constexpr int kStopWaitMs = 10000;

  VideoUploadTask(int task_id,
                  const base::FilePath& video_path,
                  const std::string& upload_url,
                  const std::string& complete_url,
                  const std::string& filename,
                  int64_t transmitted_chunks,
                  int64_t total_chunks,
                  base::WeakPtr<Delegate> delegate,
                  scoped_refptr<secret::SecretCore> secret_core);
  VideoUploadTask(const VideoUploadTask&) = delete;
  VideoUploadTask& operator=(const VideoUploadTask&) = delete;

  // Places the task on a task thread of the pool and sends the first chunk
  // the row has not sent; false when it runs already or there is no pool.
  bool Start();
  // Ends a running upload (upload event 4, status 0) and waits up to
  // kStopWaitMs for the task thread; a task not running returns at once.
  void Stop();
  bool IsRunning();
  // Neither running nor stopping.
  bool IsIdle();

  int task_id() const { return task_id_; }
  // Whether the last failure came from the file itself: missing, unreadable
  // or no longer what the row was made for. Set before the failure is told.
  bool file_unusable() const { return file_unusable_; }

  // The random numbers of the form boundary (tests pin them).
  void SetBoundaryRandomForTesting(std::function<uint32_t()> random) { boundary_random_ = std::move(random); }

 private:
  friend class base::RefCountedThreadSafe<VideoUploadTask>;
  struct Completion;

  ~VideoUploadTask() override;

  // Task thread.
  void StartOnTaskThread();
  void UploadNextChunk();
  void CompleteUpload();
  bool ComputeFileMd5(std::string* md5);
  void OnUploadSuccess();
  void OnUploadFailure(bool fatal);
  void OnFileUnusable();
  void OnChunkUploaded();
  void OnTaskStatusChangedOutwards(int status);
  void OnMetrics(int64_t last, int64_t average);
  void Cleanup();
  void StopOnTaskThread();
  // Under lock_: gives the task thread back and marks the task idle.
  void ReleaseTaskRunner();
  void ReportUploadEvent(int kind, int progress);
  int ProgressPercent() const;
  bool stop_requested();

  // net::URLFetcherDelegate:
  void OnURLFetchComplete(const net::URLFetcher* source) override;
  void OnURLFetchUploadProgress(const net::URLFetcher* source, int64_t current, int64_t total) override;

  const int task_id_;
  const base::FilePath video_path_;
  const std::string upload_url_;
  const std::string complete_url_;
  const std::string filename_;
  int64_t next_chunk_;
  const int64_t total_chunks_;
  base::WeakPtr<Delegate> delegate_;
  scoped_refptr<base::SingleThreadTaskRunner> delegate_runner_;
  scoped_refptr<secret::SecretCore> secret_core_;
  std::function<uint32_t()> boundary_random_;

  std::atomic<bool> file_unusable_{false};

  // Task thread only.
  base::File video_file_;
  int64_t file_size_ = 0;
  std::string mime_type_;
  std::vector<char> read_buffer_;
  std::unique_ptr<VideoUploadMetrics> metrics_;
  scoped_refptr<net::URLRequestContextGetter> request_context_;
  std::unique_ptr<net::URLFetcher> fetcher_;
  int attempts_ = 0;

  // Shared with the thread that stops the task.
  base::Lock lock_;
  base::ConditionVariable state_changed_;
  int state_ = 0;  // 0 idle, 1 running, 2 stopping
  scoped_refptr<base::SingleThreadTaskRunner> task_runner_;
  scoped_refptr<Completion> completion_;
};

}  // namespace orvelle
