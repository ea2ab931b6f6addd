/*
 * Splits a maps file into lines within a fixed buffer and answers two questions from them: which
 * module holds an address, and which part of the stack can be read. MapsReader::Next finds line
 * feeds, calls Fill for more input and hands each line to ParseMapsLine, passing over those that
 * do not parse. FindModuleOffset and FindStackRange each run a reader over the descriptor from its
 * current position, so a descriptor serves one search unless it is rewound. They leave closing it
 * to the caller.
 */
#include "crash_handler/maps_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "crash_handler/safe_io.h"

namespace crash_handler {

namespace {

// Takes lower-case digits only and leaves |p| at the first character that is not one: "1f-" gives
// 31 and stops at the '-'.
bool ParseHex(const char*& p, const char* end, uint64_t* value) {
  uint64_t v = 0;
  const char* start = p;
  while (p < end) {
    char c = *p;
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    v = v << 4 | static_cast<uint64_t>(digit);
    ++p;
  }
  *value = v;
  // Sixteen digits fill 64 bits; a longer run would have lost its upper digits, so it is refused.
  return p != start && p - start <= 16;
}

bool Expect(const char*& p, const char* end, char c) {
  if (p >= end || *p != c)
    return false;
  ++p;
  return true;
}

void SkipField(const char*& p, const char* end) {
  while (p < end && *p != ' ')
    ++p;
}

void SkipBlanks(const char*& p, const char* end) {
  while (p < end && *p == ' ')
    ++p;
}

}  // namespace

// "start-end perms offset dev inode    path"
bool ParseMapsLine(const char* line, size_t length, MapsLine* out) {
  const char* p = line;
  const char* end = line + length;
  if (!ParseHex(p, end, &out->start) || !Expect(p, end, '-') || !ParseHex(p, end, &out->end) ||
      !Expect(p, end, ' '))
    return false;
  // Four permission characters and a blank must follow, as in "r-xp ".
  if (end - p < 5 || p[4] != ' ')
    return false;
  for (int i = 0; i < 4; ++i)
    out->perms[i] = p[i];
  out->perms[4] = '\0';
  p += 5;
  if (!ParseHex(p, end, &out->offset) || !Expect(p, end, ' '))
    return false;
  SkipField(p, end);  // dev
  SkipBlanks(p, end);
  SkipField(p, end);  // inode
  SkipBlanks(p, end);
  // Not NUL-terminated, so use it only with path_length. For an anonymous mapping the blanks run
  // to the end and the length is 0.
  out->path = p;
  out->path_length = static_cast<size_t>(end - p);
  // Refusing empty and reversed ranges lets callers subtract start from end without wrapping.
  return out->start < out->end;
}

bool MapsReader::Fill() {
  // Moves the unread rest to the front to make room: with begin_ 4000 and end_ 4096, 96 bytes move
  // and 4000 become free. This overwrites the line handed out before, which is why its path
  // expires.
  if (begin_ > 0) {
    memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < sizeof(buffer_) && !eof_) {
    ssize_t n = read(fd_, buffer_ + end_, sizeof(buffer_) - end_);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
  }
  return end_ > begin_;
}

bool MapsReader::Next(MapsLine* line) {
  for (;;) {
    char* newline = static_cast<char*>(memchr(buffer_ + begin_, '\n', end_ - begin_));
    if (!newline) {
      if (eof_ && end_ > begin_) {
        // The last line has no line feed.
        size_t length = end_ - begin_;
        const char* start = buffer_ + begin_;
        // Consumed before parsing, so if the line is malformed the next round finds nothing left
        // and ends.
        begin_ = end_;
        if (ParseMapsLine(start, length, line))
          return true;
        continue;
      }
      if (eof_)
        return false;
      // Tested only with begin_ at 0; otherwise Fill() can still make room for the rest of the
      // line.
      if (begin_ == 0 && end_ == sizeof(buffer_)) {
        // A line longer than the buffer: drop what we have and resync at the
        // next line feed.
        begin_ = end_ = 0;
        char c;
        ssize_t n;
        // Reads single bytes so that nothing after the line feed is taken from the descriptor and
        // lost.
        while ((n = read(fd_, &c, 1)) == 1 && c != '\n') {
        }
        if (n <= 0)
          eof_ = true;
        continue;
      }
      Fill();
      continue;
    }
    const char* start = buffer_ + begin_;
    size_t length = static_cast<size_t>(newline - start);
    // Steps past the line feed before parsing, so a malformed line is skipped rather than met
    // again.
    begin_ += length + 1;
    if (ParseMapsLine(start, length, line))
      return true;
  }
}

int OpenMaps(int pid) {
  char path[64];
  SafeString s(path, sizeof(path));
  s.Append("/proc/");
  if (pid > 0)
    s.AppendDecimal(static_cast<uint64_t>(pid));
  else
    s.Append("self");
  s.Append("/maps");
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool FindModuleOffset(int maps_fd, uint64_t address, char* name, size_t name_capacity, uint64_t* offset) {
  MapsReader reader(maps_fd);
  MapsLine line;
  // The file of the previous line and the lowest address of its run of
  // mappings: maps are sorted, and one module's mappings are adjacent.
  char run_path[512] = {};
  size_t run_length = 0;
  uint64_t run_base = 0;
  while (reader.Next(&line)) {
    bool is_file = line.path_length > 0 && line.path[0] == '/';
    if (!is_file) {
      // A mapping without a file ends the run, so the same path further on starts a new base.
      run_length = 0;
      if (address >= line.start && address < line.end)
        return false;
      continue;
    }
    bool same_run = line.path_length == run_length && run_length > 0 &&
                    memcmp(line.path, run_path, run_length) == 0;
    if (!same_run) {
      run_length = line.path_length < sizeof(run_path) ? line.path_length : 0;
      if (run_length)
        memcpy(run_path, line.path, run_length);
      // Offsets count from the first mapping of the run, not from the one that holds the address:
      // base 0x1000 and address 0x3456 give 0x2456 even if a second mapping starts at 0x3000.
      run_base = line.start;
    }
    if (address < line.start || address >= line.end)
      continue;
    // Ends just after the last slash: "/usr/lib/a.so" gives "a.so".
    const char* base_name = line.path;
    for (size_t i = 0; i < line.path_length; ++i) {
      if (line.path[i] == '/')
        base_name = line.path + i + 1;
    }
    size_t base_length = static_cast<size_t>(line.path + line.path_length - base_name);
    SafeString out(name, name_capacity);
    out.Append(base_name, base_length);
    *offset = address - run_base;
    return true;
  }
  return false;
}

bool FindStackRange(int maps_fd, uint64_t stack_pointer, uint64_t* start, uint64_t* end) {
  // How far above the pointer a stack may start after an overflow.
  constexpr uint64_t kGuardReach = 1 << 20;
  MapsReader reader(maps_fd);
  MapsLine line;
  while (reader.Next(&line)) {
    // Mappings wholly below the pointer do not matter; the first one left either holds it or is
    // the nearest above.
    if (line.end <= stack_pointer)
      continue;
    bool holds = line.start <= stack_pointer;
    // The subtraction cannot wrap, because start is above the pointer when the mapping does not
    // hold it. More than 1 MiB away, it is taken to be something other than this stack.
    if (!holds && line.start - stack_pointer > kGuardReach)
      return false;
    if (line.perms[0] != 'r')
      continue;  // A guard page: the stack lies above it.
    *start = holds ? stack_pointer : line.start;
    *end = line.end;
    return true;
  }
  return false;
}

}  // namespace crash_handler
