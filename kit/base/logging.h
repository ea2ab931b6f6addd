// Logging and checks.
//
//   LOG(INFO) << "Loaded " << count << " scenes";
//   LOG_IF(WARNING, slow) << "...";
//   VLOG(1) << "only with --v=1 or higher";
//   PLOG(ERROR) << "open failed";          // appends ": " + strerror(errno)
//   CHECK(ptr) << "always on; stops the process when false";
//   DCHECK(state_ == kReady) << "logged only while debug checks are enabled";
//   NOTREACHED();
//
// Severities: INFO 0, WARNING 1, ERROR 2, ERROR_REPORT 3, FATAL 4; verbose
// level n logs at severity -n. Each line reads
//   [<thread id>:<MMDD>/<HHMMSS>:<SEVERITY>:<file>(<line>)] <message>
// in local time, the file without folders; verbose lines print "VERBOSE<n>".
//
// Until InitLogging() is called lines go to standard error. A failed CHECK
// or LOG(FATAL) always logs and then aborts the process. A failed DCHECK
// logs "Check failed: <expr>. " at ERROR_REPORT and continues, but only
// while debug checks are enabled (SetDCheckEnabled); otherwise its
// condition is not even evaluated. DLOG is LOG with the same switch.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

namespace logging {

typedef int LogSeverity;
const LogSeverity LOG_VERBOSE = -1;
const LogSeverity LOG_INFO = 0;
const LogSeverity LOG_WARNING = 1;
const LogSeverity LOG_ERROR = 2;
const LogSeverity LOG_ERROR_REPORT = 3;
const LogSeverity LOG_FATAL = 4;
const LogSeverity LOG_NUM_SEVERITIES = 5;
const LogSeverity LOG_DCHECK = LOG_ERROR_REPORT;

enum LoggingDestination {
  LOG_NONE = 0,
  LOG_TO_FILE = 1 << 0,
  // Standard error here (the platform's debugger log has no equivalent).
  LOG_TO_SYSTEM_DEBUG_LOG = 1 << 1,
  LOG_TO_ALL = LOG_TO_FILE | LOG_TO_SYSTEM_DEBUG_LOG,
};

enum LogLockingState { LOCK_LOG_FILE, DONT_LOCK_LOG_FILE };
enum OldFileDeletionState { DELETE_OLD_LOG_FILE, APPEND_TO_OLD_LOG_FILE };
enum DcheckState {
  DISABLE_DCHECK_FOR_NON_OFFICIAL_RELEASE_BUILDS,
  ENABLE_DCHECK_FOR_NON_OFFICIAL_RELEASE_BUILDS,
};

struct LoggingSettings {
  int logging_dest = LOG_TO_SYSTEM_DEBUG_LOG;
  std::string log_file;
  // LOCK_LOG_FILE takes an exclusive flock on the file around each line, so
  // several processes can append to one file.
  LogLockingState lock_log = LOCK_LOG_FILE;
  OldFileDeletionState delete_old = APPEND_TO_OLD_LOG_FILE;
  DcheckState dcheck_state = DISABLE_DCHECK_FOR_NON_OFFICIAL_RELEASE_BUILDS;
};

// Sets where lines go, and the verbose level from the switch "v" when the
// process's CommandLine exists. Returns false when the log file cannot be opened
// (lines then still reach standard error if that destination is set).
// May be called again to change the destination.
bool InitLogging(const LoggingSettings& settings);
// Closes the log file; later lines go nowhere but standard error (if set).
void CloseLogFile();

// Lines below this severity are dropped; a negative value enables verbose
// levels up to -level. The default is LOG_INFO.
void SetMinLogLevel(int level);
int GetMinLogLevel();
// The highest verbose level that logs (-1: none).
int GetVlogVerbosity();

// What the line prefix holds. Defaults: thread id and timestamp.
void SetLogItems(bool enable_process_id, bool enable_thread_id, bool enable_timestamp,
                 bool enable_tickcount);

void SetDCheckEnabled(bool enabled);
bool DCheckEnabled();

// A handler sees each formatted line first; returning true stops it there.
// `message_start` is the offset of the message after the prefix.
typedef bool (*LogMessageHandlerFunction)(int severity, const char* file, int line,
                                          size_t message_start, const std::string& str);
void SetLogMessageHandler(LogMessageHandlerFunction handler);
LogMessageHandlerFunction GetLogMessageHandler();

// Called instead of aborting on a fatal line (tests of fatal paths).
typedef void (*LogAssertHandlerFunction)(const std::string& str);
void SetLogAssertHandler(LogAssertHandlerFunction handler);

// "INFO", "WARNING", ..., or "VERBOSE<n>" for negative severities.
std::string SeverityName(int severity);

// One log line under construction; writes it when destroyed.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  // For checks: the message starts with "Check failed: <condition>. ".
  LogMessage(const char* file, int line, LogSeverity severity, const char* condition);
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  ~LogMessage();

