// Reads one process's lines back from the program's shared log file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orvelle_test {

// The entries |pid| logged from any of its threads, each with the lines its
// message continues on. A line's prefix names its thread; each thread's
// first line says which process it belongs to ("Thread of process <pid>"),
// and a thread that never said so is taken for a process's main thread,
// whose id is the process's.
std::vector<std::string> LinesOf(const std::string& log, pid_t pid);

// The main parts' phases, in the order |pid| went through them (they are
// logged at verbose level 1).
std::vector<std::string> PhaseTrace(const std::string& log, pid_t pid);

bool Logged(const std::string& log, pid_t pid, const std::string& text);
int Count(const std::string& log, pid_t pid, const std::string& text);

// Which of |texts| |pid| logged last (its index), or nothing when none.
std::optional<size_t> LastLoggedOf(const std::string& log, pid_t pid, const std::vector<std::string>& texts);

}  // namespace orvelle_test
