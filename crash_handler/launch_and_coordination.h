#ifndef CRASH_HANDLER_LAUNCH_AND_COORDINATION_H_
#define CRASH_HANDLER_LAUNCH_AND_COORDINATION_H_

// Starting the crash handler process and waiting until it serves.
//
// The "ready event" is a per-user lock file held with flock() plus a pipe:
// the lock says that a main process is setting up a handler (or that a
// handler launched by one lives, since the handler inherits the lock), and
// the handler writes one byte to the pipe once its socket listens.

#include <sys/types.h>

#include <string>
#include <vector>

namespace crash_handler {

// Takes the per-user lock and makes the pipe. False when the lock is held
// already (another instance set up a handler) or cannot be made.
bool CreateReadyEvent();
// Whether CreateReadyEvent succeeded and the wait has not yet closed it.
bool HasReadyEvent();

// Starts |program| with "--type=crash-handler" and
// "--handshake-handle=<pipe fd in hex>", handing it the pipe and the lock.
// Answers the handler's pid, or -1 with errno set.
pid_t LaunchCrashHandlerProcess(const std::string& program);

// Waits up to |timeout_ms| for the handler's ready byte, then closes the
// event. False when it did not come or there is no event.
bool WaitForReady(int timeout_ms);

// The same wait in two steps, for a caller that watches the pipe from its
// own loop: the fd that turns readable once the handler wrote its byte or
// ended (-1 without an event); then the end of the wait, which reads the
// byte when |readable| and closes the event. False when the byte did not come.
int ReadyWaitFd();
bool FinishReadyWait(bool readable);

// The folder of the lock file: $XDG_RUNTIME_DIR, else a private folder in
// the user's cache.
std::string ReadyLockPath();

}  // namespace crash_handler

#endif  // CRASH_HANDLER_LAUNCH_AND_COORDINATION_H_
