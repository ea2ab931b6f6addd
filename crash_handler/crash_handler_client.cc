/*
 * Catches fatal signals in the program and gets a dump of the crash written before the process
 * dies. Installing copies the options into one fixed global state and then sets the signal
 * handlers, so that the handler finds all it needs without allocating. On a crash the first thread
 * in asks the handler process for the dump over a local socket and, if that fails, writes the
 * files itself. It then logs, runs the callback, shows the message if no handler process took the
 * crash, and sends the signal again with the default action.
 */
#include "crash_handler/crash_handler_client.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

#include "crash_handler/crash_files.h"
#include "crash_handler/crash_protocol.h"
#include "crash_handler/dump_writer.h"
#include "crash_handler/safe_io.h"

extern char** environ;

namespace crash_handler {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAltStackSize = 256 * 1024;
// How long a crashing client waits for the handler process to write.
constexpr int kServerReplyTimeoutMs = 15000;

// Everything the signal handler reads, fixed in place at install time.
struct ClientState {
  char dump_dir[1024];
  char program_version[64];
  char log_path[1024];
  char handler_program[1024];
  bool full_memory;
  bool use_server;
  int64_t utc_offset;
  sockaddr_un server_address;
  size_t server_address_length;
  struct sigaction previous[kSignalCount];
};

// Written before the handlers are set and read by them without a lock, so it must not change while
// they are installed.
ClientState g_state;
std::atomic<bool> g_installed{false};
// Zero until a thread crashes, then that thread's id. It is never set back, since the process ends
// after the first crash.
std::atomic<long> g_crashing_tid{0};
std::atomic<CrashCallback> g_crash_callback{nullptr};

// Refuses a value that doesn't fit instead of cutting it: the 64 bytes for the version take at
// most 63 characters, and the + 1 copies the terminating zero.
bool CopyOption(char* out, size_t capacity, const std::string& value) {
  if (value.size() >= capacity)
    return false;
  memcpy(out, value.c_str(), value.size() + 1);
  return true;
}

long CurrentTid() {
  return syscall(SYS_gettid);
}

int64_t NowSeconds() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// One line in the program's log format:
// "[tid:MMDD/HHMMSS:SEVERITY:file(line)] message".
void LogLine(const char* severity, int line, const char* message, const char* detail) {
  if (!g_state.log_path[0])
    return;
  char buffer[512];
  SafeString s(buffer, sizeof(buffer));
  SafeCivilTime t = SafeLocalTime(NowSeconds(), g_state.utc_offset);
  s.AppendChar('[').AppendDecimal(static_cast<uint64_t>(CurrentTid())).AppendChar(':');
  s.AppendPadded(t.month, 2).AppendPadded(t.day, 2).AppendChar('/');
  s.AppendPadded(t.hour, 2).AppendPadded(t.minute, 2).AppendPadded(t.second, 2);
  s.AppendChar(':').Append(severity).Append(":crash_handler_client.cc(").AppendDecimal(line).Append(")] ");
  s.Append(message).Append(detail).AppendChar('\n');
  // O_APPEND puts the line at the end of the log even if the program has the file open and is
  // writing to it.
  int fd = open(g_state.log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  SafeWriteAll(fd, s.c_str(), s.size());
  close(fd);
}

void ReadCurrentThreadName(char name[16]) {
  char path[64];
  SafeString p(path, sizeof(path));
  p.Append("/proc/self/task/").AppendDecimal(static_cast<uint64_t>(CurrentTid())).Append("/comm");
  memset(name, 0, 16);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  // Reads at most 15 bytes so that the last zero from memset() stays as the end. A short name such
  // as "main" comes with a line feed, which the loop turns into the end of the string.
  ssize_t n = read(fd, name, 15);
  close(fd);
  for (ssize_t i = 0; i < n; ++i) {
    if (name[i] == '\n')
      name[i] = '\0';
  }
}

int ConnectToServer() {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&g_state.server_address),
              static_cast<socklen_t>(g_state.server_address_length)) != 0) {
    close(fd);
    return -1;
  }
  // Only a handler of our own user may see this process's crash.
  ucred peer = {};
  socklen_t peer_length = sizeof(peer);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_length) != 0 || peer.uid != getuid()) {
    close(fd);
    return -1;
  }
  // A full dump is read from /proc/<pid>/mem by the handler, which is not
  // our ancestor: allow it explicitly where ptrace is restricted.
  if (g_state.full_memory)
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(peer.pid), 0, 0, 0);
  return fd;
}

