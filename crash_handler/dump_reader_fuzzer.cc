#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crash_handler/dump_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<crash_handler::ParsedDump> dump =
      crash_handler::ReadDump(std::string_view(reinterpret_cast<const char*>(data), size));
  if (dump) {
    // Touch what a reader of a parsed dump would use.
    volatile uint64_t ip = dump->instruction_pointer();
    volatile size_t threads = dump->threads.size();
    (void)ip;
    (void)threads;
  }
  return 0;
}
