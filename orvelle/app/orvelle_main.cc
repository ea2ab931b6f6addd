// The main library's one export: the launcher calls OrvelleMain, which runs
// the whole program and answers its exit code.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/bind.h"
#include "base/command_line.h"
#include "base/logging.h"
#include "base/memory/heap_trimmer.h"
#include "crash_handler/launch_and_coordination.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_logging.h"
#include "orvelle/common/program_language.h"
#include "orvelle/orvelle/kessamo/application/orvelle_command_handler_kessamo.h"
#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"
#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_hooks.h"
#include "orvelle/orvelle/kessamo/obs/startup_ready.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_main_runner.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/relogin_launcher.h"
#include "orvelle/orvelle/result_codes.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"
#include "orvelle/orvelle/themes/theme_service.h"
#include "orvelle/orvelle/update/hot_update.h"
#include "orvelle/orvelle/update/desktop_entry.h"
#include "orvelle/orvelle/ui/controls/program_resources.h"
#include "orvelle/orvelle/ui/kessamo/controls/process_image_downloads.h"
#include "orvelle/orvelle/ui/kessamo/message_box/desktop_open_failed_box.h"
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_theme_service.h"
#include "orvelle/orvelle/ui/login/login_window_modal.h"
#include "orvelle/orvelle/ui/views/orvelle_views_delegate.h"

namespace {

constexpr char kDebugConsoleSwitch[] = "debug-console";
constexpr char kUploadModeSwitch[] = "upload-mode";
// How often the heap's free pages go back to the system: soon enough after
// a burst of comments or the end of a live.
constexpr std::chrono::seconds kHeapTrimPeriod(20);

// Sanitizer builds go through every library's teardown: their leak and race
// reports run at the process's exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kEndProcessAtOnce = false;
#else
constexpr bool kEndProcessAtOnce = true;
#endif

// The process's arguments, as the kernel has them: OrvelleMain takes none.
std::vector<std::string> ProcessArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t end = all.find('\0'); end != std::string::npos; end = all.find('\0', start)) {
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

void InitCommandLine() {
  std::vector<std::string> arguments = ProcessArguments();
  std::vector<const char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  base::CommandLine::Init(static_cast<int>(argv.size()), argv.data());
}

// An allocation that cannot be served ends the process; nothing that
// allocates may run here.
void OnOutOfMemory() {
  static const char kMessage[] = "Out of memory\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
  (void)ignored;
  _exit(1);
}

// Wires the areas this build holds into the main parts' hooks.
void InstallMainHooks() {
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  hooks->load_resources = &orvelle::LoadProgramResources;
  hooks->global_pref_registrations.push_back(&ThemeService::RegisterProfilePrefs);
  hooks->user_pref_registrations.push_back(&ThemeService::RegisterProfilePrefs);
  hooks->user_pref_registrations.push_back(&KessamoThemeService::RegisterProfilePrefs);
  orvelle::InstallOBSProxyHooks(
      hooks, kEndProcessAtOnce ? orvelle::EngineEnd::kWithTheProcess : orvelle::EngineEnd::kShutDown);
  hooks->show_login_window_modal = [] {
    int result = 0;
    orvelle::ShowLoginWindowModal(GetOrvelleProcess()->secret_core(), &result);
    return result;
  };
  hooks->create_views_delegate = &OrvelleViewsDelegate::InstallIfNone;
  orvelle::SetDesktopOpenFailedHandler(&ShowDesktopOpenFailedBox);
  InstallProcessImageDownloads();
  hooks->user_pref_registrations.push_back(&OrvelleOBS::RegisterProfilePrefs);
  hooks->start_kessamo_application = &StartKessamoApplication;
  hooks->close_application = &CloseKessamoApplication;
  hooks->exit_application = &ExitApplication;
  hooks->start_update_check = &StartKessamoUpdateCheck;
  hooks->init_danmaku_tts = &orvelle::InitializeTTSEngine;
  // Linking the bridge links WebKit: it waits until the first picture is
  // up. A page opened before that loads it on demand.
  hooks->load_browser_bridge = [] {
    orvelle::RunWhenStartupReady(
        base::Bind([](const orvelle::StartupReadyTime&) { VelumWrapper::GetInstance()->LoadVelumCore(); }));
  };
  hooks->shutdown_browser_bridge = [] { VelumWrapper::GetInstance()->Shutdown(); };
}

void LaunchCrashHandler() {
  // Another instance already set one up for this user: it serves us too.
  if (!crash_handler::CreateReadyEvent())
    return;
  if (crash_handler::LaunchCrashHandlerProcess(orvelle::CurrentProgramPath()) < 0)
    PLOG(WARNING) << "Failed to launch the crash handler";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int OrvelleMain() {
  // Before any thread starts: the toolkit's texts in every window, from the
  // first, speak the program's language.
  orvelle::SetProgramLanguage();
  std::set_new_handler(&OnOutOfMemory);
  InitCommandLine();
  const base::CommandLine& command_line = *base::CommandLine::ForCurrentProcess();
  orvelle::InitLogging(command_line.HasSwitch(kDebugConsoleSwitch));
  const base::HeapTrimmer heap_trimmer(kHeapTrimPeriod);
  OrvelleContext::Current()->Init();
  if (command_line.HasSwitch(orvelle::kHotUpdateSwitch))
    return orvelle::RunHotUpdate(command_line);
  if (command_line.HasSwitch(orvelle::kRegisterDesktopSwitch))
    return orvelle::RegisterDesktopEntry();
  if (command_line.HasSwitch(kUploadModeSwitch))
    OrvelleContext::Current()->SetApplicationMode(ApplicationMode::OrvelleUGC);
  LOG(INFO) << "--- Application Startup ---";
  LaunchCrashHandler();
  InstallMainHooks();

  std::unique_ptr<OrvelleMainRunner> runner = OrvelleMainRunner::Create();
  int exit_code = runner->Initialize(command_line);
  if (exit_code >= orvelle::RESULT_CODE_START_REFUSED)
    return exit_code;

  exit_code = runner->Run();
  runner->Shutdown();
  LOG(INFO) << "--- Application Exit ---" << "\nExit result code: " << exit_code;
  if (exit_code == orvelle::RESULT_CODE_RELOGIN && !orvelle::LaunchRelogin(orvelle::CurrentProgramPath()))
    PLOG(ERROR) << "Failed to restart for the new login";
  runner.reset();
  VLOG(1) << "Main runner released";
  if (kEndProcessAtOnce) {
    // Everything of ours is stopped, saved and closed. What an exit would
    // still do is free memory and run the libraries' exit work while the
    // engine's threads run on: the kernel ends both at once.
    std::fflush(nullptr);
    _exit(exit_code);
  }
  return exit_code;
}
