// The install step of an update package, run without root by a process of
// its own so that it can wait for the program to end: it checks the
// package's digest and its files, unpacks it into a new version folder
// beside the current one, makes it current by renaming a link, records the
// installed version, leaves the updated-run mark and, once the old program
// has ended, starts the new one. A failure before the switch leaves the
// old version as it was.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/files/file_path.h"

namespace base {
class CommandLine;
}

namespace orvelle {

inline constexpr char kHotUpdateSwitch[] = "hot-update";

// Starts |program| (the launcher) as the install step for |package|, whose
// expected digest is |md5|, to take over when |waited_pid| has ended. False
// when the process could not be started.
bool LaunchHotUpdate(const std::string& program, const base::FilePath& package, const std::string& md5,
                     pid_t waited_pid);

// The install step, for a process started by LaunchHotUpdate; its exit code.
int RunHotUpdate(const base::CommandLine& command_line);

// Unpacks |package| into the install under |install_root| and makes it the
// current version; the version installed, or empty after a failure (which
// leaves the install as it was).
std::string InstallPackage(const base::FilePath& package, const std::string& md5,
                           const base::FilePath& install_root);

}  // namespace orvelle
