// The program's own start-up and shutdown logic in the main loop's phases,
// forwarded to the extra parts the application mode chose. The
// pre-main-loop step refuses the start (3) while the installer runs or
// another instance holds the instance lock, fails it (2) without the
// service core or a login, and otherwise starts the application object.
#pragma once

#include <memory>
#include <vector>

#include "base/files/file_path.h"
#include "orvelle/orvelle/orvelle_main_parts.h"

namespace base {
class CommandLine;
}  // namespace base

class CrashServerBinding;
class OrvelleMainExtraParts;
class OrvelleProcessImpl;

class OrvelleMainPartsImpl : public OrvelleMainParts {
 public:
  explicit OrvelleMainPartsImpl(const base::CommandLine& command_line);
  OrvelleMainPartsImpl(const OrvelleMainPartsImpl&) = delete;
  OrvelleMainPartsImpl& operator=(const OrvelleMainPartsImpl&) = delete;
  ~OrvelleMainPartsImpl() override;

  // OrvelleMainParts:
  void AddParts(std::unique_ptr<OrvelleMainExtraParts> parts) override;
  void PreEarlyInitialization() override;
  void PostEarlyInitialization() override;
  void PreMainMessageLoopStart() override;
  void PostMainMessageLoopStart() override;
  void ToolkitInitialized() override;
  int PreCreateThreads() override;
  void PreMainMessageLoopRun() override;
  bool MainMessageLoopRun(int* result_code) override;
  void PostMainMessageLoopRun() override;
  void PostDestroyThreads() override;

  // Around the login and the application's start.
  void PreLogin();
  void PostLogin();
  void PreApplicationStart();
  void PostApplicationStart();

 private:
  int PreCreateThreadsImpl();
  int PreMainMessageLoopRunImpl();
  void BindCrashHandler();
  void LogSystemInfo();
  void ReportSystemInfo();
  // Quits the UI loop in order when the session or the user ends the
  // process (SIGTERM, SIGINT, SIGHUP).
  void WatchTerminationSignals();
  void UnwatchTerminationSignals();
  static int OnTerminationSignal(void* self);

  template <typename Phase>
  void ForEachExtraPart(Phase phase);

  const base::CommandLine& command_line_;
  int result_code_ = 0;
  std::vector<std::unique_ptr<OrvelleMainExtraParts>> extra_parts_;
  std::unique_ptr<OrvelleProcessImpl> process_;
  bool run_message_loop_ = true;
  bool started_ = false;
  // The login window's own loop runs.
  bool at_login_ = false;
  base::FilePath user_data_dir_;
  std::vector<unsigned> signal_sources_;
  std::unique_ptr<CrashServerBinding> crash_server_binding_;
};
