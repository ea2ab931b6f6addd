// The bridge's own log, "orvelle_browser_debug.log" in its user data
// folder; off while no folder is known.
#pragma once

#include <string>

namespace velum {

void OpenVelumLog(const std::string& path);
void CloseVelumLog();
void VelumLogInfo(const std::string& text);

}  // namespace velum
