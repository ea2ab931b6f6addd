/*
 * Carries the engine through three phases of the program's life. PreApplicationStart prepares the
 * process (capture marker, working folder), starts the engine and binds the output controller to
 * it; PostApplicationStart loads the last scene collection into the running engine;
 * PostMainMessageLoopRun unbinds the controller. The core proxy is fetched from OBSProxyService in
 * each phase, so the service must be bound before the first and destroyed after the last. An
 * engine that cannot start ends the process, while a missing output service only leaves live
 * streaming and recording off.
 */
#include "orvelle/orvelle/kessamo/obs/obs_proxy_main_extra_parts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/critical_message_box.h"
#include "orvelle/orvelle/kessamo/obs/live_room_client.h"
#include "orvelle/orvelle/kessamo/obs/log_file_reveal.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/startup_ready_report.h"
#include "orvelle/orvelle/kessamo/volume/microphone_effect_preferences.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/user_runtime_dir.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

constexpr int kTextEngineFailedTitle = IDS_ENGINE_FAILED_TITLE;
constexpr int kTextEngineFailed = IDS_ENGINE_FAILED;
constexpr int kTextVideoHardwareNotSupported = IDS_VIDEO_HARDWARE_NOT_SUPPORTED;

constexpr char kWindowCapturePerformanceMarker[] = "orvelle_window_capture_disable_performance_mode";

// A shared lock on a file of the runtime folder stands for the named
// object: the window-capture plug-in only looks whether someone holds it.
// Held for the rest of the process; a new one replaces the old.
int g_window_capture_marker_fd = -1;

// Failing at any step just leaves the marker unheld, and start-up goes on. The lock lives as long
// as the descriptor stays open, so the descriptor is kept in the global and not closed on success.
void HoldWindowCapturePerformanceMarker() {
  const std::string runtime_dir = orvelle::GetUserRuntimeDir();
  if (runtime_dir.empty())
    return;
  const std::string path = runtime_dir + "/" + kWindowCapturePerformanceMarker;
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
  // O_CLOEXEC keeps child programs from inheriting the descriptor and holding the lock after this
  // process has ended.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return;
  // A shared lock lets several processes hold the marker at the same time. With LOCK_NB an
  // exclusive holder makes this fail at once instead of blocking start-up.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  // The new lock is already held here, so replacing the old one leaves no moment in which the
  // marker looks free.
  if (g_window_capture_marker_fd >= 0)
    close(g_window_capture_marker_fd);
  g_window_capture_marker_fd = fd;
}

// Gives an empty string while no resource bundle is loaded, so error paths can call it at any
// point of start-up.
std::string ResourceText(int id) {
  if (!ui::ResourceBundle::HasSharedInstance())
    return std::string();
  return base::UTF16ToUTF8(ui::ResourceBundle::GetSharedInstance().GetLocalizedString(id));
}

std::u16string ResourceText16(int id) {
  return base::UTF8ToUTF16(ResourceText(id));
}

// The callbacks keep |core_proxy| and the profile's preferences as plain pointers, so both must
// outlive the controller's use of these bindings.
orvelle::OutputControllerBindings MakeOutputControllerBindings(obs_proxy::CoreProxy* core_proxy) {
  OrvelleProcess* process = GetOrvelleProcess();
  PrefService* user_prefs = process->profile()->GetPrefs();
  orvelle::OutputControllerBindings bindings;
  bindings.output_service = core_proxy->GetOBSOutputService();
  bindings.colive_output_service = core_proxy->GetColiveOutputService();
  bindings.reset_video = base::Bind([](obs_proxy::CoreProxy* core) { return core->ResetVideo(); }, core_proxy);
  bindings.live_room = orvelle::CreateSecretLiveRoomClient(process->secret_core());
  // Reads the preference on each run of the callback, so a changed setting counts without binding
  // again.
  bindings.recording_sync =
      base::Bind([](PrefService* prefs) { return prefs->GetBoolean("core.output.recording_sync"); }, user_prefs);
  bindings.text = base::Bind(&ResourceText16);
  return bindings;
}

}  // namespace

