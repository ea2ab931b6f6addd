#include "orvelle/orvelle/user_runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orvelle {

namespace {

// A folder is only trusted when it is ours and nobody else may enter it:
// someone else's folder could hand us their lock or socket.
bool IsPrivateFolder(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  return info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string GetUserRuntimeDir() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (IsPrivateFolder(runtime))
      return runtime;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string fallback = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvelle-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
    return std::string();
  return IsPrivateFolder(fallback) ? fallback : std::string();
}

}  // namespace orvelle
