/*
 * Takes the main thread through start, message loop and shutdown by calling the phases of
 * OrvelleMainPartsImpl around the life of the threads. Init picks the extra parts for the
 * application mode, InitializeToolkit opens the display, and CreateStartupTasks then runs four
 * tasks that create the process state, start the DB, FILE and IO threads and enter the pre-loop
 * phase. result_code_ carries the outcome from phase to phase, and created_threads_ tells the
 * shutdown whether there is anything to undo.
 */
#include "orvelle/orvelle/orvelle_main_loop.h"

// GTK is initialised here, the one place that owns the toolkit's start.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "base/bind.h"
#include "base/command_line.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/threading/platform_thread.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/display_backend.h"
#include "orvelle/orvelle/orvelle_main_extra_parts_kessamo.h"
#include "orvelle/orvelle/orvelle_main_extra_parts_ugc.h"
#include "orvelle/orvelle/orvelle_main_extra_parts_views.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_main_parts_impl.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/result_codes.h"
#include "orvelle/orvelle/startup_task_runner.h"

namespace {

OrvelleMainLoop* g_current_orvelle_main_loop = nullptr;

constexpr char kMainThreadName[] = "OrvelleMain";

}  // namespace

OrvelleMainLoop::OrvelleMainLoop(const base::CommandLine& command_line) : parsed_command_line_(command_line) {
  DCHECK(!g_current_orvelle_main_loop);
  g_current_orvelle_main_loop = this;
}

// The global is cleared first, so GetInstance must not be called from anything destroyed here.
// After a full shutdown the three named threads are already gone and their resets do nothing.
// main_thread_ goes before main_message_loop_, the loop it was built on.
OrvelleMainLoop::~OrvelleMainLoop() {
  g_current_orvelle_main_loop = nullptr;
  io_thread_.reset();
  file_thread_.reset();
  db_thread_.reset();
  main_thread_.reset();
  parts_.reset();
  main_message_loop_.reset();
}

OrvelleMainLoop* OrvelleMainLoop::GetInstance() {
  DCHECK(g_current_orvelle_main_loop);
  return g_current_orvelle_main_loop;
}

void OrvelleMainLoop::Init() {
  parts_ = std::make_unique<OrvelleMainPartsImpl>(parsed_command_line_);
  // Added first, so in each phase the views part is called before the parts of the mode.
  parts_->AddParts(std::make_unique<OrvelleMainExtraPartsViews>());
  if (OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleKessamo)) {
    parts_->AddParts(std::make_unique<OrvelleMainExtraPartsKessamo>());
    orvelle::MainHooks* hooks = orvelle::GetMainHooks();
    if (hooks->bind_obs_proxy)
      CHECK(hooks->bind_obs_proxy(parts_.get())) << "Failed to bind obs proxy";
    else
      LOG(INFO) << "Engine layer not in this build; starting without the engine";
  } else if (OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC)) {
    parts_->AddParts(std::make_unique<OrvelleMainExtraPartsUGC>());
  }
}

void OrvelleMainLoop::EarlyInitialization() {
  parts_->PreEarlyInitialization();
  parts_->PostEarlyInitialization();
}

bool OrvelleMainLoop::InitializeToolkit() {
  // The backend must be chosen before gtk_init_check, because GDK settles on one while it opens
  // the display. Unlike gtk_init, gtk_init_check returns on failure, which leaves room for the
  // message and the result code below.
  const orvelle::DisplayBackendChoice& backend = orvelle::UseX11DisplayBackend();
  if (!gtk_init_check(nullptr, nullptr)) {
    // The one line a user started from a terminal sees: nothing else of
    // the program can run.
    const char* display = getenv("DISPLAY");
    if (backend.wayland_session && !backend.has_x_display) {
      fprintf(stderr, "orvelle: this Wayland session has no Xwayland (DISPLAY is not set); install xwayland "
                      "or turn it on in the compositor\n");
    } else {
      // With DISPLAY set to ":5" this prints "cannot open the X display :5; run it ..."; unset or
      // empty, it prints "cannot open the X display (DISPLAY is not set); run it ...".
      fprintf(stderr, "orvelle: cannot open the X display%s%s; run it inside an X session or with xvfb-run\n",
              display && *display ? " " : " (DISPLAY is not set)", display && *display ? display : "");
    }
    LOG(ERROR) << "Failed to initialize the toolkit: no display";
    result_code_ = orvelle::RESULT_CODE_NO_DISPLAY;
    return false;
  }
  parts_->ToolkitInitialized();
  return true;
}

