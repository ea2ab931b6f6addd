/*
 * Forwards each getter and setter straight to the preference service and caches nothing, so the
 * service handed to the constructor must outlive the delegate.
 */
#include "orvelle/orvelle/exit_mode_delegate.h"

#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/orvelle_pref_names.h"

int PrefsExitModeDelegate::GetExitMode() {
  return prefs_->GetInteger(prefs::kProgramExitMode);
}

bool PrefsExitModeDelegate::IsExitStyleRemembered() {
  return prefs_->GetBoolean(prefs::kProgramExitStyleRemember);
}

void PrefsExitModeDelegate::SetExitMode(int mode) {
  prefs_->SetInteger(prefs::kProgramExitMode, mode);
}

void PrefsExitModeDelegate::SetExitStyleRemembered(bool remembered) {
  prefs_->SetBoolean(prefs::kProgramExitStyleRemember, remembered);
}
