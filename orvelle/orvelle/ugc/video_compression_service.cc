/*
 * Runs one encoder process per compression and reports back to the thread that asked.
 * StartCompression posts a job to the service thread, which forks the encoder and watches both its
 * error output and its exit. Progress lines and the final status are posted as replies, which
 * check a shared flag before they run the callback. Running pids are kept twice: in running_ under
 * the lock for the destructor, and in a table of atomics for the crash handler.
 */
#include "orvelle/orvelle/ugc/video_compression_service.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>

#include "base/bind.h"
#include "base/logging.h"
#include "base/thread_task_runner_handle.h"

namespace {

// Encoders this process started and has not reaped, for the crash handler:
// a reaped child's pid may belong to anyone afterwards, an unreaped one not.
constexpr int kMaxCrashPids = 64;
// Zero marks an empty slot.
std::atomic<pid_t> g_encoder_pids[kMaxCrashPids];

// Claims the first empty slot by compare-and-swap, so no lock is needed. With all 64 slots taken
// the pid is not recorded, and that encoder is left to the parent-death signal.
void RememberForCrash(pid_t pid) {
  for (auto& slot : g_encoder_pids) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid))
      return;
  }
}

void ForgetForCrash(pid_t pid) {
  for (auto& slot : g_encoder_pids) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0))
      return;
  }
}

// How long the service waits for its encoders after asking them to end,
// and after killing them.
constexpr auto kTermGrace = std::chrono::seconds(5);
// Together with the grace above, the destructor waits about seven seconds at most for its
// encoders.
constexpr auto kKillGrace = std::chrono::seconds(2);

}  // namespace

// Replies are posted to the caller's thread; one that arrives after the
// service is gone is dropped, since its caller may be gone with it.
void RunDoneIfAlive(std::shared_ptr<std::atomic<bool>> alive, VideoCompressionService::DoneCallback callback,
                    int task_id, bool success, int status) {
  if (*alive && !callback.is_null())
    callback.Run(task_id, success, status);
}

void RunProgressIfAlive(std::shared_ptr<std::atomic<bool>> alive, VideoCompressionService::ProgressCallback callback,
                        int task_id, VideoCompressionService::Progress progress) {
  if (*alive && !callback.is_null())
    callback.Run(task_id, progress);
}

// All that one compression needs, shared by the posted launch and both watches, so it lives until
// the last of them is gone.
struct VideoCompressionService::Job {
  // Shared rather than read through the service, because a queued reply may look at it after the
  // service is destroyed.
  std::shared_ptr<std::atomic<bool>> alive;
  int task_id = 0;
  base::FilePath input;
  base::FilePath output;
  ProgressCallback on_progress;
  DoneCallback on_done;
  scoped_refptr<base::SingleThreadTaskRunner> reply_runner;
  pid_t pid = -1;
  int stderr_fd = -1;
  // The text since the last line end; a line may be spread over several reads.
  std::string pending_line;
};

// static
bool VideoCompressionService::ParseProgressLine(const std::string& line, Progress* progress) {
  // The whole line must match. "frame=   75 fps= 25 q=-1.0 size=1kB time=00:00:03.00
  // bitrate=2.7kbits/s speed=1.5x" gives frame 75, 3 seconds and speed 1.5; the fraction of the
  // second is dropped. The patterns for fps and speed need two digits, as in "25" or "9.5". Other
  // output, or a time that is not numeric, returns false and leaves |progress| untouched.
  static const std::regex kPattern(
      "frame= *(\\d+) *fps= *(\\d+\\.?\\d+).+time= *(\\d+):(\\d+):(\\d+).+speed= *(\\d+\\.?\\d+).*");
  std::smatch match;
  if (!std::regex_match(line, match, kPattern))
    return false;
  progress->frame = std::stoll(match[1]);
  progress->fps = std::stod(match[2]);
  progress->hours = std::stoi(match[3]);
  progress->minutes = std::stoi(match[4]);
  progress->seconds = std::stoi(match[5]);
  progress->speed = std::stod(match[6]);
  return true;
}

