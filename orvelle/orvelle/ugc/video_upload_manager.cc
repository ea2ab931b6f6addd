/*
 * Keeps the stored upload rows and their tasks in one map by task ID and passes the tasks' reports
 * on to observers. The constructor builds the map and StartPendingTasks starts what is incomplete.
 * A report with new row data changes the row in memory first, then posts a copy of it to the
 * database thread; observers are told after that. The map and the set of started tasks have no
 * lock, so the report handlers check that they run on the UI thread.
 */
#include "orvelle/orvelle/ugc/video_upload_manager.h"

#include <algorithm>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/secret_core.h"

namespace orvelle {

namespace {

void WriteRowOnDatabaseThread(OrvelleDatabase* database, const VideoUploadTaskInfo& info) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::DB));
  database->UpdateVideoUploadTask(info);
}

}  // namespace

unsigned UploadPercent(int64_t transmitted, int64_t total) {
  if (total <= 0 || transmitted <= 0)
    return 0;
  const double percent = static_cast<double>(transmitted) / static_cast<double>(total) * 100;
  // The quotient is cut, not rounded: 2 of 3 is 66. The cap holds a finished 3 of 3 at 99.
  return std::min(99u, static_cast<unsigned>(percent));
}

VideoUploadManager::VideoUploadManager(OrvelleDatabase* database,
                                       scoped_refptr<base::SingleThreadTaskRunner> db_runner,
                                       scoped_refptr<secret::SecretCore> secret_core)
    : database_(database), db_runner_(std::move(db_runner)) {
  std::vector<VideoUploadTaskInfo> rows;
  if (database_)
    database_->GetAllVideoUploadTasks(&rows);
  for (const VideoUploadTaskInfo& row : rows) {
    // The first row of a task ID wins; a repeated one gets no task.
    if (upload_tasks_.count(row.TaskID))
      continue;
    Entry entry;
    entry.info = row;
    entry.task = new VideoUploadTask(row.TaskID, row.VideoPath, row.UploadURL, row.CompleteURL, row.Filename,
                                     row.TransmittedChunks, row.TotalChunks, weak_factory_.GetWeakPtr(),
                                     secret_core);
    upload_tasks_.emplace(row.TaskID, std::move(entry));
  }
  // The map is ordered, so its last key is the highest: rows 3 and 7 give 8, an empty table 0.
  next_task_id_ = upload_tasks_.empty() ? 0 : upload_tasks_.rbegin()->first + 1;
}

VideoUploadManager::~VideoUploadManager() {
  // The tasks are stopped while the map and the weak pointer factory still exist; both are
  // destroyed after this body.
  for (auto& [id, entry] : upload_tasks_)
    entry.task->Stop();
}

int VideoUploadManager::StartPendingTasks() {
  int started = 0;
  for (auto& [id, entry] : upload_tasks_) {
    if (entry.info.Completed)
      continue;
    // A task whose Start returns false is not waited for: it stays out of |out_| and so does not
    // hold back OnAllTasksEnded.
    if (entry.task->Start()) {
      ++started;
      out_.insert(id);
    }
  }
  LOG(INFO) << "Started " << started << " of " << upload_tasks_.size() << " upload tasks";
  return started;
}

const VideoUploadTaskInfo* VideoUploadManager::FindTaskInfo(int task_id) const {
  auto it = upload_tasks_.find(task_id);
  return it == upload_tasks_.end() ? nullptr : &it->second.info;
}

VideoUploadTask* VideoUploadManager::FindTask(int task_id) const {
  auto it = upload_tasks_.find(task_id);
  return it == upload_tasks_.end() ? nullptr : it->second.task.get();
}

// base::Bind stores a copy of |info|, so later changes on the UI thread don't reach a write
// already posted. |database_| is bound as a bare pointer and has to outlive the posted writes.
// Without a database or a runner the change stays in memory.
void VideoUploadManager::WriteBack(const tracked_objects::Location& from_here, const VideoUploadTaskInfo& info) {
  if (database_ && db_runner_)
    db_runner_->PostTask(from_here, base::Bind(&WriteRowOnDatabaseThread, database_, info));
}

