#ifndef CRASH_HANDLER_MAPS_READER_H_
#define CRASH_HANDLER_MAPS_READER_H_

// Reads a process's memory map (/proc/<pid>/maps) line by line in a fixed
// buffer, so that a signal handler can use it.

#include <cstddef>
#include <cstdint>

namespace crash_handler {

struct MapsLine {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t offset = 0;
  char perms[5] = {};
  // Points into the reader's buffer; valid until the next call. Empty for
  // anonymous mappings.
  const char* path = "";
  size_t path_length = 0;
};

// Parses one line (without its line feed). False when it is not a maps line.
bool ParseMapsLine(const char* line, size_t length, MapsLine* out);

class MapsReader {
 public:
  explicit MapsReader(int fd) : fd_(fd) {}

  // The next well-formed line; false at the end. Lines longer than the
  // buffer are skipped.
  bool Next(MapsLine* line);

 private:
  bool Fill();

  int fd_;
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

// Opens /proc/<pid>/maps (or /proc/self/maps for pid 0).
int OpenMaps(int pid);

// The module that holds |address|: its file's base name and the address's
// distance from the lowest mapping of that file. False for addresses outside
// any file mapping.
bool FindModuleOffset(int maps_fd, uint64_t address, char* name, size_t name_capacity, uint64_t* offset);

// The readable part of the crashing stack from |stack_pointer| upwards:
// the rest of the mapping that holds it, or, after a stack overflow left the
// pointer in the guard region, the stack mapping just above it.
bool FindStackRange(int maps_fd, uint64_t stack_pointer, uint64_t* start, uint64_t* end);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_MAPS_READER_H_