// Sends the fixed request, then stack_length bytes of stack, and waits for a one-byte answer.
// Anything but kReplyDumped, a timeout included, gives false, and OnCrashSignal() then writes the
// files in this process.
bool DumpThroughServer(const CrashContext& context) {
  int fd = ConnectToServer();
  if (fd < 0)
    return false;
  CrashRequest request;
  // Clears padding and unused fields too, so that no leftover stack bytes go out with the request.
  memset(&request, 0, sizeof(request));
  request.magic = kCrashRequestMagic;
  request.version = kCrashRequestVersion;
  request.crash = context.crash;
  memcpy(request.registers, context.registers, sizeof(request.registers));
  request.stack_start = context.stack_start;
  request.stack_length = context.stack_length;
  request.flags = g_state.full_memory ? kCrashRequestFullMemory : 0;
  memcpy(request.dump_dir, g_state.dump_dir, sizeof(request.dump_dir));
  memcpy(request.program_version, g_state.program_version, sizeof(request.program_version));
  char reply = kReplyFailed;
  bool ok = SafeWriteAll(fd, &request, sizeof(request)) &&
            SafeWriteAll(fd, context.stack, context.stack_length);
  if (ok) {
    pollfd p = {fd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&p, 1, kServerReplyTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    // poll() gives 0 on a timeout, which counts as failure. The read can also fail after a
    // successful poll, when the handler closed the connection without an answer.
    ok = ready == 1 && SafeReadAll(fd, &reply, 1) && reply == kReplyDumped;
  }
  close(fd);
  return ok;
}

// The crash message is a GTK window, which cannot be shown from here: start
// the launcher to show it.
void SpawnCrashDialog() {
  if (!g_state.handler_program[0])
    return;
  char type_switch[] = "--type=crash-handler";
  char dialog_switch[] = "--crash-dialog";
  char* argv[] = {g_state.handler_program, type_switch, dialog_switch, nullptr};
  // The bare system call skips the handlers that the C library's fork() runs, which could wait for
  // a lock the crashed thread holds. If it fails, pid is -1 and the crash goes on without a
  // message.
  pid_t pid = static_cast<pid_t>(syscall(SYS_fork));
  if (pid == 0) {
    // Leave the crashing process's session so that its end does not take
    // the message with it.
    setsid();
    execve(g_state.handler_program, argv, environ);
    // Reached only if execve() failed. _exit() skips the exit handlers and stream buffers this
    // child copied from the crashed program.
    _exit(127);
  }
}

// Sets the defaults for all the caught signals, not the handlers found at install time. The signal
// being handled is blocked until the handler returns, so the one sent here stays pending and ends
// the process at that moment; the caller must therefore return right afterwards.
void RestoreDefaultsAndReraise(int signal_number) {
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = SIG_DFL;
  for (int sig : kSignals)
    sigaction(sig, &action, nullptr);
  // Faults recur when the handler returns; signals sent by raise() or
  // abort() must be sent again. Either way the default action ends us.
  syscall(SYS_tgkill, getpid(), CurrentTid(), signal_number);
}

void OnCrashSignal(int signal_number, siginfo_t* info, void* ucontext) {
  long tid = CurrentTid();
  long expected = 0;
  // On failure the exchange stores the present owner in expected, which tells a second crash of
  // this thread from a crash on another one.
  if (!g_crashing_tid.compare_exchange_strong(expected, tid)) {
    // Met when a different signal arrives, say SIGBUS while SIGSEGV is handled. The same fault
    // again is blocked, and the kernel then ends the process itself.
    if (expected == tid) {
      // We crashed inside our own handler: give up at once.
      RestoreDefaultsAndReraise(signal_number);
      return;
    }
    // Another thread is writing the dump; it will end the process.
    for (;;)
      pause();
  }

  CrashContext context;
  FillCrashContext(signal_number, info, ucontext, NowSeconds(), &context);

  bool by_server = g_state.use_server && DumpThroughServer(context);
  bool dumped = by_server;
  char dump_path[1200] = {};
  if (!by_server) {
    // Also the way out when the handler process was asked but did not confirm a dump.
    CrashFilesResult files =
        WriteCrashFiles(g_state.dump_dir, g_state.program_version, context, g_state.full_memory, dump_path,
                        sizeof(dump_path));
    dumped = files.dump_written;
    if (files.dump_written && !files.module_found)
      LogLine("WARNING", __LINE__, "Failed to retrieve module path!", "");
  }

  char thread_name[16];
  ReadCurrentThreadName(thread_name);
  LogLine("ERROR", __LINE__, "Application crashed: on thread ", thread_name);
  if (by_server)
    LogLine("INFO", __LINE__, "Crash dump written by the crash handler process", "");
  else if (dumped)
    LogLine("INFO", __LINE__, "Crash dump written in-process: ", dump_path);
  else
    LogLine("ERROR", __LINE__, "Crash dump could not be written to ", g_state.dump_dir);

  // Runs in the signal handler once the dump is done, so the callback may only do what is allowed
  // there. Loading the pointer once keeps the tested and the called value the same.
  if (CrashCallback callback = g_crash_callback.load())
    callback();
  // The handler process shows the message for the crashes it served.
  if (!by_server)
    SpawnCrashDialog();
  RestoreDefaultsAndReraise(signal_number);
}

}  // namespace

