#ifndef CRASH_HANDLER_DUMP_READER_H_
#define CRASH_HANDLER_DUMP_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crash_handler/dump_format.h"

namespace crash_handler {

// A dump read back (dump_format.h), for diagnostics and tests.
struct ParsedDump {
  uint32_t flags = 0;
  DumpCrashRecord crash = {};
  bool has_crash = false;
  std::vector<uint64_t> registers;
  uint64_t stack_start = 0;
  std::string stack;
  struct Thread {
    uint32_t tid;
    std::string name;
  };
  std::vector<Thread> threads;
  std::string modules;
  size_t memory_regions = 0;

  bool full_memory() const { return flags & kDumpFlagFullMemory; }
  uint64_t instruction_pointer() const {
    return registers.size() == kRegisterCount ? registers[kRegisterIp] : 0;
  }
};

// Reads a dump from its bytes. Any input is safe: a wrong magic or version,
// or a section that runs past the end, gives nullopt; unknown sections are
// skipped.
std::optional<ParsedDump> ReadDump(std::string_view bytes);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_DUMP_READER_H_
