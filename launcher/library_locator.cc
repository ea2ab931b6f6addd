/*
 * Builds the two candidate paths for the main library and returns the first readable one; the
 * folder they start from comes from the running executable's link.
 */
#include "launcher/library_locator.h"

#include <limits.h>
#include <unistd.h>

namespace launcher {

namespace {

bool IsReadable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace

std::string LocateMainLibrary(const std::string& exe_dir, const std::string& version) {
  const std::string beside = exe_dir + "/" + kMainLibraryName;
  if (IsReadable(beside))
    return beside;
  if (version.empty())
    return std::string();
  const std::string versioned = exe_dir + "/" + version + "/" + kMainLibraryName;
  return IsReadable(versioned) ? versioned : std::string();
}

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0)
    return std::string();
  // readlink writes no terminating zero, so the length sets the end.
  std::string path(buffer, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  // "/opt/app/orvelle" gives "/opt/app".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace launcher
