// A named, per-user lock held by one process at a time: an exclusive flock
// on a file in the user's runtime folder. The kernel drops it when the
// holder exits, so a crashed instance never blocks the next start.
#pragma once

#include <string>

namespace orvelle {

class InstanceLock {
 public:
  enum class Result { kAcquired, kHeldElsewhere, kFailed };

  explicit InstanceLock(std::string path);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Tries once, without waiting. kFailed leaves errno set.
  Result TryAcquire();
  // Gives the lock up; safe to call when not held.
  void Release();

  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Whether another process holds an exclusive lock on |path| now. A
  // missing file means nobody does; the probe itself takes a shared lock
  // for a moment, so it never blocks the holder.
  static bool IsHeldExclusively(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace orvelle
