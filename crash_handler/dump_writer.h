#ifndef CRASH_HANDLER_DUMP_WRITER_H_
#define CRASH_HANDLER_DUMP_WRITER_H_

// Writes a dump (dump_format.h) of a crashed process. Safe to call from a
// signal handler: every step is an async-signal-safe system call on fixed
// buffers. The crash handler process uses the same writer for its clients.

#include <cstdint>

#include "crash_handler/dump_format.h"

namespace crash_handler {

// What the crashing thread knows about its crash.
struct CrashContext {
  DumpCrashRecord crash = {};
  uint64_t registers[kRegisterCount] = {};
  uint64_t stack_start = 0;
  const void* stack = nullptr;
  uint64_t stack_length = 0;
};

// Writes the dump of process |pid| (its maps, threads and, for a full dump,
// its private writable memory read through /proc/<pid>/mem) to |fd|.
bool WriteDump(int fd, const CrashContext& context, bool full_memory);

// Fills |context| from a signal's information and the thread's machine
// context (a ucontext_t); the stack is read in place.
void FillCrashContext(int signal_number, const void* siginfo, const void* ucontext, int64_t now,
                      CrashContext* context);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_DUMP_WRITER_H_
