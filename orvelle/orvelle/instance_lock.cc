/*
 * Takes, gives up and probes an exclusive flock on a file. The open descriptor in fd_ is the whole
 * record of ownership: closing it drops the lock, and the file itself stays on disk.
 */
#include "orvelle/orvelle/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvelle {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
  Release();
}

InstanceLock::Result InstanceLock::TryAcquire() {
  if (held())
    return Result::kAcquired;
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return Result::kFailed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, and both the test below and a caller handling kFailed need the
    // value flock set.
    const int error = errno;
    close(fd);
    errno = error;
    return error == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kFailed;
  }
  fd_ = fd;
  return Result::kAcquired;
}

void InstanceLock::Release() {
  if (fd_ < 0)
    return;
  close(fd_);
  fd_ = -1;
}

bool InstanceLock::IsHeldExclusively(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace orvelle
