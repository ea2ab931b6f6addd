#include "orvelle/orvelle/process_lookup.h"

#include <dirent.h>
#include <errno.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace orvelle {

namespace {

std::string ProcPath(pid_t process_id, const char* leaf) {
  return "/proc/" + std::to_string(process_id) + "/" + leaf;
}

// The target of /proc/<pid>/exe; empty when it cannot be read.
std::string ReadExeLink(pid_t process_id) {
  char buffer[4096];
  ssize_t n = readlink(ProcPath(process_id, "exe").c_str(), buffer, sizeof(buffer) - 1);
  if (n <= 0)
    return std::string();
  return std::string(buffer, n);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name: from the exe link, or, where that is closed
// to us, from the first word of the command line.
std::string ExecutableNameOf(pid_t process_id) {
  std::string exe = ReadExeLink(process_id);
  if (!exe.empty()) {
    // A replaced executable reads "/path/name (deleted)".
    static const std::string kDeleted = " (deleted)";
    if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted))
      exe.resize(exe.size() - kDeleted.size());
    return BaseName(exe);
  }
  std::ifstream cmdline(ProcPath(process_id, "cmdline"));
  std::string argv0;
  std::getline(cmdline, argv0, '\0');
  return BaseName(argv0);
}

std::vector<pid_t> ListProcessIds() {
  std::vector<pid_t> ids;
  DIR* proc = opendir("/proc");
  if (!proc)
    return ids;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long id = std::strtol(entry->d_name, &end, 10);
    if (id > 0 && end && *end == '\0')
      ids.push_back(static_cast<pid_t>(id));
  }
  closedir(proc);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

bool IsProcessQueryAllowed(pid_t process_id) {
  char buffer[16];
  if (readlink(ProcPath(process_id, "exe").c_str(), buffer, sizeof(buffer)) >= 0)
    return true;
  return errno != EACCES && errno != EPERM;
}

pid_t FindProcessIdByName(const std::string& executable_name) {
  if (executable_name.empty())
    return 0;
  for (pid_t id : ListProcessIds()) {
    if (strcasecmp(ExecutableNameOf(id).c_str(), executable_name.c_str()) == 0)
      return id;
  }
  return 0;
}

}  // namespace orvelle
