#include "orvelle/orvelle/ui/preview/kessamo_preview_commands.h"

#include "base/logging.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_command_owner.h"
#include "orvelle/orvelle/orvelle_process.h"

namespace {

base::Callback<void(int)>& CommandRunner() {
  static base::Callback<void(int)> runner;
  return runner;
}

}  // namespace

void ExecutePreviewCommand(int id) {
  if (!CommandRunner().is_null()) {
    CommandRunner().Run(id);
    return;
  }
  OrvelleProcess* process = GetOrvelleProcess();
  scoped_refptr<OrvelleCommandOwner> owner = process ? process->orvelle_obs() : nullptr;
  if (!owner) {
    LOG(WARNING) << "Command " << id << " dropped: no application object";
    return;
  }
  CommandParams params;
  orvelle::ExecuteCommandWithParams(owner.get(), id, &params);
}

void SetPreviewCommandRunnerForTesting(base::Callback<void(int id)> runner) {
  CommandRunner() = std::move(runner);
}
