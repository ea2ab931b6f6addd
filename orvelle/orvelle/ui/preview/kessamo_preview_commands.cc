/*
 * Sends a command id to the replaceable runner if one is set, and otherwise to the application
 * object; a set runner takes every id, so neither the application object nor the warning is then
 * reached.
 */
#include "orvelle/orvelle/ui/preview/kessamo_preview_commands.h"

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"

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
  if (!orvelle::ExecuteApplicationCommand(id))
    LOG(WARNING) << "Command " << id << " dropped: no application object or not enabled";
}

void SetPreviewCommandRunnerForTesting(base::Callback<void(int id)> runner) {
  CommandRunner() = std::move(runner);
}
