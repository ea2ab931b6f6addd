#ifndef CRASH_HANDLER_DUMP_FORMAT_H_
#define CRASH_HANDLER_DUMP_FORMAT_H_

// Layout of a crash dump ("*.dmp"). All numbers are little-endian.
//
//   file header:    char magic[8] "ORVLDMP1", uint32 version, uint32 flags
//   then sections:  uint32 type, uint32 reserved (0), uint64 length, bytes
//
// Sections, in the order written:
//   kCrash      DumpCrashRecord
//   kRegisters  kRegisterCount uint64 (x86-64 general registers, in the
//               order of the kernel's ucontext: r8..r15, rdi, rsi, rbp, rbx,
//               rdx, rax, rcx, rsp, rip, eflags, csgsfs, err, trapno,
//               oldmask, cr2)
//   kStack      uint64 address of the first byte, then the crashing thread's
//               stack from its stack pointer upwards
//   kThreads    DumpThreadRecord for each thread of the process
//   kModules    the text of /proc/<pid>/maps
//   kMemory     (full dumps only) uint64 address, then the bytes of one
//               private writable mapping; one section per mapping

#include <cstdint>

namespace crash_handler {

inline constexpr char kDumpMagic[8] = {'O', 'R', 'V', 'L', 'D', 'M', 'P', '1'};
inline constexpr uint32_t kDumpVersion = 1;
inline constexpr uint32_t kDumpFlagFullMemory = 1;
inline constexpr int kRegisterCount = 23;
inline constexpr int kRegisterIp = 16;
inline constexpr int kRegisterSp = 15;
// The most of the crashing stack that a dump keeps.
inline constexpr uint64_t kMaxStackBytes = 32 * 1024;

enum class DumpSection : uint32_t {
  kCrash = 1,
  kRegisters = 2,
  kStack = 3,
  kThreads = 4,
  kModules = 5,
  kMemory = 6,
};

struct DumpFileHeader {
  char magic[8];
  uint32_t version;
  uint32_t flags;
};

struct DumpSectionHeader {
  uint32_t type;
  uint32_t reserved;
  uint64_t length;
};

struct DumpCrashRecord {
  int32_t signal_number;
  int32_t signal_code;
  uint32_t pid;
  uint32_t tid;
  uint64_t fault_address;
  int64_t time;  // seconds since the epoch, UTC
};

struct DumpThreadRecord {
  uint32_t tid;
  char name[16];
};

static_assert(sizeof(DumpFileHeader) == 16);
static_assert(sizeof(DumpSectionHeader) == 16);
static_assert(sizeof(DumpCrashRecord) == 32);
static_assert(sizeof(DumpThreadRecord) == 20);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_DUMP_FORMAT_H_
