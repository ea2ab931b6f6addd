// The first start after an update: the install step leaves a mark file,
// the process object looks for it while preparing start-up and, once the
// application has started, runs the one-time fix-ups and removes the mark.
#pragma once

#include "base/files/file_path.h"

class PrefService;

namespace orvelle {

// The lock held for the life of the first run after an update; others
// learn of such a run by probing it (orvelle_upgrade_obs_source_data).
inline constexpr char kUpgradeSourceDataLockName[] = "orvelle_upgrade_obs_source_data.lock";

// <user data>/Global/Updated Run; empty when the user data folder is unknown.
base::FilePath GetUpdatedRunMarkPath();
bool IsUpdatedRun();
void RemoveUpdatedRunMark();

// Posts the fix-ups of the first run after an update, in order, on the UI
// thread, against the user profile's |prefs|; returns at once.
void RunUpdatedRunTasks(PrefService* prefs);

// Whether a first run after an update holds its lock now.
bool IsUpgradeSourceDataMarked();

}  // namespace orvelle
