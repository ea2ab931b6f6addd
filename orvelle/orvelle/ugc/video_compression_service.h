// Compression of videos before upload, by the encoder program. Every
// encoder runs in its own process group as a child of this process, dies
// with it (the kernel's parent-death signal, set before the encoder starts)
// and is ended when the service goes away. The service's own thread starts
// the encoders, reads their progress and reaps them.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"
#include "base/synchronization/condition_variable.h"
#include "base/synchronization/lock.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/ugc/process_kill_filter.h"

class VideoCompressionService {
 public:
  // One progress line of the encoder.
  struct Progress {
    int64_t frame = 0;
    double fps = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    double speed = 0;
  };
  using ProgressCallback = base::Callback<void(int task_id, const Progress& progress)>;
  // |exit_status| is the encoder's exit code, or -signal when a signal ended it.
  using DoneCallback = base::Callback<void(int task_id, bool success, int exit_status)>;

  // The encoder's progress lines: frame count, frames per second, elapsed
  // hours, minutes and seconds, speed.
  static bool ParseProgressLine(const std::string& line, Progress* progress);

  // Ends, with SIGKILL, every encoder this process started and has not
  // reaped yet. Async-signal-safe: the crash handler calls it.
  static void KillEncodersForCrash();

  explicit VideoCompressionService(const base::FilePath& encoder = ProcessKillFilter::EncoderPath());
  VideoCompressionService(const VideoCompressionService&) = delete;
  VideoCompressionService& operator=(const VideoCompressionService&) = delete;
  // Ends the running encoders, then waits a bounded time for them.
  ~VideoCompressionService();

  // Compresses |input| into |output| (H.264 and AAC); the callbacks run on
  // the calling thread, never after the service is destroyed. Returns the
  // task id.
  int StartCompression(const base::FilePath& input,
                       const base::FilePath& output,
                       const ProgressCallback& on_progress,
                       const DoneCallback& on_done);

  std::vector<pid_t> RunningEncoders();

 private:
  struct Job;

  void LaunchOnServiceThread(std::shared_ptr<Job> job);
  void OnEncoderExited(std::shared_ptr<Job> job, int wait_status);
  void EndRunningEncoders(int signal_number);

  const base::FilePath encoder_;
  // False once the service goes: replies still queued are then dropped.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  base::Thread thread_;
  int next_task_id_ = 0;
  base::Lock lock_;
  base::ConditionVariable encoders_ended_;
  std::set<pid_t> running_;  // guarded by lock_
};