// static
void VideoCompressionService::KillEncodersForCrash() {
  // Reads the atomic table instead of running_, whose lock the interrupted thread may be holding.
  for (auto& slot : g_encoder_pids) {
    pid_t pid = slot.load();
    // An empty slot must be skipped: kill with pid 0 would signal this process's own group.
    if (pid > 0)
      kill(pid, SIGKILL);
  }
}

VideoCompressionService::VideoCompressionService(const base::FilePath& encoder)
    : encoder_(encoder), thread_("VideoCompression"), encoders_ended_(&lock_) {
  CHECK(thread_.StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_IO, 0)));
}

VideoCompressionService::~VideoCompressionService() {
  *alive_ = false;
  // Ending them first: waiting for encoders that nobody stops could take
  // as long as the longest video.
  EndRunningEncoders(SIGTERM);
  // TimedWait gives up the lock while it sleeps, which lets OnEncoderExited remove pids. The
  // service thread does that removal, so it has to keep running until the waiting is over and is
  // stopped last.
  auto wait_until = [this](std::chrono::steady_clock::time_point deadline) {
    base::AutoLock hold(lock_);
    while (!running_.empty() && std::chrono::steady_clock::now() < deadline)
      encoders_ended_.TimedWait(base::TimeDelta::FromMilliseconds(100));
    return running_.empty();
  };
  if (!wait_until(std::chrono::steady_clock::now() + kTermGrace)) {
    LOG(WARNING) << "Encoders did not end in time; killing them";
    EndRunningEncoders(SIGKILL);
    if (!wait_until(std::chrono::steady_clock::now() + kKillGrace))
      LOG(ERROR) << "Encoders still run after SIGKILL";
  }
  thread_.Stop();
}

void VideoCompressionService::EndRunningEncoders(int signal_number) {
  ProcessKillFilter filter(encoder_);
  base::AutoLock hold(lock_);
  for (pid_t pid : running_) {
    // Only pids that the filter made for encoder_ accepts get the signal.
    if (filter.Includes(pid))
      kill(pid, signal_number);
  }
}

std::vector<pid_t> VideoCompressionService::RunningEncoders() {
  base::AutoLock hold(lock_);
  return std::vector<pid_t>(running_.begin(), running_.end());
}

// Returns before the encoder starts, so a failed launch shows only in |on_done|, as false with
// status -1. The calling thread needs a task runner for the replies. Calls must not overlap, as
// next_task_id_ is not guarded; ids count up from 0.
int VideoCompressionService::StartCompression(const base::FilePath& input,
                                              const base::FilePath& output,
                                              const ProgressCallback& on_progress,
                                              const DoneCallback& on_done) {
  auto job = std::make_shared<Job>();
  job->alive = alive_;
  job->task_id = next_task_id_++;
  job->input = input;
  job->output = output;
  job->on_progress = on_progress;
  job->on_done = on_done;
  job->reply_runner = base::ThreadTaskRunnerHandle::Get();
  // Unretained holds because the destructor stops thread_ before the members go.
  thread_.task_runner()->PostTask(
      FROM_HERE, base::Bind(&VideoCompressionService::LaunchOnServiceThread, base::Unretained(this), job));
  return job->task_id;
}

