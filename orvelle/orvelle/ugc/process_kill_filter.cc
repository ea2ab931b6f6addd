#include "orvelle/orvelle/ugc/process_kill_filter.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/logging.h"

namespace {

constexpr char kEncoderProgram[] = "/usr/bin/ffmpeg";

// The parent of |pid| from /proc/<pid>/stat, -1 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return -1;
  // The command name may hold spaces and parentheses; the fields after it
  // start behind the last ')'.
  const size_t end = line.rfind(')');
  if (end == std::string::npos)
    return -1;
  char state = 0;
  int parent = -1;
  if (sscanf(line.c_str() + end + 1, " %c %d", &state, &parent) != 2)
    return -1;
  return parent;
}

std::string ImageOf(pid_t pid) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  ssize_t size = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
  if (size < 0)
    return std::string();
  return std::string(buffer, size);
}

}  // namespace

// static
base::FilePath ProcessKillFilter::EncoderPath() {
  return base::FilePath(kEncoderProgram);
}

ProcessKillFilter::ProcessKillFilter() : ProcessKillFilter(EncoderPath()) {}

ProcessKillFilter::ProcessKillFilter(const base::FilePath& encoder_path) {
  // The image path the kernel reports is the resolved one.
  char resolved[PATH_MAX];
  encoder_path_ = realpath(encoder_path.value().c_str(), resolved) ? base::FilePath(resolved) : encoder_path;
}

bool ProcessKillFilter::Includes(pid_t pid) const {
  const pid_t parent = ParentOf(pid);
  if (parent < 0) {
    LOG(WARNING) << "Failed to open process " << pid << ", possibily due to the process race!";
    return false;
  }
  if (parent != getpid())
    return false;
  const std::string image = ImageOf(pid);
  if (image.empty()) {
    LOG(WARNING) << "Failed to query full process image for " << pid;
    return false;
  }
  return image == encoder_path_.value();
}