  std::ostream& stream() { return stream_; }

 private:
  void Init(const char* file, int line);

  LogSeverity severity_;
  std::ostringstream stream_;
  size_t message_start_ = 0;
  const char* file_;
  int line_;
};

// A log message that appends the text of errno when destroyed.
class ErrnoLogMessage {
 public:
  ErrnoLogMessage(const char* file, int line, LogSeverity severity, int err);
  ~ErrnoLogMessage();
  std::ostream& stream() { return log_message_.stream(); }

 private:
  int err_;
  LogMessage log_message_;
};

// Turns `stream << ...` into void, so the macros below fit in a ?: expression.
class LogMessageVoidify {
 public:
  void operator&(std::ostream&) {}
};

std::string* MakeCheckOpString(const std::string& v1, const std::string& v2, const char* names);

template <typename T1, typename T2>
std::string* MakeCheckOpStringT(const T1& v1, const T2& v2, const char* names) {
  std::ostringstream a, b;
  a << v1;
  b << v2;
  return MakeCheckOpString(a.str(), b.str(), names);
}

#define KIT_DEFINE_CHECK_OP_IMPL(name, op)                                              \
  template <typename T1, typename T2>                                                   \
  inline std::string* Check##name##Impl(const T1& v1, const T2& v2, const char* names) { \
    if (v1 op v2) return nullptr;                                                       \
    return MakeCheckOpStringT(v1, v2, names);                                           \
  }
KIT_DEFINE_CHECK_OP_IMPL(EQ, ==)
KIT_DEFINE_CHECK_OP_IMPL(NE, !=)
KIT_DEFINE_CHECK_OP_IMPL(LE, <=)
KIT_DEFINE_CHECK_OP_IMPL(LT, <)
KIT_DEFINE_CHECK_OP_IMPL(GE, >=)
KIT_DEFINE_CHECK_OP_IMPL(GT, >)
#undef KIT_DEFINE_CHECK_OP_IMPL

// Holds the failure text of a CHECK_EQ-style comparison.
class CheckOpMessage {
 public:
  CheckOpMessage(const char* file, int line, LogSeverity severity, std::string* result);
  ~CheckOpMessage();
  std::ostream& stream() { return log_message_.stream(); }

 private:
  std::string* result_;
  LogMessage log_message_;
};

}  // namespace logging

#define LOG_IS_ON(severity) (::logging::LOG_##severity >= ::logging::GetMinLogLevel())
#define VLOG_IS_ON(verboselevel) ((verboselevel) <= ::logging::GetVlogVerbosity())

#define LAZY_STREAM(stream, condition) \
  !(condition) ? (void)0 : ::logging::LogMessageVoidify() & (stream)

#define LOG_STREAM(severity) ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOG_##severity).stream()

#define LOG(severity) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity))
#define LOG_IF(severity, condition) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity) && (condition))
#define VLOG(verboselevel) \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, -(verboselevel)).stream(), VLOG_IS_ON(verboselevel))
#define VLOG_IF(verboselevel, condition) \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, -(verboselevel)).stream(), \
              VLOG_IS_ON(verboselevel) && (condition))
