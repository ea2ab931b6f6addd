// Finds the main library for the launcher: beside the executable, or in a
// folder named by the launcher's own version (the layout an update leaves).
#pragma once

#include <string>

namespace launcher {

inline constexpr char kMainLibraryName[] = "liborvelle.so";

// Returns the path of the main library for a launcher that lives in
// |exe_dir| and carries |version|, or an empty string when neither place
// holds a readable library.
std::string LocateMainLibrary(const std::string& exe_dir, const std::string& version);

// The folder of the running executable, from /proc/self/exe.
std::string ExecutableDirectory();

}  // namespace launcher
