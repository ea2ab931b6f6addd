/*
 * Carries out the program's own work in each phase and passes the phase on to the extra parts.
 * PreCreateThreads builds the process object; PreMainMessageLoopRun then checks whether the start
 * is allowed, binds the crash handler, logs in and starts the application. Its result stays in
 * result_code_ until MainMessageLoopRun hands it over. Three flags link the phases:
 * run_message_loop_ decides whether the loop runs, at_login_ tells the signal callback what to
 * close, and started_ decides whether the extra parts get their post-loop phase.
 */
#include "orvelle/orvelle/orvelle_main_parts_impl.h"

#include <glib-unix.h>

#include <csignal>

#include "base/command_line.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/path_service.h"
#include "base/run_loop.h"
#include "crash_handler/crash_handler_client.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/crash_server_binding.h"
#include "orvelle/orvelle/installation_rejecter.h"
#include "orvelle/orvelle/orvelle_main_extra_parts.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_process_impl.h"
#include "orvelle/orvelle/relogin_launcher.h"
#include "orvelle/orvelle/result_codes.h"
#include "orvelle/orvelle/system_info.h"
#include "orvelle/orvelle/ui_latency_diagnostics.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"

namespace {

// How long the crash handler process has to serve before crashes stay
// written in-process; the start goes on meanwhile.
constexpr int kCrashServerWaitMs = 500;

// Phases are traced at verbose level 1 ("--v=1"), so a run's order can be
// read back from the log.
void TracePhase(const char* phase) {
  VLOG(1) << "Main parts phase: " << phase;
}

}  // namespace

// Keeps a reference, not a copy: the command line must outlive this object.
OrvelleMainPartsImpl::OrvelleMainPartsImpl(const base::CommandLine& command_line) : command_line_(command_line) {}

OrvelleMainPartsImpl::~OrvelleMainPartsImpl() {
  // Extra parts go in the reverse order of their addition.
  while (!extra_parts_.empty())
    extra_parts_.pop_back();
}

// Not to be called from inside a phase: ForEachExtraPart is then iterating over the vector, and
// push_back may move its storage.
void OrvelleMainPartsImpl::AddParts(std::unique_ptr<OrvelleMainExtraParts> parts) {
  extra_parts_.push_back(std::move(parts));
}

template <typename Phase>
void OrvelleMainPartsImpl::ForEachExtraPart(Phase phase) {
  for (const std::unique_ptr<OrvelleMainExtraParts>& part : extra_parts_)
    phase(part.get());
}

void OrvelleMainPartsImpl::PreEarlyInitialization() {
  TracePhase("PreEarlyInitialization");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreEarlyInitialization(); });
}

void OrvelleMainPartsImpl::PostEarlyInitialization() {
  TracePhase("PostEarlyInitialization");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PostEarlyInitialization(); });
}

void OrvelleMainPartsImpl::PreMainMessageLoopStart() {
  TracePhase("PreMainMessageLoopStart");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreMainMessageLoopStart(); });
}

void OrvelleMainPartsImpl::PostMainMessageLoopStart() {
  TracePhase("PostMainMessageLoopStart");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PostMainMessageLoopStart(); });
}

void OrvelleMainPartsImpl::ToolkitInitialized() {
  TracePhase("ToolkitInitialized");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->ToolkitInitialized(); });
}

int OrvelleMainPartsImpl::PreCreateThreads() {
  TracePhase("PreCreateThreads");
  // The program's own step comes first, so the extra parts find the process object in place. A
  // result other than 0 skips them.
  result_code_ = PreCreateThreadsImpl();
  if (result_code_ != 0)
    return result_code_;
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreCreateThreads(); });
  return result_code_;
}

