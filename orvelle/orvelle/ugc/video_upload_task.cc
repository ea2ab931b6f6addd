/*
 * Drives one upload as a chain of steps on a single task thread: check the file, post a chunk,
 * judge the reply, post the next, then hash the whole file and ask for completion. UploadNextChunk
 * and OnURLFetchComplete hand control to each other through the fetcher until next_chunk_ reaches
 * total_chunks_. The stopping thread shares state_, task_runner_ and completion_ under lock_. On
 * the task thread an upload ends by success, failure or stop; whichever comes first cleans up,
 * sets state_ to 0, wakes Stop and returns the thread to the pool.
 */
#include "orvelle/orvelle/ugc/video_upload_task.h"

#include <glib.h>

#include <chrono>
#include <cinttypes>
#include <map>
#include <optional>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/thread_task_runner_handle.h"
#include "net/base/load_flags.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"
#include "orvelle/orvelle/ugc/video_upload_form.h"
#include "orvelle/orvelle/ugc/video_upload_metrics.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/video_upload_service.h"

namespace orvelle {

namespace {

// Counts the first send too, so a chunk is posted three times at most, and the completion call
// gets its own three.
constexpr int kMaxAttempts = 3;
constexpr int64_t kDigestBlockSize = 0x400000;

// Kinds passed to ReportUploadEvent. The first is sent only once a chunk has used up its attempts,
// not for each refusal.
constexpr int kEventChunkRefused = 1;
constexpr int kEventCompleted = 2;
constexpr int kEventRefusedForGood = 3;
constexpr int kEventStopped = 4;

// The first two are reply codes that end the completion loop. The local failure stands for a call
// that brought no usable reply; like any other code, it leads to another attempt.
constexpr int kCompleteTaken = 1;
constexpr int kCompleteRefusedForGood = -2;
constexpr int kCompleteLocalFailure = -9;

}  // namespace

// One synchronous completion call: the service core answers on its own
// thread, Stop may cancel the wait from the owner's thread.
struct VideoUploadTask::Completion : base::RefCountedThreadSafe<Completion> {
  base::Lock lock;
  base::ConditionVariable changed{&lock};
  bool answered = false;
  bool cancelled = false;
  int result = kCompleteLocalFailure;

  // The bound callback holds a reference to this object, so a reply that arrives after a cancelled
  // wait still finds it alive and merely goes unread.
  void OnReply(bool ok, int code, const std::string& message) {
    base::AutoLock hold(lock);
    answered = true;
    result = ok ? code : kCompleteLocalFailure;
    if (!ok || (code != kCompleteTaken && code != kCompleteRefusedForGood))
      LOG(WARNING) << "Complete upload answered " << ok << " " << code << " " << message;
    changed.Broadcast();
  }
  void Cancel() {
    base::AutoLock hold(lock);
    cancelled = true;
    changed.Broadcast();
  }
  // The result, or nothing when the wait was cancelled.
  std::optional<int> Wait() {
    // The loop covers both a reply that came before the wait began and a wakeup without cause. If
    // reply and cancel have both happened, the reply wins, so an upload the site has already taken
    // is told as a success.
    base::AutoLock hold(lock);
    while (!answered && !cancelled)
      changed.Wait();
    return answered ? std::optional<int>(result) : std::nullopt;
  }

