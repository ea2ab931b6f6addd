// Facts about the calling thread: its kernel id, its name, sleeping.
#pragma once

#include <sys/types.h>

#include "base/time/time.h"

namespace base {

typedef pid_t PlatformThreadId;

class PlatformThread {
 public:
  PlatformThread() = delete;

  // The kernel's thread id (gettid), as log lines show it.
  static PlatformThreadId CurrentId();
  // Names the calling thread; the kernel keeps the first 15 bytes (seen in
  // debuggers and crash reports), GetName() the whole text.
  static void SetName(const char* name);
  static const char* GetName();
  static void Sleep(TimeDelta duration);
  static void YieldCurrentThread();
};

}  // namespace base
