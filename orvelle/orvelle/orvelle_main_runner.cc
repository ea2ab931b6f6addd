/*
 * Creates the process-wide objects, takes one OrvelleMainLoop through its start-up phases in
 * Initialize, runs it in Run and takes everything down in Shutdown. The two flags make sure that a
 * start that was begun is shut down once, if need be by the destructor.
 */
#include "orvelle/orvelle/orvelle_main_runner.h"

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_main_loop.h"

namespace {

class OrvelleMainRunnerImpl : public OrvelleMainRunner {
 public:
  ~OrvelleMainRunnerImpl() override {
    if (is_initialized_ && !is_shutdown_)
      Shutdown();
  }

  int Initialize(const base::CommandLine& command_line) override {
    // Set before any work, so the destructor also cleans up after a start that ended early, such
    // as one without a display.
    is_initialized_ = true;
    exit_manager_ = std::make_unique<base::AtExitManager>();
    orvelle::RegisterPathProvider();
    notification_service_ = std::make_unique<NotificationService>();
    orvelle::InitFeatures();

    main_loop_ = std::make_unique<OrvelleMainLoop>(command_line);
    main_loop_->Init();
    main_loop_->EarlyInitialization();
    if (!main_loop_->InitializeToolkit())
      return main_loop_->GetResultCode();
    main_loop_->MainMessageLoopStart();
    main_loop_->CreateStartupTasks();
    return main_loop_->GetResultCode();
  }

  int Run() override {
    DCHECK(is_initialized_);
    DCHECK(!is_shutdown_);
    main_loop_->RunMainMessageLoopParts();
    return main_loop_->GetResultCode();
  }

  void Shutdown() override {
    DCHECK(is_initialized_);
    DCHECK(!is_shutdown_);
    main_loop_->ShutdownThreadsAndCleanUp();
    // Reverse order of creation: the loop and its parts may still use the notification service,
    // and the at-exit manager runs its registered callbacks last, when it is destroyed.
    main_loop_.reset();
    notification_service_.reset();
    exit_manager_.reset();
    is_shutdown_ = true;
  }

 private:
  bool is_initialized_ = false;
  bool is_shutdown_ = false;
  std::unique_ptr<base::AtExitManager> exit_manager_;
  std::unique_ptr<NotificationService> notification_service_;
  std::unique_ptr<OrvelleMainLoop> main_loop_;
};

}  // namespace

std::unique_ptr<OrvelleMainRunner> OrvelleMainRunner::Create() {
  return std::make_unique<OrvelleMainRunnerImpl>();
}