 private:
  friend class base::RefCountedThreadSafe<Completion>;
  ~Completion() = default;
};

// Must run on a thread with a task runner, since that runner is kept for the delegate reports. A
// transmitted_chunks above 0 resumes an earlier upload: with 3, the first chunk posted is index 3.
// The read buffer is allocated once and reused for each chunk.
VideoUploadTask::VideoUploadTask(int task_id,
                                 const base::FilePath& video_path,
                                 const std::string& upload_url,
                                 const std::string& complete_url,
                                 const std::string& filename,
                                 int64_t transmitted_chunks,
                                 int64_t total_chunks,
                                 base::WeakPtr<Delegate> delegate,
                                 scoped_refptr<secret::SecretCore> secret_core)
    : task_id_(task_id),
      video_path_(video_path),
      upload_url_(upload_url),
      complete_url_(complete_url),
      filename_(filename),
      next_chunk_(transmitted_chunks),
      total_chunks_(total_chunks),
      delegate_(delegate),
      delegate_runner_(base::ThreadTaskRunnerHandle::Get()),
      secret_core_(std::move(secret_core)),
      boundary_random_(&RandomBoundaryNumber),
      mime_type_(MimeTypeForFileName(video_path.BaseName().value())),
      read_buffer_(kChunkSize, 0),
      state_changed_(&lock_) {}

VideoUploadTask::~VideoUploadTask() = default;

bool VideoUploadTask::Start() {
  // A task that is still stopping is refused as well, because state_ is then 2. The lock is held
  // until the post is made, so Stop cannot see state_ 1 without a task_runner_.
  base::AutoLock hold(lock_);
  if (state_ != 0 || !UGCTaskThreadPool::HasInstance())
    return false;
  task_runner_ = UGCTaskThreadPool::GetInstance()->AcquireTaskThread();
  state_ = 1;
  // Clears the mark of an earlier run, so a later failure of another kind is not blamed on the
  // file.
  file_unusable_ = false;
  task_runner_->PostTask(FROM_HERE, base::Bind(&VideoUploadTask::StartOnTaskThread,
                                               scoped_refptr<VideoUploadTask>(this)));
  return true;
}

bool VideoUploadTask::IsRunning() {
  base::AutoLock hold(lock_);
  return state_ == 1;
}

bool VideoUploadTask::IsIdle() {
  base::AutoLock hold(lock_);
  return state_ == 0;
}

bool VideoUploadTask::stop_requested() {
  base::AutoLock hold(lock_);
  return state_ == 2;
}

void VideoUploadTask::Stop() {
  base::AutoLock hold(lock_);
  if (state_ == 1) {
    state_ = 2;
    // The task thread may be blocked in Completion::Wait, where it could not reach the stop task
    // posted below. Cancel takes the completion's lock while lock_ is held; keep that order and
    // never take lock_ from inside Completion.
    if (completion_)
      completion_->Cancel();
    const bool posted = task_runner_->PostTask(
        FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadTask::~VideoUploadTask"),
        base::Bind(&VideoUploadTask::StopOnTaskThread, scoped_refptr<VideoUploadTask>(this)));
    if (!posted) {
      // The thread is gone: nothing runs the task any more.
      LOG(WARNING) << "Task " << task_id_ << " has no task thread left to stop it";
      state_ = 0;
      return;
    }
  }
  // A second caller that finds state_ 2 skips the post and only waits here. TimedWait gives up
  // lock_ while it sleeps, which lets the task thread set state_ to 0; the 100 ms slices let the
  // deadline be checked again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
  while (state_ != 0 && std::chrono::steady_clock::now() < deadline)
    state_changed_.TimedWait(base::TimeDelta::FromMilliseconds(100));
  if (state_ != 0)
    LOG(ERROR) << "Task " << task_id_ << " did not stop in time; it ends on its own thread";
}

void VideoUploadTask::StartOnTaskThread() {
  // The stop task is queued behind this one and does the release, so returning with nothing opened
  // is enough.
  if (stop_requested())
    return;
  video_file_ = base::File(video_path_, base::File::FLAG_OPEN | base::File::FLAG_READ);
  file_size_ = video_file_.IsValid() ? video_file_.GetLength() : -1;
  // Rounds up, so a shorter last chunk counts: 5 MiB gives (5242880 + 2097151) / 2097152 = 3,
  // while exactly 4 MiB gives 2.
  const int64_t expected_chunks = file_size_ > 0 ? (file_size_ + kChunkSize - 1) / kChunkSize : 0;
  // A row that does not fit its file would post empty chunks forever, or
  // complete a file the site never saw.
  if (!video_file_.IsValid() || file_size_ <= 0 || total_chunks_ != expected_chunks || next_chunk_ < 0 ||
      next_chunk_ > total_chunks_) {
    LOG(WARNING) << "Task " << task_id_ << " does not fit its file: size " << file_size_ << ", chunks "
                 << next_chunk_ << " / " << total_chunks_ << " (expected " << expected_chunks << ")";
    OnFileUnusable();
    return;
  }
  // The pointer is unretained because the task owns metrics_; a counted reference would make the
  // two keep each other alive until Cleanup drops the metrics.
  metrics_ = std::make_unique<VideoUploadMetrics>(
      base::Bind(&VideoUploadTask::OnMetrics, base::Unretained(this)));
  metrics_->Start();
  request_context_ = new net::URLRequestContextGetter();
  OnTaskStatusChangedOutwards(1);
  // True when an earlier run sent every chunk but did not get its completion through; only the
  // completion is then repeated.
  if (next_chunk_ >= total_chunks_)
    CompleteUpload();
  else
    UploadNextChunk();
}

void VideoUploadTask::UploadNextChunk() {
  DCHECK(video_file_.IsValid());
  DCHECK(read_buffer_.size() == static_cast<size_t>(kChunkSize));
  // With a 5 MiB file, chunk index 2 starts at 4194304 and expects the remaining 1048576 bytes.
  const int64_t offset = next_chunk_ * kChunkSize;
  const int64_t expected = std::min<int64_t>(kChunkSize, file_size_ - offset);
  // Asks for a full chunk even at the end of the file, so a file that has grown returns more than
  // expected and is rejected just like one that has shrunk.
  const int read = video_file_.Read(offset, read_buffer_.data(), static_cast<int>(kChunkSize));
  // A short read means the file changed under us: what the row promised is
  // no longer there.
  if (read < 0 || read != expected || read == 0) {
    PLOG(WARNING) << "Read file data chunk " << next_chunk_ + 1 << " / " << total_chunks_ << "failure!";
    OnFileUnusable();
    return;
  }
  fetcher_ = net::URLFetcher::Create(upload_url_, net::URLFetcher::POST, this);
  fetcher_->SetLoadFlags(net::LOAD_BYPASS_PROXY);
  fetcher_->SetRequestContext(request_context_.get());

  const std::string boundary = MakeChunkBoundary(boundary_random_);
  gchar* md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(read_buffer_.data()),
                                           static_cast<gsize>(read));
  ChunkForm form;
  form.version = OrvelleContext::Current()->GetExecutableVersionASCII();
  form.chunk = next_chunk_;
  form.chunks = total_chunks_;
  form.md5 = md5;
  form.file_name = video_path_.BaseName().value();
  form.mime_type = mime_type_;
  // Only a view into read_buffer_, so the body has to be built before the next Read overwrites the
  // buffer.
  form.bytes = std::string_view(read_buffer_.data(), static_cast<size_t>(read));
  g_free(md5);
  fetcher_->SetUploadData("multipart/form-data; boundary=" + boundary, BuildChunkBody(boundary, form));
  // Counted before the reply is known; OnURLFetchComplete compares this number with the limit and
  // sets it back to 0 once the chunk is taken.
  ++attempts_;
  metrics_->Reset();
  fetcher_->Start();
}

