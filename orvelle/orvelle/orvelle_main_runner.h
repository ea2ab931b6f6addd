// Drives one main loop through Initialize, Run and Shutdown, and owns the
// process-wide objects that must outlive it: the at-exit manager and the
// UI thread's notification service. Created and used by OrvelleMain.
#pragma once

#include <memory>

namespace base {
class CommandLine;
}  // namespace base

class OrvelleMainRunner {
 public:
  static std::unique_ptr<OrvelleMainRunner> Create();

  // Shuts down when Initialize ran and Shutdown did not.
  virtual ~OrvelleMainRunner() = default;

  // Sets the process up and runs the start-up tasks. A result of 3 or more
  // means the start ended inside; below 3, Run and Shutdown follow.
  virtual int Initialize(const base::CommandLine& command_line) = 0;
  // Runs the UI message loop (unless the start was refused) and answers
  // the exit code.
  virtual int Run() = 0;
  virtual void Shutdown() = 0;
};
