#ifndef CRASH_HANDLER_CRASH_HANDLER_CLIENT_H_
#define CRASH_HANDLER_CRASH_HANDLER_CLIENT_H_

// The in-process side of crash handling: signal handlers for SIGSEGV,
// SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack. On a crash the
// handler hands the crash to the crash handler process when one serves this
// user, and otherwise writes the dump and crash-info files itself. Then it
// logs the crash, has the crash message shown by a separate process, and
// lets the signal end the process. Everything done inside the signal handler
// is async-signal-safe.

#include <string>

namespace crash_handler {

struct ClientOptions {
  std::string dump_dir;         // "Crash Reports"
  std::string program_version;  // written into the crash-info file
  std::string log_path;         // the program's log file; empty: no log line
  // The launcher, started as "--type=crash-handler --crash-dialog" to show
  // the crash message when no handler process does; empty: no message.
  std::string handler_program;
  bool full_memory = false;
  bool use_server = true;
};

// Installs (or replaces) the handlers with |options|. Also gives the calling
// thread an alternate signal stack.
bool InstallCrashHandlerClient(const ClientOptions& options);
// Restores the previous handlers.
void UninstallCrashHandlerClient();

// Gives the calling thread an alternate signal stack, so that a stack
// overflow on it is still reported. Threads that want it call it once.
bool InstallAlternateSignalStack();

// Work of the program that must happen at a crash (ending the encoders it
// started): runs inside the signal handler after the crash is logged, so it
// must be async-signal-safe. Null removes it.
using CrashCallback = void (*)();
void SetCrashCallback(CrashCallback callback);

// Whether a crash handler process serves this user now.
bool IsCrashServerAvailable();

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_HANDLER_CLIENT_H_
