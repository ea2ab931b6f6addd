// The processes a test started, seen in /proc: the tree below a process
// and whether one of them still runs.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace orvelle_test {

// WebKit's web processes, by their name as /proc has it.
constexpr char kWebProcessName[] = "WebKitWebProces";

// The processes below |root| (its children, theirs, ...), by pid with
// their start times.
inline std::map<pid_t, std::string> Descendants(pid_t root) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> starts;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    if (pid <= 0)
      continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state, field;
    pid_t parent = 0;
    fields >> state >> parent;
    for (int i = 0; i < 18; ++i)
      fields >> field;
    parents[pid] = parent;
    starts[pid] = field;
  }
  if (proc)
    closedir(proc);
  std::map<pid_t, std::string> found;
  std::set<pid_t> wanted = {root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (wanted.count(parent) && !wanted.count(pid)) {
        wanted.insert(pid);
        found[pid] = starts[pid];
        grew = true;
      }
    }
  }
  return found;
}

inline std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Still there and not a zombie, with the same start time.
inline bool StillRuns(pid_t pid, const std::string& start) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return false;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string state, field;
  fields >> state;
  for (int i = 0; i < 19; ++i)
    fields >> field;
  return state != "Z" && state != "X" && field == start;
}

// The running processes below |root| whose name begins with |name| (names
// are cut at 15 characters).
inline std::map<pid_t, std::string> DescendantsNamed(pid_t root, const std::string& name) {
  std::map<pid_t, std::string> named;
  for (const auto& [pid, start] : Descendants(root)) {
    if (ProcessName(pid).rfind(name, 0) == 0 && StillRuns(pid, start))
      named[pid] = start;
  }
  return named;
}

}  // namespace orvelle_test
