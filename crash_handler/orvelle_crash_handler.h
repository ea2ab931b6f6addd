#ifndef CRASH_HANDLER_ORVELLE_CRASH_HANDLER_H_
#define CRASH_HANDLER_ORVELLE_CRASH_HANDLER_H_

// The main library's use of crash handling, in start-up order:
//   OrvelleMain:    CreateCrashServerReadyEvent(), and when it answered
//                   true, LaunchCrashHandler(command line);
//   pre-main-loop:  WaitForCrashServerReady() (false: log "Failed to bind
//                   with crash server; Turn into in-process mode"), then
//                   InitCrashHandlerClient() in every case.

#include <string>

#include "base/command_line.h"
#include "base/files/file_path.h"

namespace orvelle {

// Creates this user's crash-server ready event. False when it existed
// already (another instance set up a handler) or could not be created.
bool CreateCrashServerReadyEvent();

// Starts the launcher again as the crash handler process ("--type=
// crash-handler", "--handshake-handle=<hex>"). The launcher is the
// command line's program when that is an absolute path, else this
// process's own executable. Logs "Failed to launch crash handler!" when it
// cannot start.
void LaunchCrashHandler(const base::CommandLine& command_line);

// Waits at most 500 ms for the handler to say it serves, then closes the
// event. False when it did not, or when there was no event.
bool WaitForCrashServerReady();

// Installs the crash handler client: dumps go to "Crash Reports" in
// |user_data_dir| (created when missing), the crash is logged to its
// "orvelle_debug.log", and |program_version| goes into each crash-info
// file. With the switch "enable-full-minidump" dumps hold the whole memory
// ("Full minidump mode is enabled!"); such dumps are never uploaded. A
// second call replaces the first.
bool InitCrashHandlerClient(const base::FilePath& user_data_dir, const std::string& program_version);

// Restores the signal handlers the client replaced (at shutdown).
void ShutdownCrashHandlerClient();

}  // namespace orvelle

#endif  // CRASH_HANDLER_ORVELLE_CRASH_HANDLER_H_
