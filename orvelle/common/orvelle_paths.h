// The program's PathService keys, answered by RegisterPathProvider().
// Folders map to XDG locations: "local application data" is
// $XDG_DATA_HOME (default ~/.local/share), user folders come from the XDG
// user dirs, and temporary folders live in a per-user folder of mode 0700
// inside the system's temporary folder.
#pragma once

#include "base/files/file_path.h"

namespace orvelle {

enum {
  PATH_START = 1000,

  DIR_APP = PATH_START,        // folder of the main library
  DIR_LOGS,                    // same as DIR_USER_DATA
  DIR_USER_DATA,               // <local app data>/orvelle/User Data (created)
  DIR_CRASH_DUMPS,             // <user data>/Crash Reports (created)
  DIR_RESOURCES,               // <app>/resources
  DIR_INSPECTOR,               // <resources>/inspector
  DIR_APP_DICTIONARIES,        // <launcher folder>/Dictionaries (created)
  DIR_USER_DOCUMENTS,          // the documents folder (created)
  DIR_USER_MUSIC,              // the music folder
  DIR_USER_PICTURES,           // the pictures folder
  DIR_USER_VIDEOS,             // the videos folder
  DIR_DEFAULT_DOWNLOADS_SAFE,  // <documents>/Downloads
  DIR_DEFAULT_DOWNLOADS,       // the downloads folder, else DIR_DEFAULT_DOWNLOADS_SAFE
  DIR_UPDATES,                 // <user temp>/OrvelleUD (created)
  FILE_MODULE,                 // the main library file
  FILE_RESOURCES_PACK,         // <module folder>/resources.pak
  DIR_APP_TEMP,                // <user temp>/Orvelle (created)

  PATH_END
};

// Answers the keys above; false for a key it does not know or a folder
// it cannot create.
bool PathProvider(int key, base::FilePath* result);
void RegisterPathProvider();

// <local app data>/orvelle, or empty when unknown. Computed without the
// path service, so logging can start before the provider exists.
base::FilePath GetLocalAppDataProductDir();
// <local app data>/orvelle/User Data, or empty.
base::FilePath GetUserDataDirForLogging();

// This user's own temporary folder, <system temp>/orvelle-<uid>: created
// with mode 0700 and refused (empty) when it exists but is not a folder of
// ours (another user's, a symbolic link, or open to others).
base::FilePath GetUserTempDir();

}  // namespace orvelle