void VideoUploadTask::OnURLFetchUploadProgress(const net::URLFetcher*, int64_t current, int64_t total) {
  // The total includes the form fields around the data. For a body of 2097652 bytes the excess
  // over a chunk is 500, so 1049076 bytes sent count as 1048576. A body no larger than a chunk is
  // passed on uncorrected.
  if (metrics_)
    metrics_->AddSample(total > kChunkSize ? current - (total - kChunkSize) : current);
}

void VideoUploadTask::OnURLFetchComplete(const net::URLFetcher* source) {
  // The reply must be read first: UploadNextChunk and Cleanup both replace or drop fetcher_, and
  // source goes with it.
  const int result = ParseChunkReply(source);
  // A stop discards the result, even for a chunk the site took; next_chunk_ stays put and a later
  // Start sends that chunk again.
  if (stop_requested())
    return;
  if (result == kChunkTaken) {
    ++next_chunk_;
    attempts_ = 0;
    OnChunkUploaded();
    if (next_chunk_ >= total_chunks_)
      CompleteUpload();
    else
      UploadNextChunk();
    return;
  }
  if (result == kChunkRefusedForGood) {
    OnUploadFailure(true);
    return;
  }
  // next_chunk_ is unchanged, so the same chunk is read from disk again and posted in a new form.
  if (attempts_ < kMaxAttempts) {
    UploadNextChunk();
    return;
  }
  ReportUploadEvent(kEventChunkRefused, ProgressPercent());
  OnUploadFailure(false);
}

