// How views reach the process's application object and what it works with
// without holding them: a command runs when the object exists and the id is
// enabled in the current mode; the look-ups answer null outside the span of
// a login. UI thread only.
#pragma once

#include "base/callback.h"

class PrefService;
struct CommandParams;

namespace secret {
class SecretCore;
}

namespace orvelle {

// False, and nothing runs, without an application object or for a
// disabled id. |params| may be null (no data).
bool ExecuteApplicationCommand(int id, CommandParams* params = nullptr);

// Sends every application command to |runner| instead; a null callback
// restores the application object.
void SetApplicationCommandRunnerForTesting(base::Callback<void(int id, CommandParams* params)> runner);

PrefService* GetUserPrefs();
PrefService* GetGlobalPrefs();
secret::SecretCore* GetSecretCore();

}  // namespace orvelle