void VideoCompressionService::LaunchOnServiceThread(std::shared_ptr<Job> job) {
  int pipe_fds[2];
  // Close-on-exec keeps this pipe out of other programs started meanwhile. The copy that dup2
  // makes for the encoder's stderr does not inherit the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    PLOG(WARNING) << "Failed to make the encoder's pipe";
    job->reply_runner->PostTask(FROM_HERE, base::Bind(&RunDoneIfAlive, job->alive, job->on_done, job->task_id,
                                                      false, -1));
    return;
  }
  const std::string program = encoder_.value();
  std::vector<std::string> args = {program,  "-hide_banner", "-nostdin", "-y", "-i", job->input.value(),
                                   "-c:v",   "libx264",      "-preset",  "veryfast", "-c:a", "aac",
                                   job->output.value()};
  // The pointers lead into |args|, which must not change from here on. Both lists are built before
  // the fork because allocating memory is not allowed in the child.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  // The parent-death signal has to be set in the child before it runs the
  // encoder, which posix_spawn cannot do; between fork and exec only
  // async-signal-safe calls run.
  const pid_t pid = fork();
  if (pid == 0) {
    // Linux sends this signal when the thread that forked ends, not just the process. Forking on
    // the service thread, which lasts as long as the service, keeps encoders independent of the
    // thread that called StartCompression.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come; the changed parent
    // pid reveals that.
    if (getppid() != parent)
      _exit(127);
    setpgid(0, 0);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; the caller then sees status 127.
    _exit(127);
  }
  // The parent's copy of the write end must go, or reading would never meet the end of the output.
  close(pipe_fds[1]);
  if (pid < 0) {
    PLOG(WARNING) << "Failed to start the encoder";
    close(pipe_fds[0]);
    job->reply_runner->PostTask(FROM_HERE, base::Bind(&RunDoneIfAlive, job->alive, job->on_done, job->task_id,
                                                      false, -1));
    return;
  }
  job->pid = pid;
  job->stderr_fd = pipe_fds[0];
  RememberForCrash(pid);
  {
    base::AutoLock hold(lock_);
    // Happens before the child watch is attached on this same thread, so the exit cannot be
    // handled ahead of the insertion.
    running_.insert(pid);
  }
  LOG(INFO) << "Encoder " << pid << " compresses task " << job->task_id;

  GMainContext* context = g_main_context_get_thread_default();
  struct WatchData {
    VideoCompressionService* service;
    std::shared_ptr<Job> job;
  };
  GSource* output = g_unix_fd_source_new(job->stderr_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
  // GLib calls the function of a descriptor source with the descriptor and condition, hence the
  // cast from a different signature.
  g_source_set_callback(
      output,
      reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(+[](gint fd, GIOCondition, gpointer data) -> gboolean {
        Job* job = static_cast<WatchData*>(data)->job.get();
        char buffer[4096];
        ssize_t size = read(fd, buffer, sizeof(buffer));
        // End of output or a read error: closes the pipe and removes this source. Text left
        // without a line end is discarded.
        if (size <= 0) {
          close(fd);
          job->stderr_fd = -1;
          return G_SOURCE_REMOVE;
        }
        for (ssize_t i = 0; i < size; ++i) {
          // The encoder rewrites its progress line with '\r', so both characters end a line.
          // "\r\n" just yields an extra empty line, which does not parse.
          if (buffer[i] != '\r' && buffer[i] != '\n') {
            job->pending_line.push_back(buffer[i]);
            continue;
          }
          Progress progress;
          if (ParseProgressLine(job->pending_line, &progress)) {
            job->reply_runner->PostTask(
                FROM_HERE, base::Bind(&RunProgressIfAlive, job->alive, job->on_progress, job->task_id, progress));
          }
          job->pending_line.clear();
        }
        return G_SOURCE_CONTINUE;
      })),
      new WatchData{this, job}, +[](gpointer data) { delete static_cast<WatchData*>(data); });
  g_source_attach(output, context);
  g_source_unref(output);

  // This source reaps the child, so nothing else may wait for the pid. It has its own WatchData,
  // as each source deletes its own when it is destroyed.
  GSource* child = g_child_watch_source_new(pid);
  g_source_set_callback(
      child,
      reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(+[](GPid, gint status, gpointer data) {
        auto* watch = static_cast<WatchData*>(data);
        watch->service->OnEncoderExited(watch->job, status);
      })),
      new WatchData{this, job}, +[](gpointer data) { delete static_cast<WatchData*>(data); });
  g_source_attach(child, context);
  g_source_unref(child);
}

void VideoCompressionService::OnEncoderExited(std::shared_ptr<Job> job, int wait_status) {
  ForgetForCrash(job->pid);
  const bool exited = WIFEXITED(wait_status);
  // Exit code 0 gives 0 and success, exit code 127 gives 127, and an end by SIGKILL (9) gives -9;
  // the last two count as failures.
  const int status = exited ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
  LOG(INFO) << "Encoder " << job->pid << " of task " << job->task_id << " ended with " << status;
  {
    base::AutoLock hold(lock_);
    // Removed before the reply is posted, so a done callback no longer finds its encoder in
    // RunningEncoders.
    running_.erase(job->pid);
    encoders_ended_.Broadcast();
  }
  job->reply_runner->PostTask(FROM_HERE, base::Bind(&RunDoneIfAlive, job->alive, job->on_done, job->task_id,
                                                    exited && status == 0, status));
}
