// The upload mode's upload tasks: one per stored row of the table
// VideoUpload, loaded at start. It hears every report of its tasks on the
// UI thread, writes the changed rows back on the database thread, and tells
// its observers.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/single_thread_task_runner.h"
#include "orvelle/orvelle/database/video_records.h"
#include "orvelle/orvelle/ugc/video_upload_task.h"

class OrvelleDatabase;

namespace secret {
class SecretCore;
}

namespace orvelle {

class VideoUploadManager : public VideoUploadTask::Delegate {
 public:
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void OnUploadSucceeded(int task_id) {}
    virtual void OnUploadFailed(int task_id, bool fatal) {}
    virtual void OnTaskStarted(int task_id) {}
    virtual void OnStoredProgress(int task_id, unsigned percent) {}
    virtual void OnTaskStopped(int task_id) {}
    virtual void OnUploadMetrics(int task_id, int64_t last, int64_t average) {}
    virtual void OnUploadProgress(int task_id, unsigned percent) {}
    // Every task StartPendingTasks started has succeeded or failed.
    virtual void OnAllTasksEnded() {}
  };

  // Reads every row of |database| on the calling thread; later writes run on
  // |db_runner|, where |database| lives.
  VideoUploadManager(OrvelleDatabase* database,
                     scoped_refptr<base::SingleThreadTaskRunner> db_runner,
                     scoped_refptr<secret::SecretCore> secret_core);
  VideoUploadManager(const VideoUploadManager&) = delete;
  VideoUploadManager& operator=(const VideoUploadManager&) = delete;
  // Stops every running task first.
  ~VideoUploadManager() override;

  void AddObserver(Observer* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(Observer* observer) { observers_.RemoveObserver(observer); }

  // Starts every task whose row is not complete; an interrupted upload goes
  // on at its first chunk not taken. Returns how many started.
  int StartPendingTasks();
  // Whether a task that was started has neither succeeded nor failed yet.
  bool HasTasksOut() const { return !out_.empty(); }

  int next_task_id() const { return next_task_id_; }
  // The row of |task_id| as the manager holds it, null when unknown.
  const VideoUploadTaskInfo* FindTaskInfo(int task_id) const;
  VideoUploadTask* FindTask(int task_id) const;

  // VideoUploadTask::Delegate:
  void OnUploadSuccess(int task_id) override;
  void OnUploadFailure(int task_id, bool fatal) override;
  void OnTaskStatusChanged(int task_id, int status) override;
  void ReportStoredProgress(int task_id) override;
  void OnChunkUploaded(int task_id, int64_t transmitted_chunks, int64_t total_chunks) override;
  void OnUploadMetrics(int task_id, int64_t last, int64_t average) override;
  void OnUploadInfoUpdated(int task_id, const std::string& upload_url, const std::string& complete_url,
                           const std::string& filename) override;

 private:
  struct Entry {
    VideoUploadTaskInfo info;
    scoped_refptr<VideoUploadTask> task;
  };

  void WriteBack(const tracked_objects::Location& from_here, const VideoUploadTaskInfo& info);
  // |task_id| has succeeded or failed.
  void OnTaskEnded(int task_id);

  OrvelleDatabase* database_;
  scoped_refptr<base::SingleThreadTaskRunner> db_runner_;
  int next_task_id_ = 0;
  std::map<int, Entry> upload_tasks_;
  // The started tasks that have not ended.
  std::set<int> out_;
  base::ObserverList<Observer> observers_;
  base::WeakPtrFactory<VideoUploadTask::Delegate> weak_factory_{this};
};

// Percent of |transmitted| of |total|, truncated, at most 99 (100 is only
// said by a success); 0 when |total| is not above 0.
unsigned UploadPercent(int64_t transmitted, int64_t total);

}  // namespace orvelle
