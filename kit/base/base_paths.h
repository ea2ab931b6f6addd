// The kit's own PathService keys. Program keys start at 1000.
#pragma once

namespace base {

enum BasePathKey {
  PATH_START = 0,

  DIR_CURRENT,         // the current working folder
  DIR_EXE,             // the folder of the executable
  DIR_MODULE,          // the folder of the library (or executable) holding this code
  DIR_TEMP,            // $TMPDIR, else /tmp
  DIR_HOME,            // $HOME
  FILE_EXE,            // the executable (/proc/self/exe)
  FILE_MODULE,         // the library (or executable) holding this code
  DIR_LOCAL_APP_DATA,  // $XDG_DATA_HOME, else ~/.local/share
  DIR_CACHE,           // $XDG_CACHE_HOME, else ~/.cache
  DIR_USER_DESKTOP,    // the XDG desktop folder

  PATH_END
};

// The provider of the keys above (registered by PathService itself).
bool PathProvider(int key, class FilePath* result);

}  // namespace base
