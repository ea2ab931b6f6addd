#ifndef CRASH_HANDLER_CRASH_FILES_H_
#define CRASH_HANDLER_CRASH_FILES_H_

// The two files a crash leaves in the dump folder: "crashinfo_<pid>.dmp",
// the dump, and "crashinfo_<pid>", the crash-info text (program version, a
// line feed, and "module+offset" of the crashing instruction, or
// "unknown"). The reporter pairs them by the dump's name without extension.
// Safe to call from a signal handler.

#include <cstddef>

#include "crash_handler/dump_writer.h"

namespace crash_handler {

struct CrashFilesResult {
  bool dump_written = false;
  bool info_written = false;
  bool module_found = false;
};

// Writes both files for |context| into |dump_dir|. When a dump of that name
// is already there (a process id seen again), both names get "_<time>"
// appended so that nothing is overwritten. |dump_path| receives the dump's
// path.
CrashFilesResult WriteCrashFiles(const char* dump_dir, const char* version, const CrashContext& context,
                                 bool full_memory, char* dump_path, size_t dump_path_capacity);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_FILES_H_
