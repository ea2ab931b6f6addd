// Lines are formatted in the calling thread and written with one write(2)
// each, under a process-wide mutex and, for files, an exclusive flock so
// that several processes can append to one log file. A line's prefix holds
// only its thread's id, so each thread's first line in a file comes after
// one that names the thread's process.
#include "base/logging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "base/command_line.h"
#include "base/strings/string_number_conversions.h"
#include "base/threading/platform_thread.h"

namespace logging {

namespace {

// Indexed by severity, so the order must match the LOG_ constants from LOG_INFO (0) to LOG_FATAL
// (4).
const char* const kSeverityNames[LOG_NUM_SEVERITIES] = {"INFO", "WARNING", "ERROR", "ERROR_REPORT",
                                                         "FATAL"};

// Allocated on first use and never deleted, so lines logged during static destruction still find a
// live mutex.
std::mutex& LogMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Guarded by LogMutex().
int g_logging_destination = LOG_TO_SYSTEM_DEBUG_LOG;
// -1 while no file is open.
int g_log_fd = -1;
LogLockingState g_lock_log = LOCK_LOG_FILE;
// Counts the files opened; a thread that has introduced itself to the
// current one holds its number.
int g_log_file_number = 0;
// Starts at 0 while the first opened file gets number 1, so a new thread counts as not yet
// introduced.
thread_local int t_introduced_to_file = 0;

// Atomics rather than fields under LogMutex(): threads read them while deciding on or formatting a
// line, before the mutex is taken.
std::atomic<int> g_min_log_level{LOG_INFO};
std::atomic<bool> g_dcheck_enabled{false};
std::atomic<bool> g_log_process_id{false};
std::atomic<bool> g_log_thread_id{true};
std::atomic<bool> g_log_timestamp{true};
std::atomic<bool> g_log_tickcount{false};
std::atomic<LogMessageHandlerFunction> g_message_handler{nullptr};
std::atomic<LogAssertHandlerFunction> g_assert_handler{nullptr};

// write() may take only part of the text, so the loop goes on from where it stopped. A signal
// interruption is retried; on another error the rest of the text is dropped.
void WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

std::string Prefix(const char* file, int line, LogSeverity severity) {
  const char* slash = std::strrchr(file, '/');
  const char* filename = slash ? slash + 1 : file;
  std::string prefix = "[";
  if (g_log_process_id) prefix += std::to_string(getpid()) + ':';
  if (g_log_thread_id) prefix += std::to_string(syscall(SYS_gettid)) + ':';
  if (g_log_timestamp) {
    time_t t = time(nullptr);
    struct tm local;
    localtime_r(&t, &local);
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "%02d%02d/%02d%02d%02d:", local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec);
    prefix += stamp;
  }
  if (g_log_tickcount) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds: 5 s and 250000000 ns give 5250.
    prefix += std::to_string(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000) + ':';
  }
  return prefix + SeverityName(severity) + ':' + filename + '(' + std::to_string(line) + ")] ";
}

// "Thread of process <pid>", and the thread's name when it has one.
std::string ThreadIntroduction() {
  // Built by hand instead of with LOG(), because the caller holds LogMutex() and a nested log line
  // would lock it again.
  std::string line = Prefix(__FILE__, __LINE__, LOG_INFO) + "Thread of process " + std::to_string(getpid());
  const char* name = base::PlatformThread::GetName();
  if (name && *name) line += std::string(" (") + name + ')';
  return line + '\n';
}

void WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> guard(LogMutex());
  if ((g_logging_destination & LOG_TO_FILE) && g_log_fd >= 0) {
    // Remembers whether the lock was really obtained; the line is written even if flock() fails.
    bool locked = g_lock_log == LOCK_LOG_FILE && flock(g_log_fd, LOCK_EX) == 0;
    // Runs under the same locks as the line itself, so no other thread or locking process can
    // write between the two. Standard error gets no introduction.
    if (t_introduced_to_file != g_log_file_number) {
      t_introduced_to_file = g_log_file_number;
      WriteAll(g_log_fd, ThreadIntroduction());
    }
    WriteAll(g_log_fd, line);
    if (locked) flock(g_log_fd, LOCK_UN);
  }
  if (g_logging_destination & LOG_TO_SYSTEM_DEBUG_LOG) WriteAll(STDERR_FILENO, line);
}

}  // namespace

