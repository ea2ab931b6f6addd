// The installer holds a per-user lock while it runs; the program refuses
// to start meanwhile.
#pragma once

namespace orvelle {

// True, after a warning, when the installer is running.
bool CheckInstallationRejecter();

}  // namespace orvelle
