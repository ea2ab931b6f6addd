/*
 * Connects the application's start-up to the crash_handler library, supplying the paths, switches
 * and time limit the library needs. The launch and the wait both rely on the event made by
 * CreateCrashServerReadyEvent. The client is set up separately and needs no event, so it can be
 * installed even when no handler answered.
 */
#include "crash_handler/orvelle_crash_handler.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "base/file_util.h"
#include "base/logging.h"
#include "crash_handler/crash_handler_client.h"
#include "crash_handler/launch_and_coordination.h"

namespace orvelle {

namespace {

constexpr int kReadyWaitMs = 500;
constexpr char kCrashDumpsFolder[] = "Crash Reports";
constexpr char kLogFileName[] = "orvelle_debug.log";
constexpr char kFullMinidumpSwitch[] = "enable-full-minidump";

base::FilePath OwnExecutable() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  // readlink does not terminate its result, so the string is built from the returned length. On
  // failure the path is empty.
  return n > 0 ? base::FilePath(std::string(path, n)) : base::FilePath();
}

base::FilePath HandlerProgram(const base::CommandLine& command_line) {
  base::FilePath program = command_line.GetProgram();
  // A relative program name depends on the working directory, so it is not used even if such a
  // file exists; the running executable takes its place.
  if (program.IsAbsolute() && base::PathExists(program))
    return program;
  return OwnExecutable();
}

}  // namespace

bool CreateCrashServerReadyEvent() {
  // A true answer leaves the lock and the pipe open in this process for the launch and the wait
  // that follow.
  if (crash_handler::CreateReadyEvent())
    return true;
  DCHECK(crash_handler::HasReadyEvent()) << "Failed to initialize crash handler coordination event!";
  return false;
}

void LaunchCrashHandler(const base::CommandLine& command_line) {
  DCHECK(crash_handler::HasReadyEvent());
  if (crash_handler::LaunchCrashHandlerProcess(HandlerProgram(command_line).value()) < 0)
    LOG(WARNING) << "Failed to launch crash handler! " << strerror(errno);
}

bool WaitForCrashServerReady() {
  DCHECK(crash_handler::HasReadyEvent());
  // Blocks the calling thread until the byte comes, the handler ends or the time is up. The event
  // is closed afterwards, so this can be called once per event.
  return crash_handler::WaitForReady(kReadyWaitMs);
}

bool InitCrashHandlerClient(const base::FilePath& user_data_dir, const std::string& program_version) {
  base::FilePath dump_dir = user_data_dir.Append(kCrashDumpsFolder);
  base::CreateDirectory(dump_dir);
  crash_handler::ClientOptions options;
  options.dump_dir = dump_dir.value();
  options.program_version = program_version;
  options.log_path = user_data_dir.Append(kLogFileName).value();
  // Chosen by the same rule as in LaunchCrashHandler, but from the current process's command line,
  // as none is passed in.
  options.handler_program = HandlerProgram(*base::CommandLine::ForCurrentProcess()).value();
  options.full_memory = base::CommandLine::ForCurrentProcess()->HasSwitch(kFullMinidumpSwitch);
  if (options.full_memory)
    LOG(INFO) << "Full minidump mode is enabled!";
  bool installed = crash_handler::InstallCrashHandlerClient(options);
  if (!installed)
    LOG(WARNING) << "Failed to install the crash handler client for " << dump_dir.value();
  return installed;
}

void ShutdownCrashHandlerClient() {
  crash_handler::UninstallCrashHandlerClient();
}

}  // namespace orvelle