// static
bool OBSProxyMainExtraParts::StartEngine(obs_proxy::CoreProxy* core_proxy) {
  // Only these two exceptions become a false result; any other one leaves this function and
  // reaches the caller.
  try {
    core_proxy->StartOBS();
    return true;
  } catch (const obs_proxy::VideoHardwareNotSupported&) {
    orvelle::ShowWarningMessageBox(ResourceText(kTextVideoHardwareNotSupported), ResourceText(kTextEngineFailedTitle));
    LOG(ERROR) << "Failed to initialize obs core: Hardware not supported!";
  } catch (const obs_proxy::CoreInitError& error) {
    orvelle::ShowWarningMessageBox(ResourceText(kTextEngineFailed), ResourceText(kTextEngineFailedTitle));
    // The log is shown only for this general failure; for unsupported hardware the message already
    // names the cause.
    orvelle::RevealDebugLog();
    LOG(ERROR) << "Failed to initialize obs core: " << error.what();
  }
  return false;
}

// static
void OBSProxyMainExtraParts::LoadLastSceneCollection(obs_proxy::CoreProxy* core_proxy, PrefService* user_prefs) {
  const std::string name = user_prefs->GetString("core.last_scene_collection_name");
  // With the folder "/home/u/p" and the name "gone.json" this gives "/home/u/p/gone.json". A
  // failed load is not reported to the user: the default collection takes its place and is saved
  // at once.
  const std::string path = OBSProxyService::GetInstance()->GetProfileDirectory() + "/" + name;
  if (!core_proxy->LoadSceneCollection(path)) {
    core_proxy->CreateDefaultSceneCollection();
    core_proxy->GetSceneCollection()->Save();
  }
  // The effects are filters on the collection's microphone device, so they go on after either
  // branch above has put a collection in place.
  orvelle::ApplyStoredMicrophoneEffects(user_prefs);
  // Attaching the collection binds its scenes, creates the main preview's
  // display and tells the UI proxy's observers that it is ready.
  if (obs_proxy_ui::UIProxy::GetInstance())
    obs_proxy_ui::UIProxyImpl::GetInstance()->OnSceneCollectionLoaded();
  else
    obs_proxy::BindScenesToUIProxy();
}

void OBSProxyMainExtraParts::PreApplicationStart() {
  OrvelleProcess* process = GetOrvelleProcess();
  // The test is inverted on purpose: the marker's name says "disable", so it is held when the user
  // has turned the optimization off.
  if (!process->global_profile()->GetPrefs()->GetBoolean(prefs::kWindowCaptureOptimizeForPerformance))
    HoldWindowCapturePerformanceMarker();

  base::FilePath app_dir;
  // Relative paths resolve against the application folder from here on, which is why this comes
  // before the engine starts. A failure is only logged.
  if (base::PathService::Get(orvelle::DIR_APP, &app_dir) && !app_dir.empty() && chdir(app_dir.value().c_str()) != 0)
    PLOG(WARNING) << "Cannot change to " << app_dir.value();

  obs_proxy::CoreProxy* core_proxy = OBSProxyService::GetInstance()->GetCoreProxy();
  // StartEngine has already told the user why. std::exit does not unwind the stack, so the main
  // parts' later phases do not run.
  if (!StartEngine(core_proxy))
    std::exit(1);

  if (!core_proxy->GetOBSOutputService()) {
    LOG(ERROR) << "The engine has no output service; going live and recording are off";
    return;
  }
  orvelle::OutputController::GetInstance()->Initialize(MakeOutputControllerBindings(core_proxy));
}

void OBSProxyMainExtraParts::PostApplicationStart() {
  orvelle::WatchStartupReadyFromEnvironment();
  LoadLastSceneCollection(OBSProxyService::GetInstance()->GetCoreProxy(),
                          GetOrvelleProcess()->profile()->GetPrefs());
}

void OBSProxyMainExtraParts::PostMainMessageLoopRun() {
  // Asks the same question as PreApplicationStart, so that Uninitialize runs only for a controller
  // that was initialized there.
  if (OBSProxyService::GetInstance()->GetCoreProxy()->GetOBSOutputService())
    orvelle::OutputController::GetInstance()->Uninitialize();
}