void OrvelleMainLoop::MainMessageLoopStart() {
  parts_->PreMainMessageLoopStart();
  // A loop that already exists on this thread is used as it is; main_message_loop_ then stays
  // null, and InitializeMainThread leaves that loop's name alone.
  if (!base::MessageLoop::current())
    main_message_loop_ = std::make_unique<base::MessageLoopForUI>();
  InitializeMainThread();
  parts_->PostMainMessageLoopStart();
}

void OrvelleMainLoop::InitializeMainThread() {
  base::PlatformThread::SetName(kMainThreadName);
  if (main_message_loop_)
    main_message_loop_->set_thread_name(kMainThreadName);
  main_thread_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, base::MessageLoop::current());
}

void OrvelleMainLoop::CreateStartupTasks() {
  startup_task_runner_ = std::make_unique<StartupTaskRunner>(false, base::Callback<void(int)>(),
                                                             base::MessageLoop::current()->task_runner());
  // The order matters: PreCreateThreads creates the process object that the later phases use.
  // Unretained holds no reference, which is enough because the tasks run inside StartRunningTasks,
  // while this object is alive.
  startup_task_runner_->AddTask(base::Bind(&OrvelleMainLoop::PreCreateThreads, base::Unretained(this)));
  startup_task_runner_->AddTask(base::Bind(&OrvelleMainLoop::CreateThreads, base::Unretained(this)));
  startup_task_runner_->AddTask(base::Bind(&OrvelleMainLoop::OrvelleThreadsStarted, base::Unretained(this)));
  startup_task_runner_->AddTask(base::Bind(&OrvelleMainLoop::PreMainMessageLoopRun, base::Unretained(this)));
  startup_task_runner_->StartRunningTasks();
}

int OrvelleMainLoop::PreCreateThreads() {
  result_code_ = parts_->PreCreateThreads();
  return result_code_;
}

int OrvelleMainLoop::CreateThreads() {
  db_thread_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::DB);
  db_thread_->StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_DEFAULT, 0));
  file_thread_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::FILE);
  // The FILE thread pumps native events too.
  file_thread_->StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_UI, 0));
  io_thread_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::IO);
  io_thread_->StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_IO, 0));
  created_threads_ = true;
  return result_code_;
}

int OrvelleMainLoop::OrvelleThreadsStarted() {
  return result_code_;
}

int OrvelleMainLoop::PreMainMessageLoopRun() {
  parts_->PreMainMessageLoopRun();
  // This is still the code PreCreateThreads left. The parts keep the result of the pre-loop phase
  // to themselves, so a refused start or a failed login shows up in result_code_ only when
  // RunMainMessageLoopParts asks for it.
  return result_code_;
}

void OrvelleMainLoop::RunMainMessageLoopParts() {
  if (parts_ && parts_->MainMessageLoopRun(&result_code_))
    return;
  DCHECK_EQ(base::MessageLoop::current()->type(), base::MessageLoop::TYPE_UI);
  base::RunLoop().Run();
}

void OrvelleMainLoop::ShutdownThreadsAndCleanUp() {
  // Without threads the start ended early, for instance with no display. The parts may then have
  // no process object, which their PostMainMessageLoopRun uses unchecked, so only the destructor
  // cleans up.
  if (!created_threads_)
    return;
  parts_->PostMainMessageLoopRun();
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->destroy_obs_proxy)
    hooks->destroy_obs_proxy();
  // Verbose runs time the quit by these steps.
  VLOG(1) << "Shutdown step: engine done";
  if (hooks->shutdown_browser_bridge)
    hooks->shutdown_browser_bridge();
  VLOG(1) << "Shutdown step: browser bridge shut down";
  // The threads stop in the reverse order of their start, after the parts' shutdown work that may
  // still need them and before PostDestroyThreads deletes the process object.
  io_thread_.reset();
  file_thread_.reset();
  db_thread_.reset();
  OrvelleThreadImpl::ShutdownThreadPool();
  VLOG(1) << "Shutdown step: threads stopped";
  parts_->PostDestroyThreads();
}
