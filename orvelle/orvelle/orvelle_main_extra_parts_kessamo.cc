/*
 * Adds work to the phases of a run: an installer launched in the first phase ends the process, a
 * login is followed by a first-run report, and hooks cover comment speech, the update check and
 * saving the scene collection. Each hook is tested before it is called, so a build may leave it
 * unset.
 */
#include "orvelle/orvelle/orvelle_main_extra_parts_kessamo.h"

#include <cstdlib>

#include "base/command_line.h"
#include "base/logging.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_process_impl.h"
#include "orvelle/orvelle/update/client_updater.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "orvelle/orvelle/usage_event_text.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"

void OrvelleMainExtraPartsKessamo::PreEarlyInitialization() {
  if (base::CommandLine::ForCurrentProcess()->HasSwitch("ignore-update")) {
    LOG(INFO) << "ignore-update: not looking for a downloaded installer";
    return;
  }
  orvelle::ClientUpdater& updater = orvelle::ClientUpdater::GetInstance();
  if (!updater.HasNewerInstaller())
    return;
  if (updater.LaunchInstaller()) {
    // Logged before the exit because std::exit does not return, and the later phases of this run
    // do not happen.
    LOG(INFO) << "--- Process Exit --- for the installer";
    std::exit(0);
  }
  // Without elevation there is no refusal to explain; the next start tries again.
  PLOG(WARNING) << "Failed to launch the installer; retry in next time";
}

// Waits for the login because the report carries the user id. It is made whether or not this is
// the first run; the text tells the two apart. The callback is empty, so nothing here acts on the
// outcome.
void OrvelleMainExtraPartsKessamo::PostLogin() {
  OrvelleProcessImpl* process = GetOrvelleProcessImpl();
  secret::RequestHandle request;
  process->secret_core()->event_tracking_service()->ReportEvent(
      &request, orvelle::USAGE_EVENT_FIRST_RUN, process->user_id(),
      orvelle::FirstRunEventText(process->is_first_run()), secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

void OrvelleMainExtraPartsKessamo::PreApplicationStart() {
  if (!orvelle::GetFeatures()->Enabled(orvelle::FEATURE_TTS_DANMAKU))
    return;
  LOG(INFO) << "Comment speech enabled";
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->init_danmaku_tts) {
    // Called outside the DCHECK, since a release build does not evaluate a DCHECK's condition and
    // would skip the initialisation.
    const bool initialized = hooks->init_danmaku_tts();
    DCHECK(initialized);
  }
}

void OrvelleMainExtraPartsKessamo::PostApplicationStart() {
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->start_update_check)
    hooks->start_update_check();
}

// This phase comes only after a successful start, so a start that failed saves nothing.
void OrvelleMainExtraPartsKessamo::PostMainMessageLoopRun() {
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->save_scene_collection)
    hooks->save_scene_collection();
  else
    LOG(INFO) << "No engine in this build; no scene collection to save";
}