// Feeds the file to the digest in 4 MiB blocks, so a 5 MiB file takes two reads. Returns false for
// a read error, an early end of file or a stop, and leaves md5 untouched then; the caller has to
// tell the stop apart.
bool VideoUploadTask::ComputeFileMd5(std::string* md5) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
  std::vector<char> block(kDigestBlockSize);
  int64_t offset = 0;
  bool ok = true;
  while (offset < file_size_) {
    if (stop_requested()) {
      ok = false;
      break;
    }
    const int read = video_file_.Read(offset, block.data(), static_cast<int>(kDigestBlockSize));
    if (read <= 0) {
      ok = false;
      break;
    }
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(block.data()), read);
    offset += read;
  }
  if (ok)
    *md5 = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return ok;
}

void VideoUploadTask::CompleteUpload() {
  const int64_t file_size = video_file_.GetLength();
  DCHECK(file_size > 0);
  std::string md5;
  if (file_size != file_size_ || !ComputeFileMd5(&md5)) {
    // A stop during hashing also lands here and must not mark the file as unusable.
    if (stop_requested())
      return;
    LOG(WARNING) << "Task " << task_id_ << " cannot read its whole file";
    OnFileUnusable();
    return;
  }
  const std::string name = video_path_.BaseName().value();
  while (attempts_ < kMaxAttempts) {
    scoped_refptr<Completion> completion = new Completion();
    {
      base::AutoLock hold(lock_);
      // Checking state_ and publishing completion_ under one lock leaves Stop no gap: either it
      // came first and is seen here, or it finds completion_ and cancels the wait.
      if (state_ == 2)
        return;
      completion_ = completion;
    }
    secret::RequestHandle request;
    secret_core_->video_upload_service()->CompleteUpload(
        &request, complete_url_, name, total_chunks_, file_size_, md5,
        base::Bind(&Completion::OnReply, completion));
    request->set_synchronous(true);
    request->Start(base::ThreadTaskRunnerHandle::Get());
    request = nullptr;
    const std::optional<int> result = completion->Wait();
    {
      base::AutoLock hold(lock_);
      completion_ = nullptr;
    }
    if (!result)
      return;  // stopped: the stop task ends the upload
    if (*result == kCompleteTaken) {
      OnUploadSuccess();
      return;
    }
    if (*result == kCompleteRefusedForGood) {
      OnUploadFailure(true);
      return;
    }
    // Reached for a failed call or an unknown code; the next round asks again at once with the
    // same size and digest.
    ++attempts_;
  }
  OnUploadFailure(false);
}

void VideoUploadTask::OnChunkUploaded() {
  if (metrics_)
    metrics_->AddSample(kChunkSize);
  // Bind copies the counters now, so the delegate gets the values of this chunk even if
  // next_chunk_ has moved on by the time it runs. As delegate_ is a weak pointer, the call is
  // dropped when the delegate is gone.
  delegate_runner_->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadTask::OnChunkUploaded"),
      base::Bind(&Delegate::OnChunkUploaded, delegate_, task_id_, next_chunk_, total_chunks_));
}

void VideoUploadTask::OnMetrics(int64_t last, int64_t average) {
  delegate_runner_->PostTask(FROM_HERE, base::Bind(&Delegate::OnUploadMetrics, delegate_, task_id_, last, average));
}

