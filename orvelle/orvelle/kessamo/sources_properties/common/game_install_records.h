// What a Linux machine records about its installed games, read into the
// install table the launch lookups ask (game_install_table.h):
// - the game platform's own library records: every library folder its
//   "libraryfolders.vdf" names, and in each the app manifests
//   "appmanifest_<id>.acf", each giving the app's "installdir";
// - desktop entries that start an app of the platform by its address
//   ("steam://rungameid/<id>"), as the platform writes for each game it
//   installs.
// Either makes the app's key "...\Uninstall\Steam App <id>" with its
// "InstallLocation", in both views of the machine hive, as the platform's
// Windows installer would. Keys the table file already holds stay as they
// are. Read at each lookup, so a game installed while we run is found.
#pragma once

#include <string>
#include <vector>

#include "base/files/file_path.h"

class GameInstallTable;

struct GameInstallPlaces {
  // The platform's data folders, each holding "steamapps".
  std::vector<base::FilePath> platform_roots;
  // Folders of desktop entries ("applications" of each XDG data folder).
  std::vector<base::FilePath> desktop_entry_folders;

  // The current user's: ~/.steam/steam, $XDG_DATA_HOME/Steam and the
  // sandboxed install's data folder; $XDG_DATA_HOME and $XDG_DATA_DIRS.
  static GameInstallPlaces ForCurrentUser();
};

// The string pairs of a platform record ("key" "value", nested in braces),
// each with the path of keys that leads to it; malformed text gives what
// was read up to the fault.
struct VdfEntry {
  std::vector<std::string> parents;
  std::string key;
  std::string value;
};
std::vector<VdfEntry> ParseVdf(const std::string& text);

// The table in |table_file| (missing or unreadable: empty) with the records
// found in |places| added.
GameInstallTable CollectGameInstalls(const base::FilePath& table_file, const GameInstallPlaces& places);
