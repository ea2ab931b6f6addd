#include "tests/support/log_reading.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace orvelle_test {

namespace {

// A line's prefix ends with its source place, "file(line)] ".
constexpr char kPrefixEnd[] = ")] ";
constexpr char kThreadIntroduction[] = "Thread of process ";

// The process a thread's introduction names, or 0 for any other line.
long IntroducedProcess(const std::string& line) {
  const size_t message = line.find(kPrefixEnd);
  if (message == std::string::npos)
    return 0;
  const size_t start = message + sizeof(kPrefixEnd) - 1;
  if (line.compare(start, sizeof(kThreadIntroduction) - 1, kThreadIntroduction) != 0)
    return 0;
  return std::strtol(line.c_str() + start + sizeof(kThreadIntroduction) - 1, nullptr, 10);
}

}  // namespace

std::vector<std::string> LinesOf(const std::string& log, pid_t pid) {
  std::vector<std::string> entries;
  std::istringstream stream(log);
  // Thread id -> process id, as the threads introduced themselves; a later
  // introduction of a reused id wins.
  std::map<long, long> processes;
  std::string line;
  bool in_entry = false;
  while (std::getline(stream, line)) {
    if (!line.empty() && line[0] == '[') {
      char* end = nullptr;
      const long thread = std::strtol(line.c_str() + 1, &end, 10);
      if (const long process = IntroducedProcess(line))
        processes[thread] = process;
      const auto process = processes.find(thread);
      in_entry = *end == ':' && (process == processes.end() ? thread : process->second) == pid;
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

std::optional<size_t> LastLoggedOf(const std::string& log, pid_t pid, const std::vector<std::string>& texts) {
  const std::vector<std::string> lines = LinesOf(log, pid);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (line->find(texts[i]) != std::string::npos)
        return i;
    }
  }
  return std::nullopt;
}

}  // namespace orvelle_test