bool InitLogging(const LoggingSettings& settings) {
  g_dcheck_enabled = settings.dcheck_state == ENABLE_DCHECK_FOR_NON_OFFICIAL_RELEASE_BUILDS;
  // --v=<n> enables verbose levels up to n.
  if (base::CommandLine::InitializedForCurrentProcess()) {
    int verbose_level = 0;
    const base::CommandLine& command_line = *base::CommandLine::ForCurrentProcess();
    // A missing, unreadable or non-positive value leaves the current level alone; --v=2 sets the
    // minimum to -2.
    if (command_line.HasSwitch("v") && base::StringToInt(command_line.GetSwitchValueASCII("v"), &verbose_level) &&
        verbose_level > 0)
      SetMinLogLevel(-verbose_level);
  }
  // Held while the descriptor is exchanged, so WriteLine() never writes to one that was just
  // closed.
  std::lock_guard<std::mutex> guard(LogMutex());
  g_logging_destination = settings.logging_dest;
  g_lock_log = settings.lock_log;
  if (g_log_fd >= 0) {
    close(g_log_fd);
    g_log_fd = -1;
  }
  if (!(settings.logging_dest & LOG_TO_FILE)) return true;
  // O_APPEND puts each write at the file's current end, also when other processes write to it.
  // O_CLOEXEC keeps the descriptor out of programs started with exec.
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  if (settings.delete_old == DELETE_OLD_LOG_FILE) flags |= O_TRUNC;
  g_log_fd = open(settings.log_file.c_str(), flags, 0600);
  // A new number makes each thread introduce itself again, even when the same path is reopened.
  ++g_log_file_number;
  return g_log_fd >= 0;
}

void CloseLogFile() {
  std::lock_guard<std::mutex> guard(LogMutex());
  if (g_log_fd >= 0) close(g_log_fd);
  // Reset so that WriteLine() skips the file and a later InitLogging() does not close the same
  // number again.
  g_log_fd = -1;
}

// Capped at LOG_FATAL so that fatal lines cannot be switched off: a level of 9 becomes 4.
void SetMinLogLevel(int level) { g_min_log_level = level < LOG_FATAL ? level : LOG_FATAL; }
int GetMinLogLevel() { return g_min_log_level; }

int GetVlogVerbosity() {
  // A minimum of -2 gives verbosity 2, and LOG_INFO gives 0; LOG_WARNING and higher give -1.
  int verbosity = LOG_INFO - GetMinLogLevel();
  return verbosity > -1 ? verbosity : -1;
}

void SetLogItems(bool enable_process_id, bool enable_thread_id, bool enable_timestamp,
                 bool enable_tickcount) {
  g_log_process_id = enable_process_id;
  g_log_thread_id = enable_thread_id;
  g_log_timestamp = enable_timestamp;
  g_log_tickcount = enable_tickcount;
}

void SetDCheckEnabled(bool enabled) { g_dcheck_enabled = enabled; }
bool DCheckEnabled() { return g_dcheck_enabled; }

void SetLogMessageHandler(LogMessageHandlerFunction handler) { g_message_handler = handler; }
LogMessageHandlerFunction GetLogMessageHandler() { return g_message_handler; }
void SetLogAssertHandler(LogAssertHandlerFunction handler) { g_assert_handler = handler; }

// -2 gives "VERBOSE2", 7 gives "UNKNOWN".
std::string SeverityName(int severity) {
  if (severity >= 0 && severity < LOG_NUM_SEVERITIES) return kSeverityNames[severity];
  if (severity < 0) return "VERBOSE" + std::to_string(-severity);
  return "UNKNOWN";
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, const char* condition)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
  stream_ << "Check failed: " << condition << ". ";
}

void LogMessage::Init(const char* file, int line) {
  stream_ << Prefix(file, line, severity_);
  // Measured before message text is added, so it is the offset at which the message starts.
  message_start_ = stream_.str().size();
}

// Ends the line, offers it to the handler and writes it if the handler declines. A fatal severity
// is acted on even when the handler took the line. With an assert handler set, control returns to
// the code that logged.
LogMessage::~LogMessage() {
  stream_ << '\n';
  std::string line = stream_.str();
  // Copied once so that the test and the call use the same pointer even if another thread replaces
  // the handler.
  LogMessageHandlerFunction handler = g_message_handler;
  bool handled = handler && handler(severity_, file_, line_, message_start_, line);
  if (!handled) WriteLine(line);
  if (severity_ != LOG_FATAL) return;
  if (LogAssertHandlerFunction assert_handler = g_assert_handler) {
    assert_handler(line);
    return;
  }
  abort();
}

// The error number comes in as an argument, so it is fixed before building the prefix can change
// errno.
ErrnoLogMessage::ErrnoLogMessage(const char* file, int line, LogSeverity severity, int err)
    : err_(err), log_message_(file, line, severity) {}

// The body runs before log_message_ is destroyed, so the error text is on the line by the time it
// is written.
ErrnoLogMessage::~ErrnoLogMessage() {
  char buffer[256];
  // GNU strerror_r returns the text, which may not be in buffer.
  const char* text = strerror_r(err_, buffer, sizeof(buffer));
  stream() << ": " << text << " (" << err_ << ")";
}

// Comparing a with b for equality, with values 1 and 2, gives "a == b (1 vs. 2)". The caller owns
// the string; the check macros pass it to CheckOpMessage.
std::string* MakeCheckOpString(const std::string& v1, const std::string& v2, const char* names) {
  return new std::string(std::string(names) + " (" + v1 + " vs. " + v2 + ")");
}

CheckOpMessage::CheckOpMessage(const char* file, int line, LogSeverity severity, std::string* result)
    : result_(result), log_message_(file, line, severity, result->c_str()) {}

// The text was copied into the stream by the constructor, so it can go before log_message_ writes
// its line.
CheckOpMessage::~CheckOpMessage() { delete result_; }

}  // namespace logging