void SetCrashCallback(CrashCallback callback) {
  g_crash_callback.store(callback);
}

// Gives the calling thread a stack for the handler to run on, so that a stack overflow can be
// handled as well. Such a stack belongs to one thread, so other threads have to call this
// themselves. A large enough stack that is already set is kept; otherwise the new mapping stays
// with the thread.
bool InstallAlternateSignalStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackSize)
    return true;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return false;
  stack_t stack = {};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    return false;
  }
  return true;
}

// Returns false when an option is too long or a handler can't be set. An earlier installation has
// been removed by then, so a refused option leaves the process without these handlers.
bool InstallCrashHandlerClient(const ClientOptions& options) {
  // Puts the old handlers back first. Otherwise the calls below would record OnCrashSignal itself
  // as the previous handler, and uninstalling would restore it.
  if (g_installed.load())
    UninstallCrashHandlerClient();
  ClientState state = {};
  if (!CopyOption(state.dump_dir, sizeof(state.dump_dir), options.dump_dir) ||
      !CopyOption(state.program_version, sizeof(state.program_version), options.program_version) ||
      !CopyOption(state.log_path, sizeof(state.log_path), options.log_path) ||
      !CopyOption(state.handler_program, sizeof(state.handler_program), options.handler_program))
    return false;
  state.full_memory = options.full_memory;
  state.use_server = options.use_server;
  time_t now = time(nullptr);
  tm local = {};
  localtime_r(&now, &local);
  // Worked out now because localtime_r() may take locks and can't be used in a signal handler. Log
  // times keep this offset even if daylight saving changes later.
  state.utc_offset = local.tm_gmtoff;
  state.server_address_length = CrashServerAddress(&state.server_address);
  // Must come before the first sigaction() call, as a crash may arrive as soon as one handler is
  // set.
  g_state = state;

  InstallAlternateSignalStack();
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_sigaction = OnCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // The empty mask leaves the other signals open during the handler, so that a crash inside it
  // comes back to OnCrashSignal() and is recognised there.
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kSignals[i], &action, &g_state.previous[i]) != 0)
      return false;
  }
  g_installed.store(true);
  return true;
}

void UninstallCrashHandlerClient() {
  // The exchange lets only one call restore the handlers; a second call, or one without an
  // installation, does nothing.
  if (!g_installed.exchange(false))
    return;
  for (int i = 0; i < kSignalCount; ++i)
    sigaction(kSignals[i], &g_state.previous[i], nullptr);
}

// Connects and closes again without sending a request, so true means that a handler process of the
// same user accepts connections at this moment.
bool IsCrashServerAvailable() {
  // Before an installation the address isn't filled in yet. Afterwards it is left alone, because a
  // crash on another thread may be reading it.
  if (!g_installed.load())
    g_state.server_address_length = CrashServerAddress(&g_state.server_address);
  int fd = ConnectToServer();
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

}  // namespace crash_handler
