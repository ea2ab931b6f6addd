// The program's place in the desktop's menus: a freedesktop desktop entry
// in the user's applications folder that starts the installed program
// (through the link "current", so it survives updates), and the program's
// icon in the user's hicolor theme. Its StartupWMClass is the class of
// every program window, so docks and task bars group the windows under it.
// Written by every install, the first one and each update.
#pragma once

#include <string>

#include "base/files/file_path.h"

namespace orvelle {

// Run with this switch, the program writes the desktop entry of its
// install and ends (exit code 0 when written).
inline constexpr char kRegisterDesktopSwitch[] = "register-desktop";

inline constexpr char kDesktopEntryName[] = "orvelle.desktop";
inline constexpr char kDesktopIconName[] = "orvelle.svg";

// The entry's Exec value for |program|: quoted, with the characters the
// desktop entry format reserves escaped; empty for a path no entry can
// start (not UTF-8, a control character, or a '%', which desktops read as
// a field code before they look the program up).
std::string DesktopExecValue(const base::FilePath& program);

// Writes |data_home|/applications/orvelle.desktop for the install under
// |install_root|, and the icon the installed version carries as
// |data_home|/icons/hicolor/scalable/apps/orvelle.svg. Each file is
// replaced whole or not at all; false (logged) when either failed.
bool WriteDesktopEntry(const base::FilePath& install_root, const base::FilePath& data_home);

// WriteDesktopEntry for this user's install; the exit code of the switch.
int RegisterDesktopEntry();

}  // namespace orvelle
