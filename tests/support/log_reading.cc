#include "tests/support/log_reading.h"

#include <regex>
#include <sstream>

namespace orvelle_test {

std::vector<std::string> LinesOf(const std::string& log, pid_t pid) {
  std::vector<std::string> entries;
  std::istringstream stream(log);
  const std::string prefix = "[" + std::to_string(pid) + ":";
  std::string line;
  bool in_entry = false;
  while (std::getline(stream, line)) {
    if (!line.empty() && line[0] == '[') {
      in_entry = line.rfind(prefix, 0) == 0;
      if (in_entry)
        entries.push_back(line);
    } else if (in_entry) {
      // A message with line breaks continues on lines of its own.
      entries.back() += "\n" + line;
    }
  }
  return entries;
}

std::vector<std::string> PhaseTrace(const std::string& log, pid_t pid) {
  static const std::regex kPhase("Main parts phase: (.*)$");
  std::vector<std::string> phases;
  for (const std::string& line : LinesOf(log, pid)) {
    std::smatch match;
    if (std::regex_search(line, match, kPhase))
      phases.push_back(match[1]);
  }
  return phases;
}

int Count(const std::string& log, pid_t pid, const std::string& text) {
  int count = 0;
  for (const std::string& line : LinesOf(log, pid))
    count += line.find(text) != std::string::npos;
  return count;
}

bool Logged(const std::string& log, pid_t pid, const std::string& text) {
  return Count(log, pid, text) > 0;
}

}  // namespace orvelle_test