#define PLOG(severity)                                                                        \
  LAZY_STREAM(::logging::ErrnoLogMessage(__FILE__, __LINE__, ::logging::LOG_##severity, errno) \
                  .stream(),                                                                  \
              LOG_IS_ON(severity))

#define CHECK(condition)                                                                     \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, ::logging::LOG_FATAL, #condition).stream(), \
              !(condition))
#define PCHECK(condition)                                                                      \
  LAZY_STREAM(::logging::ErrnoLogMessage(__FILE__, __LINE__, ::logging::LOG_FATAL, errno).stream() \
                  << "Check failed: " #condition ". ",                                         \
              !(condition))

#define KIT_CHECK_OP(name, op, val1, val2, severity)                                     \
  if (std::string* _result = ::logging::Check##name##Impl((val1), (val2), #val1 " " #op " " #val2)) \
  ::logging::CheckOpMessage(__FILE__, __LINE__, severity, _result).stream()

#define CHECK_EQ(val1, val2) KIT_CHECK_OP(EQ, ==, val1, val2, ::logging::LOG_FATAL)
#define CHECK_NE(val1, val2) KIT_CHECK_OP(NE, !=, val1, val2, ::logging::LOG_FATAL)
#define CHECK_LE(val1, val2) KIT_CHECK_OP(LE, <=, val1, val2, ::logging::LOG_FATAL)
#define CHECK_LT(val1, val2) KIT_CHECK_OP(LT, <, val1, val2, ::logging::LOG_FATAL)
#define CHECK_GE(val1, val2) KIT_CHECK_OP(GE, >=, val1, val2, ::logging::LOG_FATAL)
#define CHECK_GT(val1, val2) KIT_CHECK_OP(GT, >, val1, val2, ::logging::LOG_FATAL)

#define DCHECK_IS_ON() ::logging::DCheckEnabled()

#define DLOG(severity) LAZY_STREAM(LOG_STREAM(severity), DCHECK_IS_ON() && LOG_IS_ON(severity))
#define DLOG_IF(severity, condition) \
  LAZY_STREAM(LOG_STREAM(severity), DCHECK_IS_ON() && LOG_IS_ON(severity) && (condition))
#define DVLOG(verboselevel) \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, -(verboselevel)).stream(), \
              DCHECK_IS_ON() && VLOG_IS_ON(verboselevel))
#define DPLOG(severity)                                                                       \
  LAZY_STREAM(::logging::ErrnoLogMessage(__FILE__, __LINE__, ::logging::LOG_##severity, errno) \
                  .stream(),                                                                  \
              DCHECK_IS_ON() && LOG_IS_ON(severity))

#define DCHECK(condition)                                                                        \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, ::logging::LOG_DCHECK, #condition).stream(), \
              DCHECK_IS_ON() && !(condition))

#define KIT_DCHECK_OP(name, op, val1, val2)                                                   \
  if (!DCHECK_IS_ON()) {                                                                      \
  } else if (std::string* _result =                                                           \
                 ::logging::Check##name##Impl((val1), (val2), #val1 " " #op " " #val2))       \
  ::logging::CheckOpMessage(__FILE__, __LINE__, ::logging::LOG_DCHECK, _result).stream()

#define DCHECK_EQ(val1, val2) KIT_DCHECK_OP(EQ, ==, val1, val2)
#define DCHECK_NE(val1, val2) KIT_DCHECK_OP(NE, !=, val1, val2)
#define DCHECK_LE(val1, val2) KIT_DCHECK_OP(LE, <=, val1, val2)
#define DCHECK_LT(val1, val2) KIT_DCHECK_OP(LT, <, val1, val2)
#define DCHECK_GE(val1, val2) KIT_DCHECK_OP(GE, >=, val1, val2)
#define DCHECK_GT(val1, val2) KIT_DCHECK_OP(GT, >, val1, val2)

#define NOTREACHED() DCHECK(false)
#define NOTIMPLEMENTED() LOG(ERROR) << "Not implemented reached in " << __PRETTY_FUNCTION__