int OrvelleMainPartsImpl::PreCreateThreadsImpl() {
  // From here the loop is off until the application start turns it on, so each early return in
  // PreMainMessageLoopRunImpl leaves MainMessageLoopRun with nothing to run.
  run_message_loop_ = false;
  CHECK(base::PathService::Get(orvelle::DIR_USER_DATA, &user_data_dir_)) << "No user data folder";
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  std::string locale = prefs::kLocaleZhCN;
  if (hooks->load_resources)
    locale = hooks->load_resources(locale);
  else
    LOG(INFO) << "Resource packs not in this build";
  DCHECK_EQ(locale, prefs::kLocaleZhCN);
  process_ = std::make_unique<OrvelleProcessImpl>(user_data_dir_, command_line_);
  process_->SetApplicationLocale(locale);
  process_->CreateGlobalProfile();
  return 0;
}

void OrvelleMainPartsImpl::PreMainMessageLoopRun() {
  TracePhase("PreMainMessageLoopRun");
  result_code_ = PreMainMessageLoopRunImpl();
  // The extra parts get this phase after the whole login and application start, and also when the
  // start was refused or the login failed, so they can't take a running application for granted.
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreMainMessageLoopRun(); });
}

int OrvelleMainPartsImpl::PreMainMessageLoopRunImpl() {
  // These checks come before the crash handler, the signals and the login, so a refused start has
  // none of them to undo.
  if (orvelle::CheckInstallationRejecter())
    return orvelle::RESULT_CODE_START_REFUSED;
  if (!process_->CreateInstanceMutex())
    return orvelle::RESULT_CODE_START_REFUSED;
  if (!process_->PrepareStartup())
    return orvelle::RESULT_CODE_START_REFUSED;
  LogSystemInfo();
  BindCrashHandler();

  // From the moment a window can appear (the login window first) a
  // termination request ends the program in order; it is served while a
  // loop runs.
  WatchTerminationSignals();
  PreLogin();
  // Tells OnTerminationSignal that the login may be on screen, so that a signal during
  // CreateSecretCore closes its window instead of quitting a loop.
  at_login_ = true;
  const bool logged_in = process_->CreateSecretCore();
  at_login_ = false;
  if (!logged_in)
    return orvelle::RESULT_CODE_LOGIN_FAILED;
  ReportSystemInfo();
  PostLogin();
  PreApplicationStart();

  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->start_kessamo_application) {
    // A false answer only keeps the loop from running. PostApplicationStart, started_ and the
    // normal exit code follow all the same, so the extra parts also get their post-loop phase.
    run_message_loop_ = hooks->start_kessamo_application();
  } else {
    LOG(INFO) << "No application object in this build; running without a main window";
    run_message_loop_ = true;
  }
  PostApplicationStart();
  started_ = true;
  return orvelle::RESULT_CODE_NORMAL_EXIT;
}

void OrvelleMainPartsImpl::BindCrashHandler() {
  base::FilePath dump_dir;
  base::PathService::Get(orvelle::DIR_CRASH_DUMPS, &dump_dir);
  crash_handler::ClientOptions options;
  options.dump_dir = dump_dir.value();
  options.program_version = OrvelleContext::Current()->GetExecutableVersionASCII();
  options.log_path = orvelle::GetUserDataDirForLogging().Append("orvelle_debug.log").value();
  // The handler is given the path of the running program itself.
  options.handler_program = orvelle::CurrentProgramPath();
  options.full_memory = command_line_.HasSwitch("enable-full-minidump");
  crash_server_binding_ = std::make_unique<CrashServerBinding>(options, kCrashServerWaitMs);
}

void OrvelleMainPartsImpl::LogSystemInfo() {
  const orvelle::SystemInfo info = orvelle::ReadSystemInfo();
  LOG(INFO) << orvelle::SystemInfoLogText(info, OrvelleContext::Current()->GetExecutableVersionASCII(),
                                          orvelle::CurrentProgramPath());
}

// Must follow CreateSecretCore, which provides the service core and the user id used here.
// ReportEvent prepares the request and StartSecretRequest starts it; the callback is empty, so the
// answer is not looked at.
void OrvelleMainPartsImpl::ReportSystemInfo() {
  secret::RequestHandle request;
  process_->secret_core()->event_tracking_service()->ReportEvent(
      &request, orvelle::USAGE_EVENT_SYSTEM_INFO, process_->user_id(),
      orvelle::SystemInfoEventText(orvelle::ReadSystemInfo()), secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

void OrvelleMainPartsImpl::PreLogin() {
  TracePhase("PreLogin");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreLogin(); });
}

