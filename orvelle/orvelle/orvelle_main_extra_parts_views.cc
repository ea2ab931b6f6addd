/*
 * Creates the views delegate if its hook is set and, once the application started, registers the
 * stored global hotkeys; failed registrations are only logged.
 */
#include "orvelle/orvelle/orvelle_main_extra_parts_views.h"

#include "base/logging.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"

void OrvelleMainExtraPartsViews::ToolkitInitialized() {
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->create_views_delegate)
    hooks->create_views_delegate();
}

void OrvelleMainExtraPartsViews::PostApplicationStart() {
  if (!orvelle::RegisterHotkeysFromPrefs())
    LOG(WARNING) << "Some global hotkeys could not be registered";
}
