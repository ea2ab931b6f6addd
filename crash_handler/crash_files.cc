/*
 * Picks a free name for a crash, writes the dump under it and then the text that goes with it. The
 * name is built in fixed buffers and claimed by creating the dump file exclusively, so the check
 * and the claim are one step. The text is written only after the dump succeeded, and its path is
 * the dump's path without the extension.
 */
#include "crash_handler/crash_files.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "crash_handler/maps_reader.h"
#include "crash_handler/safe_io.h"

namespace crash_handler {

namespace {

int CreateExclusive(const char* path) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void BuildBase(SafeString* s, const char* dump_dir, const CrashContext& context, bool with_time) {
  s->Append(dump_dir).Append("/crashinfo_").AppendDecimal(context.crash.pid);
  if (with_time)
    s->AppendChar('_').AppendSigned(context.crash.time);
}

bool WriteInfo(const char* path, const char* version, const CrashContext& context, bool* module_found) {
  char location[600];
  SafeString text(location, sizeof(location));
  char module[512];
  uint64_t offset = 0;
  // The maps come from the crashed process's id, not from the caller's, so this also works when
  // another process writes the files.
  int maps = OpenMaps(static_cast<int>(context.crash.pid));
  *module_found = maps >= 0 && FindModuleOffset(maps, context.registers[kRegisterIp], module, sizeof(module), &offset);
  if (maps >= 0)
    close(maps);
  if (*module_found)
    text.Append(module).AppendChar('+').AppendHex(offset);
  else
    text.Append("unknown");

  int fd = CreateExclusive(path);
  if (fd < 0)
    return false;
  bool ok = SafeWriteAll(fd, version, SafeStrLen(version)) && SafeWriteAll(fd, "\n", 1) &&
            SafeWriteAll(fd, text.c_str(), text.size());
  close(fd);
  return ok;
}

}  // namespace

CrashFilesResult WriteCrashFiles(const char* dump_dir, const char* version, const CrashContext& context,
                                 bool full_memory, char* dump_path, size_t dump_path_capacity) {
  CrashFilesResult result;
  char base[1100];
  int fd = -1;
  // For process 1234 the first try is crashinfo_1234.dmp and the second
  // crashinfo_1234_1700000000.dmp. Only EEXIST leads to the second, as another name wouldn't cure
  // a missing folder or a full disk.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    SafeString b(base, sizeof(base));
    BuildBase(&b, dump_dir, context, attempt == 1);
    SafeString d(dump_path, dump_path_capacity);
    d.Append(base).Append(".dmp");
    if (b.truncated() || d.truncated())
      return result;
    fd = CreateExclusive(dump_path);
    if (fd < 0 && errno != EEXIST)
      return result;
  }
  if (fd < 0)
    return result;
  result.dump_written = WriteDump(fd, context, full_memory);
  fsync(fd);
  close(fd);
  if (result.dump_written)
    result.info_written = WriteInfo(base, version, context, &result.module_found);
  return result;
}

}  // namespace crash_handler
