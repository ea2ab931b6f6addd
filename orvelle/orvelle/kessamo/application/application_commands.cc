/*
 * Passes commands and look-ups from views to the current process object. Each function fetches
 * that object anew and answers null or false when a link in the chain is absent, so callers keep
 * no pointer of their own. A test runner, when set, takes the commands before the process is
 * looked at.
 */
#include "orvelle/orvelle/kessamo/application/application_commands.h"

#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_command_owner.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"

namespace orvelle {

namespace {

base::Callback<void(int, CommandParams*)>& TestRunner() {
  static base::Callback<void(int, CommandParams*)> runner;
  return runner;
}

}  // namespace

bool ExecuteApplicationCommand(int id, CommandParams* params) {
  // Stands in for null params, so the runner and the command handlers get an object either way.
  CommandParams empty;
  if (!params)
    params = &empty;
  if (!TestRunner().is_null()) {
    TestRunner().Run(id, params);
    return true;
  }
  OrvelleProcess* process = GetOrvelleProcess();
  // The reference held here keeps the application object alive until the command returns.
  scoped_refptr<OrvelleCommandOwner> obs = process ? process->orvelle_obs() : nullptr;
  if (!obs)
    return false;
  return ExecuteCommandWithParams(obs.get(), id, params);
}

void SetApplicationCommandRunnerForTesting(base::Callback<void(int id, CommandParams* params)> runner) {
  TestRunner() = runner;
}

PrefService* GetUserPrefs() {
  OrvelleProcess* process = GetOrvelleProcess();
  Profile* profile = process ? process->profile() : nullptr;
  return profile ? profile->GetPrefs() : nullptr;
}

PrefService* GetGlobalPrefs() {
  OrvelleProcess* process = GetOrvelleProcess();
  Profile* profile = process ? process->global_profile() : nullptr;
  return profile ? profile->GetPrefs() : nullptr;
}

secret::SecretCore* GetSecretCore() {
  OrvelleProcess* process = GetOrvelleProcess();
  return process ? process->secret_core() : nullptr;
}

}  // namespace orvelle
