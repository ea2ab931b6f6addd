// The skeleton of the process's life on the UI thread: it owns the main
// parts, the UI message loop and the named threads, and calls the parts'
// phases in a fixed order. One per process.
#pragma once

#include <memory>

namespace base {
class CommandLine;
}  // namespace base

class OrvelleMainPartsImpl;
class OrvelleProcessSubThread;
class OrvelleThreadImpl;
class StartupTaskRunner;

namespace base {
class MessageLoop;
}  // namespace base

class OrvelleMainLoop {
 public:
  explicit OrvelleMainLoop(const base::CommandLine& command_line);
  OrvelleMainLoop(const OrvelleMainLoop&) = delete;
  OrvelleMainLoop& operator=(const OrvelleMainLoop&) = delete;
  ~OrvelleMainLoop();

  // The current loop; on the UI thread only.
  static OrvelleMainLoop* GetInstance();

  // The phases, in this order ------------------------------------------------
  void Init();
  void EarlyInitialization();
  // False (with the result code RESULT_CODE_NO_DISPLAY) when there is no
  // display to open: the start ends there.
  bool InitializeToolkit();
  void MainMessageLoopStart();
  // Runs the start-up tasks synchronously: pre-create-threads, the named
  // threads, threads-started, pre-main-loop.
  void CreateStartupTasks();
  void RunMainMessageLoopParts();
  void ShutdownThreadsAndCleanUp();

  int GetResultCode() const { return result_code_; }

 private:
  void InitializeMainThread();
  int PreCreateThreads();
  int CreateThreads();
  int OrvelleThreadsStarted();
  int PreMainMessageLoopRun();

  const base::CommandLine& parsed_command_line_;
  int result_code_ = 0;
  bool created_threads_ = false;
  // Declared in the reverse order of their destruction: the threads go
  // first (IO, FILE, DB), then the UI thread's object, the parts, the loop.
  std::unique_ptr<base::MessageLoop> main_message_loop_;
  std::unique_ptr<OrvelleMainPartsImpl> parts_;
  std::unique_ptr<OrvelleThreadImpl> main_thread_;
  std::unique_ptr<OrvelleProcessSubThread> db_thread_;
  std::unique_ptr<OrvelleProcessSubThread> file_thread_;
  std::unique_ptr<OrvelleProcessSubThread> io_thread_;
  std::unique_ptr<StartupTaskRunner> startup_task_runner_;
};