void VideoUploadManager::OnChunkUploaded(int task_id, int64_t transmitted_chunks, int64_t total_chunks) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  auto it = upload_tasks_.find(task_id);
  if (it == upload_tasks_.end()) {
    DCHECK(false) << "Can't update upload info on a non-existing task!";
    return;
  }
  it->second.info.TransmittedChunks = transmitted_chunks;
  it->second.info.TotalChunks = total_chunks;
  WriteBack(FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadManager::OnChunkUploaded"), it->second.info);
  const unsigned percent = UploadPercent(transmitted_chunks, total_chunks);
  FOR_EACH_OBSERVER(Observer, observers_, OnUploadProgress(task_id, percent));
}

void VideoUploadManager::OnUploadSuccess(int task_id) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  LOG(INFO) << "Task " << task_id << " upload success!";
  auto iter = upload_tasks_.find(task_id);
  DCHECK(iter != upload_tasks_.end());
  if (iter == upload_tasks_.end())
    return;
  // Marked complete and written back before observers hear of it; StartPendingTasks skips the row
  // from now on.
  iter->second.info.Completed = true;
  WriteBack(FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadManager::OnUploadSuccess"), iter->second.info);
  FOR_EACH_OBSERVER(Observer, observers_, OnUploadSucceeded(task_id));
  // Runs last, so observers learn this task's result before OnAllTasksEnded.
  OnTaskEnded(task_id);
}

void VideoUploadManager::OnUploadFailure(int task_id, bool fatal) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  LOG(INFO) << "Task " << task_id << " upload failure!";
  // The row is not marked complete, so a later start takes the task up again, after a fatal
  // failure too.
  FOR_EACH_OBSERVER(Observer, observers_, OnUploadFailed(task_id, fatal));
  OnTaskEnded(task_id);
}

void VideoUploadManager::OnTaskEnded(int task_id) {
  // erase returns 0 for a task that is not in the set, so a repeated report doesn't announce the
  // end again. A stop does not come here and leaves the task in |out_|.
  if (out_.erase(task_id) && out_.empty())
    FOR_EACH_OBSERVER(Observer, observers_, OnAllTasksEnded());
}

void VideoUploadManager::OnTaskStatusChanged(int task_id, int status) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  if (status == 0) {
    if (upload_tasks_.count(task_id))
      FOR_EACH_OBSERVER(Observer, observers_, OnTaskStopped(task_id));
  } else if (status == 1) {
    FOR_EACH_OBSERVER(Observer, observers_, OnTaskStarted(task_id));
  } else {
    DCHECK(false) << "Invalid task status! " << status;
  }
}

void VideoUploadManager::ReportStoredProgress(int task_id) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  auto it = upload_tasks_.find(task_id);
  if (it == upload_tasks_.end()) {
    DCHECK(false);
    LOG(ERROR) << "Can't update upload info on a non-existing task " << task_id;
    return;
  }
  // Uses the counts held in memory, which OnChunkUploaded keeps current, and writes nothing back.
  const unsigned percent = UploadPercent(it->second.info.TransmittedChunks, it->second.info.TotalChunks);
  FOR_EACH_OBSERVER(Observer, observers_, OnStoredProgress(task_id, percent));
}

void VideoUploadManager::OnUploadMetrics(int task_id, int64_t last, int64_t average) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  FOR_EACH_OBSERVER(Observer, observers_, OnUploadMetrics(task_id, last, average));
}

void VideoUploadManager::OnUploadInfoUpdated(int task_id, const std::string& upload_url,
                                             const std::string& complete_url, const std::string& filename) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  auto it = upload_tasks_.find(task_id);
  if (it == upload_tasks_.end()) {
    DCHECK(false) << "Can't update upload info on a non-existing task!";
    return;
  }
  it->second.info.UploadURL = upload_url;
  it->second.info.CompleteURL = complete_url;
  it->second.info.Filename = filename;
  WriteBack(FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadManager::OnUploadInfoUpdated"), it->second.info);
}

}  // namespace orvelle
