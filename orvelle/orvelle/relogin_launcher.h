// Starts the program again after the user asked to log in again.
#pragma once

#include <string>

namespace orvelle {

inline constexpr char kReloginSwitch[] = "relogin";

// Starts |program| as a new process with only the switch "--relogin", none
// of the switches of this process, and does not wait for it. False when it
// could not be started.
bool LaunchRelogin(const std::string& program);

// The path of the running executable (the launcher), from /proc/self/exe.
std::string CurrentProgramPath();

}  // namespace orvelle
