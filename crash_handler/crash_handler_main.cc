/*
 * Runs the launcher in its crash handler role: either it shows the crash message and returns, or
 * it checks the inherited handshake descriptor, binds the server socket, reports readiness and
 * serves until its parent has ended. The socket is listening before the ready byte goes out, so
 * whoever has read that byte can count on clients being able to connect.
 */
#include "crash_handler/crash_handler_main.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crash_handler/crash_dialog.h"
#include "crash_handler/crash_server.h"

namespace crash_handler {

namespace {

const char* SwitchValue(int argc, char** argv, const char* name) {
  size_t length = strlen(name);
  for (int i = 1; i < argc; ++i) {
    // The '=' must follow the name directly, so a longer switch that merely begins with this name
    // does not match.
    if (strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
      return argv[i] + length + 1;
  }
  return nullptr;
}

bool HasSwitch(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], name) == 0)
      return true;
  }
  return false;
}

std::string OwnProgram() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, n) : std::string();
}

}  // namespace

int RunCrashHandler(int argc, char** argv) {
  if (HasSwitch(argc, argv, "--crash-dialog"))
    return ShowCrashDialog();

  int handshake_fd = -1;
  if (const char* value = SwitchValue(argc, argv, "--handshake-handle")) {
    char* end = nullptr;
    errno = 0;
    // Base 16, so "1f" gives 31, while "1fz" leaves *end at 'z' and is refused.
    long fd = strtol(value, &end, 16);
    if (errno == 0 && end != value && *end == '\0' && fd >= 0 && fd < 65536)
      handshake_fd = static_cast<int>(fd);
  }
  if (handshake_fd < 0)
    return 1;

  // Message processes are never waited for.
  signal(SIGCHLD, SIG_IGN);
  pid_t parent = getppid();
  CrashServer server(OwnProgram());
  if (!server.Listen()) {
    close(handshake_fd);
    return 1;
  }
  char ready = 1;
  ssize_t written = write(handshake_fd, &ready, 1);
  close(handshake_fd);
  if (written != 1)
    return 1;
  server.Run(parent);
  return 0;
}

}  // namespace crash_handler
