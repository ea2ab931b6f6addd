/*
 * Reports a running installer when its lock file in the user's runtime folder is held exclusively;
 * without a runtime folder nothing can be checked and the answer is false.
 */
#include "orvelle/orvelle/installation_rejecter.h"

#include "base/logging.h"
#include "orvelle/orvelle/instance_lock.h"
#include "orvelle/orvelle/user_runtime_dir.h"

namespace orvelle {

namespace {

constexpr char kInstallerLockName[] = "{915299E6-E1EF-4328-B0C3-0A58D8F54AC7}.lock";

}  // namespace

bool CheckInstallationRejecter() {
  const std::string runtime_dir = GetUserRuntimeDir();
  if (runtime_dir.empty() || !InstanceLock::IsHeldExclusively(runtime_dir + "/" + kInstallerLockName))
    return false;
  LOG(WARNING) << "Installer is running!";
  return true;
}

}  // namespace orvelle
