// Reads one process's lines back from the program's shared log file.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvelle_test {

// The entries |pid| logged (a process's main thread id is its pid), each
// with the lines its message continues on.
std::vector<std::string> LinesOf(const std::string& log, pid_t pid);

// The main parts' phases, in the order |pid| went through them (they are
// logged at verbose level 1).
std::vector<std::string> PhaseTrace(const std::string& log, pid_t pid);

bool Logged(const std::string& log, pid_t pid, const std::string& text);
int Count(const std::string& log, pid_t pid, const std::string& text);

}  // namespace orvelle_test
