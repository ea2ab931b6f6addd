/*
 * Writes a dump as a file header followed by sections, each a type-and-length header and then its
 * bytes. WriteDump puts out the crash record, registers and stack from a CrashContext first, then
 * collects threads, mappings and, on request, writable memory from /proc. Sections whose size is
 * not known in advance go through OpenSection, which patches the length in afterwards, so the
 * output must be a seekable file. FillCrashContext prepares the context and has to run on the
 * crashing thread, because it asks for its own process id, thread id and maps.
 */
#include "crash_handler/dump_writer.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

#include "crash_handler/maps_reader.h"
#include "crash_handler/safe_io.h"

namespace crash_handler {

namespace {

int OpenRetry(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void ProcPath(SafeString* s, uint32_t pid, const char* rest) {
  s->Append("/proc/").AppendDecimal(pid).Append(rest);
}

// |length| counts only the bytes after the header, so a reader can skip a section by its length
// alone.
bool WriteSectionHeader(int fd, DumpSection type, uint64_t length) {
  DumpSectionHeader header = {static_cast<uint32_t>(type), 0, length};
  return SafeWriteAll(fd, &header, sizeof(header));
}

// Starts a section whose length is known only at its end.
class OpenSection {
 public:
  // Remembers where the header lies and writes it with length 0 as a placeholder. On a pipe lseek
  // fails, so ok_ stays false and nothing is written.
  OpenSection(int fd, DumpSection type) : fd_(fd) {
    start_ = lseek(fd_, 0, SEEK_CUR);
    ok_ = start_ >= 0 && WriteSectionHeader(fd_, type, 0);
    type_ = type;
  }
  bool ok() const { return ok_; }
  bool Close() {
    off_t end = lseek(fd_, 0, SEEK_CUR);
    if (!ok_ || end < 0)
      return false;
    // With start_ at 100, a header of H bytes and 40 bytes of content, end is 140 + H and the
    // length comes out as 40.
    DumpSectionHeader header = {static_cast<uint32_t>(type_), 0,
                                static_cast<uint64_t>(end - start_) - sizeof(DumpSectionHeader)};
    // pwrite leaves the file position at the end of the section, so the next section follows
    // directly.
    return pwrite(fd_, &header, sizeof(header), start_) == sizeof(header);
  }

 private:
  int fd_;
  off_t start_ = -1;
  DumpSection type_;
  bool ok_ = false;
};

// Reads until read() returns 0 rather than asking for the size first, since files in /proc report
// a size of 0.
bool CopyFile(int out_fd, const char* path) {
  int in = OpenRetry(path, O_RDONLY);
  if (in < 0)
    return false;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    if (!SafeWriteAll(out_fd, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(in);
  return ok;
}

// The section holds the text of the maps file unchanged, so whoever reads the dump parses the
// kernel's own format.
bool WriteModules(int fd, uint32_t pid) {
  char path[64];
  SafeString s(path, sizeof(path));
  ProcPath(&s, pid, "/maps");
  OpenSection section(fd, DumpSection::kModules);
  return section.ok() && CopyFile(fd, path) && section.Close();
}

void ReadThreadName(uint32_t pid, const char* tid, char name[16]) {
  char path[96];
  SafeString s(path, sizeof(path));
  ProcPath(&s, pid, "/task/");
  s.Append(tid).Append("/comm");
  // Cleared before the open, so a thread that has ended meanwhile gets an empty name. Reading at
  // most 15 of the 16 bytes keeps the last one as terminator.
  memset(name, 0, 16);
  int in = OpenRetry(path, O_RDONLY);
  if (in < 0)
    return;
  ssize_t n = read(in, name, 15);
  close(in);
  for (ssize_t i = 0; i < n; ++i) {
    if (name[i] == '\n')
      name[i] = '\0';
  }
}

// The record layout that getdents64 fills in. The name runs on past its one declared byte up to a
// NUL, so only reclen tells where the next record starts.
struct LinuxDirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

bool WriteThreads(int fd, uint32_t pid) {
  char path[64];
  SafeString s(path, sizeof(path));
  ProcPath(&s, pid, "/task");
  int dir = OpenRetry(path, O_RDONLY | O_DIRECTORY);
  if (dir < 0)
    return false;
  OpenSection section(fd, DumpSection::kThreads);
  // The records hold 64-bit fields and are read in place through a struct pointer, hence the
  // alignment.
  alignas(8) char buffer[2048];
  bool ok = section.ok();
  for (;;) {
    // The system call is used directly because opendir() allocates memory, which a signal handler
    // must not do.
    long n = syscall(SYS_getdents64, dir, buffer, sizeof(buffer));
    if (n <= 0)
      break;
    for (long pos = 0; pos < n;) {
      auto* entry = reinterpret_cast<LinuxDirent64*>(buffer + pos);
      // Stepping on before the checks lets the continue below skip an entry without looping on it
      // forever.
      pos += entry->reclen;
      uint32_t tid = 0;
      // Thread folders have purely decimal names: "123" builds up 1, 12, 123, while "." and ".."
      // fail at their first character.
      bool numeric = entry->name[0] != '\0';
      for (const char* c = entry->name; *c; ++c) {
        if (*c < '0' || *c > '9') {
          numeric = false;
          break;
        }
        tid = tid * 10 + static_cast<uint32_t>(*c - '0');
      }
      if (!numeric)
        continue;
      DumpThreadRecord record = {};
      record.tid = tid;
      ReadThreadName(pid, entry->name, record.name);
      // Once a write has failed, ok stays false and the remaining entries are walked without
      // writing.
      ok = ok && SafeWriteAll(fd, &record, sizeof(record));
    }
  }
  close(dir);
  // Close() comes first so that the length is patched in even when a record could not be written.
  return section.Close() && ok;
}

// Private writable mappings, read through /proc/<pid>/mem so that an
// unreadable page fails a read instead of faulting.
bool WriteMemory(int fd, uint32_t pid) {
  char path[64];
  SafeString s(path, sizeof(path));
  ProcPath(&s, pid, "/maps");
  int maps = OpenRetry(path, O_RDONLY);
  // The maps file is open by now, so its path is no longer needed and the array can be reused.
  SafeString m(path, sizeof(path));
  ProcPath(&m, pid, "/mem");
  int mem = OpenRetry(path, O_RDONLY);
  if (maps < 0 || mem < 0) {
    if (maps >= 0)
      close(maps);
    if (mem >= 0)
      close(mem);
    return false;
  }
  MapsReader reader(maps);
  MapsLine line;
  char buffer[8192];
  bool ok = true;
  while (ok && reader.Next(&line)) {
    // "rw-p" passes; "r--p" and the shared "rw-s" do not.
    if (line.perms[0] != 'r' || line.perms[1] != 'w' || line.perms[3] != 'p')
      continue;
    OpenSection section(fd, DumpSection::kMemory);
    // The content begins with the mapping's start address, so the section's length is 8 more than
    // the number of memory bytes.
    ok = section.ok() && SafeWriteAll(fd, &line.start, sizeof(line.start));
    for (uint64_t at = line.start; ok && at < line.end;) {
      // A mapping of 20480 bytes is read as 8192, 8192 and 4096. A short read only moves |at| by
      // what arrived.
      uint64_t want = line.end - at < sizeof(buffer) ? line.end - at : sizeof(buffer);
      ssize_t n = pread(mem, buffer, want, static_cast<off_t>(at));
      if (n <= 0)
        break;  // The rest of this mapping cannot be read: keep what we have.
      ok = SafeWriteAll(fd, buffer, static_cast<size_t>(n));
      at += static_cast<uint64_t>(n);
    }
    ok = section.Close() && ok;
  }
  close(maps);
  close(mem);
  return ok;
}

}  // namespace

bool WriteDump(int fd, const CrashContext& context, bool full_memory) {
  DumpFileHeader header = {};
  memcpy(header.magic, kDumpMagic, sizeof(kDumpMagic));
  header.version = kDumpVersion;
  header.flags = full_memory ? kDumpFlagFullMemory : 0;
  uint32_t pid = context.crash.pid;
  // The chain stops at the first failed write. The stack section counts its 8-byte start address
  // too: 4096 stack bytes give a length of 4104. context.stack is read in the calling process, so
  // it must point to memory there, even when |pid| is another process.
  bool ok = SafeWriteAll(fd, &header, sizeof(header)) &&
            WriteSectionHeader(fd, DumpSection::kCrash, sizeof(context.crash)) &&
            SafeWriteAll(fd, &context.crash, sizeof(context.crash)) &&
            WriteSectionHeader(fd, DumpSection::kRegisters, sizeof(context.registers)) &&
            SafeWriteAll(fd, context.registers, sizeof(context.registers)) &&
            WriteSectionHeader(fd, DumpSection::kStack, sizeof(uint64_t) + context.stack_length) &&
            SafeWriteAll(fd, &context.stack_start, sizeof(context.stack_start)) &&
            SafeWriteAll(fd, context.stack, context.stack_length);
  // The rest describes the process; a part that cannot be read leaves the
  // dump shorter but still useful.
  ok = ok && WriteThreads(fd, pid);
  ok = ok && WriteModules(fd, pid);
  if (ok && full_memory)
    ok = WriteMemory(fd, pid);
  return ok;
}

void FillCrashContext(int signal_number, const void* siginfo, const void* ucontext, int64_t now,
                      CrashContext* context) {
  const auto* info = static_cast<const siginfo_t*>(siginfo);
  const auto* uc = static_cast<const ucontext_t*>(ucontext);
  context->crash.signal_number = signal_number;
  context->crash.signal_code = info ? info->si_code : 0;
  context->crash.pid = static_cast<uint32_t>(getpid());
  context->crash.tid = static_cast<uint32_t>(syscall(SYS_gettid));
  context->crash.fault_address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  context->crash.time = now;
  // The loop below copies registers by index, so both arrays must have the same size.
  static_assert(NGREG == kRegisterCount);
  if (uc) {
    for (int i = 0; i < kRegisterCount; ++i)
      context->registers[i] = static_cast<uint64_t>(uc->uc_mcontext.gregs[i]);
  }
  // Without a ucontext the registers keep what |context| held before, which is zero for a fresh
  // one.
  uint64_t sp = context->registers[kRegisterSp];
  uint64_t stack_start = sp;
  uint64_t stack_end = sp;
  int maps = OpenMaps(0);
  if (maps >= 0) {
    // If no stack is found, or the maps cannot be opened, the range stays empty at sp and the dump
    // gets a stack of length 0.
    if (!FindStackRange(maps, sp, &stack_start, &stack_end))
      stack_start = stack_end = sp;
    close(maps);
  }
  context->stack_start = stack_start;
  context->stack = reinterpret_cast<const void*>(stack_start);
  context->stack_length = stack_end - stack_start;
  // The stack grows downwards, so cutting at the upper end keeps the innermost frames, those
  // nearest the crash.
  if (context->stack_length > kMaxStackBytes)
    context->stack_length = kMaxStackBytes;
}

}  // namespace crash_handler