void VideoUploadTask::OnUploadSuccess() {
  ReportUploadEvent(kEventCompleted, 100);
  Cleanup();
  ReleaseTaskRunner();
  delegate_runner_->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadTask::OnUploadSuccess"),
                             base::Bind(&Delegate::OnUploadSuccess, delegate_, task_id_));
}

void VideoUploadTask::OnFileUnusable() {
  // Set before OnUploadFailure posts its report, so the delegate can already read it when told.
  file_unusable_ = true;
  OnUploadFailure(false);
}

// A fatal failure means the site refused for good. Otherwise no event is sent here; a chunk that
// ran out of attempts was reported by OnURLFetchComplete.
void VideoUploadTask::OnUploadFailure(bool fatal) {
  Cleanup();
  ReleaseTaskRunner();
  if (fatal)
    ReportUploadEvent(kEventRefusedForGood, ProgressPercent());
  delegate_runner_->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadTask::OnUploadFailure"),
                             base::Bind(&Delegate::OnUploadFailure, delegate_, task_id_, fatal));
}

// Takes lock_ itself, so the caller must not hold it. The broadcast lets a waiting Stop return.
void VideoUploadTask::ReleaseTaskRunner() {
  {
    base::AutoLock hold(lock_);
    task_runner_ = nullptr;
    state_ = 0;
    state_changed_.Broadcast();
  }
  UGCTaskThreadPool::GetInstance()->ReleaseTaskThread();
}

void VideoUploadTask::OnTaskStatusChangedOutwards(int status) {
  delegate_runner_->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("orvelle::VideoUploadTask::OnTaskStatusChangedOutwards"),
      base::Bind(&Delegate::OnTaskStatusChanged, delegate_, task_id_, status));
}

// Dropping the fetcher cancels a request still under way. next_chunk_ and file_size_ are kept on
// purpose: the events sent afterwards use them, and a new Start resumes from next_chunk_.
void VideoUploadTask::Cleanup() {
  if (metrics_ && metrics_->IsRunning())
    metrics_->Stop();
  metrics_.reset();
  fetcher_.reset();
  request_context_ = nullptr;
  video_file_ = base::File();
  attempts_ = 0;
}

void VideoUploadTask::StopOnTaskThread() {
  bool was_running = false;
  {
    base::AutoLock hold(lock_);
    // The upload may have ended by itself between Stop's post and this run. Its thread has then
    // been given back, and a second release would unbalance the pool.
    was_running = state_ != 0;
  }
  if (!was_running)
    return;
  Cleanup();
  ReportUploadEvent(kEventStopped, ProgressPercent());
  OnTaskStatusChangedOutwards(0);
  {
    // Set to idle only after Cleanup, so when Stop sees 0 here the file and the fetcher are
    // already let go.
    base::AutoLock hold(lock_);
    task_runner_ = nullptr;
    state_ = 0;
    state_changed_.Broadcast();
  }
  UGCTaskThreadPool::GetInstance()->ReleaseTaskThread();
}

int VideoUploadTask::ProgressPercent() const {
  // A stop can arrive before StartOnTaskThread has checked the chunk count, so zero must not reach
  // the division.
  if (total_chunks_ <= 0)
    return 0;
  // Rounds down: 2 of 3 chunks give 66.
  return static_cast<int>(next_chunk_ * 100 / total_chunks_);
}

void VideoUploadTask::ReportUploadEvent(int kind, int progress) {
  // The size is sent in whole MiB, rounded down: 5767168 bytes become 5, and a file under 1 MiB
  // becomes 0.
  const std::map<std::string, std::string> fields = {
      {"progress", base::StringPrintf("%d", progress)},
      {"filename", filename_},
      {"filesize", base::StringPrintf("%" PRId64, file_size_ / 1024 / 1024)},
      {"cdn", upload_url_},
  };
  secret::RequestHandle request;
  // The callback is empty, so the upload neither waits for the event nor learns whether it
  // arrived.
  secret_core_->event_tracking_service()->ReportUploadEvent(&request, kind, fields,
                                                            secret::EventTrackingService::ReportCallback());
  StartSecretRequest(&request);
}

}  // namespace orvelle