void OrvelleMainPartsImpl::PostLogin() {
  TracePhase("PostLogin");
  // Comes before the extra parts, so their PostLogin can count on this step being done.
  process_->InitDatabaseAndTheme();
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PostLogin(); });
}

void OrvelleMainPartsImpl::PreApplicationStart() {
  TracePhase("PreApplicationStart");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreApplicationStart(); });
}

void OrvelleMainPartsImpl::PostApplicationStart() {
  TracePhase("PostApplicationStart");
  process_->PostApplicationStart();
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PostApplicationStart(); });
}

bool OrvelleMainPartsImpl::MainMessageLoopRun(int* result_code) {
  TracePhase("MainMessageLoopRun");
  *result_code = result_code_;
  if (!run_message_loop_) {
    // After a failed login the signal sources are still installed and point at this object, so
    // they have to go here too. After a refusal the list is empty and the call does nothing.
    UnwatchTerminationSignals();
    return true;
  }
  DCHECK_EQ(base::MessageLoop::current()->type(), base::MessageLoop::TYPE_UI);
  LOG(INFO) << "Main message loop running";
  {
    auto latency_diagnostics = orvelle::UiLatencyDiagnostics::StartFromEnvironment();
    base::RunLoop().Run();
  }
  // Removed as soon as the loop ends, so that a late signal can't start closing windows again
  // while the shutdown is under way.
  UnwatchTerminationSignals();
  // A requested relogin replaces the normal exit code, both in the member and in the caller's
  // copy.
  if (process_->is_relogin_requested()) {
    result_code_ = orvelle::RESULT_CODE_RELOGIN;
    *result_code = result_code_;
  }
  return true;
}

// GLib runs the callback from the main loop, not inside the signal handler, so it may log and
// close windows. The ids are kept because each source holds a raw pointer to this object and must
// be removed before it goes.
void OrvelleMainPartsImpl::WatchTerminationSignals() {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    signal_sources_.push_back(
        g_unix_signal_add(signal_number, &OnTerminationSignal, this));
  }
}

void OrvelleMainPartsImpl::UnwatchTerminationSignals() {
  for (unsigned source : signal_sources_)
    g_source_remove(source);
  signal_sources_.clear();
}

int OrvelleMainPartsImpl::OnTerminationSignal(void* self) {
  LOG(INFO) << "Termination requested; shutting down";
  auto* parts = static_cast<OrvelleMainPartsImpl*>(self);
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  // With a main window the application object ends a running broadcast at
  // the site, closes its windows and services in order, and the loop quits
  // when it released its module reference. The login window closes as if
  // the user closed it, which ends its loop and the start.
  const bool has_application = parts->process_->has_orvelle_obs();
  // An application whose exit hook is empty falls through to close_application. With neither an
  // application nor a login, or with no hook to call, the current loop simply quits.
  if (has_application && hooks->exit_application)
    hooks->exit_application();
  else if ((has_application || parts->at_login_) && hooks->close_application)
    hooks->close_application();
  else
    base::MessageLoop::current()->QuitNow();
  // Keeps the source installed, so a second signal is served too and the stored id stays valid for
  // g_source_remove.
  return G_SOURCE_CONTINUE;
}

void OrvelleMainPartsImpl::PostMainMessageLoopRun() {
  TracePhase("PostMainMessageLoopRun");
  // After a refused start or a failed login the extra parts skip this phase, since their
  // application start phases never ran. PreShutdown and the process object's own step run in
  // either case.
  if (started_) {
    TracePhase("PostMainMessageLoopRun of the extra parts");
    ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PostMainMessageLoopRun(); });
  }
  TracePhase("PreShutdown");
  ForEachExtraPart([](OrvelleMainExtraParts* part) { part->PreShutdown(); });
  process_->PostMainMessageLoopRun();
}

void OrvelleMainPartsImpl::PostDestroyThreads() {
  TracePhase("PostDestroyThreads");
  // The process object goes only now, when the threads whose tasks might use it have stopped.
  process_.reset();
}
