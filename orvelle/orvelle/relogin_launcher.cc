/*
 * Spawns a program with the relogin switch, and finds the path of the running executable.
 */
#include "orvelle/orvelle/relogin_launcher.h"

#include <limits.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace orvelle {

bool LaunchRelogin(const std::string& program) {
  const std::string relogin = std::string("--") + kReloginSwitch;
  // posix_spawn takes non-const pointers but leaves the strings unchanged; the null ends the list.
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(relogin.c_str()), nullptr};
  pid_t pid = 0;
  // The new process gets this one's environment.
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

std::string CurrentProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace orvelle
