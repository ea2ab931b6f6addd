// Module paths come from dladdr on a function of this library, so they name
// the shared library this code is linked into (liborvelle.so), or the
// executable for code linked into it.
#include "base/base_paths.h"

#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "base/file_util.h"
#include "base/files/file_path.h"

namespace base {

namespace {

bool GetModulePath(FilePath* result) {
  Dl_info info;
  // dladdr returns 0 on failure. Passing this function's own address selects the module that
  // contains it.
  if (!dladdr(reinterpret_cast<void*>(&GetModulePath), &info) || !info.dli_fname) return false;
  // The loader may report a relative name, so it is made absolute.
  FilePath path = MakeAbsoluteFilePath(FilePath(info.dli_fname));
  if (path.empty()) return false;
  *result = path;
  return true;
}

bool GetExePath(FilePath* result) {
  char buffer[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return false;
  *result = FilePath(std::string(buffer, static_cast<size_t>(n)));
  return true;
}

// An absolute environment value wins; an unset, empty or relative one falls back to the home
// folder. With XDG_CACHE_HOME set to "cache" and home /home/u, the result is /home/u/.cache.
bool GetXdgDir(const char* env_name, const char* fallback_under_home, FilePath* result) {
  const char* value = getenv(env_name);
  // The XDG rules ignore relative values.
  if (value && value[0] == '/') {
    *result = FilePath(value);
    return true;
  }
  FilePath home;
  if (!GetHomeDir(&home)) return false;
  *result = home.Append(fallback_under_home);
  return true;
}

}  // namespace

// Returns false for a key it does not know, including the PATH_START and PATH_END markers, and
// when the lookup fails.
bool PathProvider(int key, FilePath* result) {
  // Folder keys derived from a file path work on this local first, so a failed lookup leaves the
  // caller's result untouched.
  FilePath path;
  switch (key) {
    case DIR_CURRENT:
      return GetCurrentDirectory(result);
    case FILE_EXE:
      return GetExePath(result);
    case DIR_EXE:
      if (!GetExePath(&path)) return false;
      *result = path.DirName();
      return true;
    case FILE_MODULE:
      return GetModulePath(result);
    case DIR_MODULE:
      if (!GetModulePath(&path)) return false;
      *result = path.DirName();
      return true;
    case DIR_TEMP:
      return GetTempDir(result);
    case DIR_HOME:
      return GetHomeDir(result);
    case DIR_LOCAL_APP_DATA:
      return GetXdgDir("XDG_DATA_HOME", ".local/share", result);
    case DIR_CACHE:
      return GetXdgDir("XDG_CACHE_HOME", ".cache", result);
    case DIR_USER_DESKTOP: {
      // GLib owns the returned string, so it must not be freed. It is null when no desktop folder
      // is configured.
      const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
      if (!desktop) return false;
      *result = FilePath(desktop);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace base
