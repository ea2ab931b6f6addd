/*
 * Keeps the calling thread's id and name in thread-local storage and wraps the system calls for
 * naming, sleeping and yielding.
 */
#include "base/threading/platform_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace base {

namespace {
thread_local std::string g_thread_name;
}  // namespace

PlatformThreadId PlatformThread::CurrentId() {
  // Initialised once per thread, so later calls cost no system call.
  static thread_local PlatformThreadId id = static_cast<PlatformThreadId>(syscall(SYS_gettid));
  return id;
}

void PlatformThread::SetName(const char* name) {
  g_thread_name = name ? name : "";
  // The main thread keeps the process name, which tools like ps and killall show.
  if (CurrentId() == getpid()) return;
  prctl(PR_SET_NAME, g_thread_name.substr(0, 15).c_str());
}

// The pointer stays valid until this thread calls SetName() again or exits.
const char* PlatformThread::GetName() { return g_thread_name.c_str(); }

void PlatformThread::Sleep(TimeDelta duration) {
  struct timespec ts;
  int64_t us = duration.InMicroseconds();
  if (us <= 0) return;
  ts.tv_sec = static_cast<time_t>(us / TimeDelta::kMicrosecondsPerSecond);
  ts.tv_nsec = static_cast<long>(us % TimeDelta::kMicrosecondsPerSecond) * 1000;
  // When a signal interrupts the sleep, nanosleep stores the remaining time in ts, so the loop
  // resumes instead of starting over.
  while (nanosleep(&ts, &ts) == -1) {
  }
}

void PlatformThread::YieldCurrentThread() { sched_yield(); }

}  // namespace base
