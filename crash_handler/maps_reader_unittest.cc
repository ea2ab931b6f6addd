/*
 * Tests the maps reader on hand-written maps fed through a pipe, so the results do not depend on
 * the memory layout of the test process. The cases cover module lookup, the choice of stack range
 * and the skipping of bad lines. Reading uses up a pipe, so the table-driven tests make a new one
 * for each case.
 */
#include "crash_handler/maps_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace crash_handler {
namespace {

// A memory map like the kernel writes it, as a pipe the reader can consume.
int MapsFd(const std::string& text) {
  int fds[2];
  EXPECT_EQ(0, pipe(fds));
  // Nothing reads until this write returns, so the text must fit into the pipe's buffer or the
  // test would hang.
  EXPECT_EQ(static_cast<ssize_t>(text.size()), write(fds[1], text.data(), text.size()));
  // With the write end closed the reader sees the end of the file after the text; otherwise its
  // next read would block.
  close(fds[1]);
  return fds[0];
}

// Sorted by address as the kernel does it, with each module's mappings adjacent. The last line has
// no line feed, to reach the reader's branch for that.
const char kMaps[] =
    "55d0a0000000-55d0a0002000 r--p 00000000 08:01 100   /opt/orvelle/orvelle\n"
    "55d0a0002000-55d0a0010000 r-xp 00002000 08:01 100   /opt/orvelle/orvelle\n"
    "55d0a0010000-55d0a0012000 rw-p 00010000 08:01 100   /opt/orvelle/orvelle\n"
    "55d0a0012000-55d0a0020000 rw-p 00000000 00:00 0     [heap]\n"
    "7f0000000000-7f0000100000 r-xp 00000000 08:01 200   /usr/lib/x86_64-linux-gnu/liborvelle.so\n"
    "7f0000100000-7f0000101000 ---p 00100000 08:01 200   /usr/lib/x86_64-linux-gnu/liborvelle.so\n"
    "7f0000101000-7f0000102000 rw-p 00101000 08:01 200   /usr/lib/x86_64-linux-gnu/liborvelle.so\n"
    "7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0     [stack]\n"
    "7ffc00100000-7ffc00101000 ---p 00000000 00:00 0\n"
    "7ffc00200000-7ffc00201000 r-xp 00000000 00:00 0     /no/line/feed";

// 0x55d0a0003456 lies in the second mapping of its file, yet its expected offset 0x3456 counts
// from the first. 0x7f0000101010 likewise gives 0x101010 across the unreadable mapping in between.
TEST(MapsReaderTest, FindsModuleAndOffsetFromTheModulesFirstMapping) {
  struct Case {
    uint64_t address;
    bool found;
    const char* module;
    uint64_t offset;
  } cases[] = {
      {0x55d0a0000000, true, "orvelle", 0},
      {0x55d0a0003456, true, "orvelle", 0x3456},
      {0x7f0000101010, true, "liborvelle.so", 0x101010},
      {0x55d0a0012010, false, "", 0},  // heap
      {0x7ffc00000100, false, "", 0},  // stack
      {0x1000, false, "", 0},          // unmapped
      {0x7ffc00200010, true, "feed", 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    int fd = MapsFd(kMaps);
    char name[64] = {};
    uint64_t offset = 0;
    EXPECT_EQ(c.found, FindModuleOffset(fd, c.address, name, sizeof(name), &offset));
    if (c.found) {
      EXPECT_STREQ(c.module, name);
      EXPECT_EQ(c.offset, offset);
    }
    close(fd);
  }
}

// 0x7ffbffff0000 is 0x11000 bytes below the readable stack, within the 1 MiB reach, while
// 0x7ffa00000000 is far outside it. 0x7ffd00000010 lies in an unreadable page after which the map
// ends, so there is nothing to return.
TEST(MapsReaderTest, StackRangeStartsAtThePointerOrAboveAGuardPage) {
  const char maps[] =
      "7ffc00000000-7ffc00001000 ---p 00000000 00:00 0\n"
      "7ffc00001000-7ffc00021000 rw-p 00000000 00:00 0     [stack]\n"
      "7ffd00000000-7ffd00001000 ---p 00000000 00:00 0\n";
  struct Case {
    uint64_t sp;
    bool found;
    uint64_t start;
  } cases[] = {
      {0x7ffc00002000, true, 0x7ffc00002000},  // inside the stack
      {0x7ffc00000ff8, true, 0x7ffc00001000},  // overflowed into the guard page
      {0x7ffbffff0000, true, 0x7ffc00001000},  // just below the guard page
      {0x7ffa00000000, false, 0},              // nowhere near a stack
      {0x7ffd00000010, false, 0},              // an unreadable page with nothing above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sp);
    int fd = MapsFd(maps);
    uint64_t start = 0, end = 0;
    EXPECT_EQ(c.found, FindStackRange(fd, c.sp, &start, &end));
    if (c.found) {
      EXPECT_EQ(c.start, start);
      EXPECT_EQ(0x7ffc00021000u, end);
    }
    close(fd);
  }
}

TEST(MapsReaderTest, SkipsMalformedAndOverlongLines) {
  // The 9000 characters exceed the reader's 4096-byte buffer, so it has to drop them and resume at
  // the next line feed. "garbage line" fails at its first character, which is no hex digit, and
  // the last line because its end lies below its start.
  std::string text = "garbage line\n" + std::string(9000, 'z') + "\n" +
                     "00400000-00401000 r-xp 00000000 08:01 1 /bin/ok\n" + "00402000-00401000 r-xp 0 0 0 /bin/backwards\n";
  int fd = MapsFd(text);
  MapsReader reader(fd);
  MapsLine line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(0x400000u, line.start);
  // The path has no terminator of its own, so the string is built with its length.
  EXPECT_EQ("/bin/ok", std::string(line.path, line.path_length));
  EXPECT_STREQ("r-xp", line.perms);
  EXPECT_FALSE(reader.Next(&line));
  close(fd);
}

}  // namespace
}  // namespace crash_handler
