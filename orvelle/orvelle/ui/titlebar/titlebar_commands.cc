/*
 * Forwards commands and page addresses to a replaceable callback, or to the application object and
 * the desktop browser when none is set. The callbacks live in function-local statics shared by the
 * whole process, so a replacement stays in force until another call changes it.
 */
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"

#include "base/logging.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"

namespace {

// Null until a runner is set; setting a null callback brings back the application object.
base::Callback<void(int, CommandParams*)>& CommandRunner() {
  static base::Callback<void(int, CommandParams*)> runner;
  return runner;
}

base::Callback<void(const std::string&)>& PageOpener() {
  static base::Callback<void(const std::string&)> opener;
  return opener;
}

}  // namespace

void ExecuteTitleBarCommand(int id, CommandParams* params) {
  if (!CommandRunner().is_null()) {
    CommandRunner().Run(id, params);
    return;
  }
  if (!orvelle::ExecuteApplicationCommand(id, params))
    LOG(WARNING) << "Command " << id << " dropped: no application object or not enabled";
}

void SetTitleBarCommandRunnerForTesting(base::Callback<void(int id, CommandParams* params)> runner) {
  CommandRunner() = std::move(runner);
}

void OpenTitleBarPage(const std::string& url) {
  if (!PageOpener().is_null()) {
    PageOpener().Run(url);
    return;
  }
  orvelle::OpenUrlInBrowser(url);
}

void SetTitleBarPageOpenerForTesting(base::Callback<void(const std::string& url)> opener) {
  PageOpener() = std::move(opener);
}
