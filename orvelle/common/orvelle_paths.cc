/*
 * Turns path keys into locations under the XDG folders, the launcher's folder or the main
 * library's folder. Once registered, PathProvider asks ComputePath for the path and then creates
 * the folder for the keys that CreatedWhenMissing names. The logging helpers reach the user data
 * folder by calling base's provider function directly, and GetUserTempDir makes and checks the
 * private folder that holds the update and temporary folders.
 */
#include "orvelle/common/orvelle_paths.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/base_paths.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "orvelle/common/orvelle_context.h"

namespace orvelle {

namespace {

const char kProductDir[] = "orvelle";
const char kUserDataDir[] = "User Data";

// An XDG user folder, or <home>/<fallback> when the user dirs do not name it.
bool GetUserSpecialDir(GUserDirectory directory, const char* fallback, base::FilePath* result) {
  // GLib owns the returned string, so it is copied into the FilePath and not freed.
  if (const char* path = g_get_user_special_dir(directory)) {
    *result = base::FilePath(path);
    return true;
  }
  base::FilePath home;
  if (!base::GetHomeDir(&home)) return false;
  *result = home.Append(fallback);
  return true;
}

bool GetUserDataDir(base::FilePath* result) {
  base::FilePath local_app_data;
  // This goes through the path service, unlike GetLocalAppDataProductDir; a change to one route
  // must be matched in the other.
  if (!base::PathService::Get(base::DIR_LOCAL_APP_DATA, &local_app_data)) {
    DCHECK(false) << "No local application data folder";
    return false;
  }
  *result = local_app_data.Append(kProductDir).Append(kUserDataDir);
  return true;
}

bool GetModuleDir(base::FilePath* result) { return base::PathService::Get(base::DIR_MODULE, result); }

// Whether the key's folder is created when missing.
bool CreatedWhenMissing(int key) {
  // Keys not named here, such as the music folder, are answered even when nothing exists at the
  // path, so their callers must cope with a missing folder.
  switch (key) {
    case DIR_LOGS:
    case DIR_USER_DATA:
    case DIR_CRASH_DUMPS:
    case DIR_APP_DICTIONARIES:
    case DIR_USER_DOCUMENTS:
    case DIR_UPDATES:
    case DIR_APP_TEMP:
      return true;
    default:
      return false;
  }
}

// Leaves creating the final folder to PathProvider; only the temporary keys touch the disk here,
// through GetUserTempDir. The result is meaningful only when this returns true.
bool ComputePath(int key, base::FilePath* result) {
  base::FilePath path;
  switch (key) {
    case DIR_APP:
      return GetModuleDir(result);
    case DIR_LOGS:
    case DIR_USER_DATA:
      return GetUserDataDir(result);
    case DIR_CRASH_DUMPS:
      if (!GetUserDataDir(&path)) return false;
      *result = path.Append("Crash Reports");
      return true;
    case DIR_RESOURCES:
      if (!GetModuleDir(&path)) return false;
      *result = path.Append("resources");
      return true;
    case DIR_INSPECTOR:
      if (!GetModuleDir(&path)) return false;
      *result = path.Append("resources").Append("inspector");
      return true;
    case DIR_APP_DICTIONARIES:
      // This is the launcher's folder, which differs from the library's folder when the library
      // lies in a version folder.
      if (!base::PathService::Get(base::DIR_EXE, &path)) return false;
      *result = path.Append("Dictionaries");
      return true;
    case DIR_USER_DOCUMENTS:
      return GetUserSpecialDir(G_USER_DIRECTORY_DOCUMENTS, "Documents", result);
    case DIR_USER_MUSIC:
      return GetUserSpecialDir(G_USER_DIRECTORY_MUSIC, "Music", result);
    case DIR_USER_PICTURES:
      return GetUserSpecialDir(G_USER_DIRECTORY_PICTURES, "Pictures", result);
    case DIR_USER_VIDEOS:
      return GetUserSpecialDir(G_USER_DIRECTORY_VIDEOS, "Videos", result);
    case DIR_DEFAULT_DOWNLOADS_SAFE:
      if (!GetUserSpecialDir(G_USER_DIRECTORY_DOCUMENTS, "Documents", &path)) return false;
      *result = path.Append("Downloads");
      return true;
    case DIR_DEFAULT_DOWNLOADS:
      if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
        *result = base::FilePath(downloads);
        return true;
      }
      // Recurses one level at most, since the fallback key does not lead back here. With no user
      // dirs configured and a home of /home/u, the answer is /home/u/Documents/Downloads.
      return ComputePath(DIR_DEFAULT_DOWNLOADS_SAFE, result);
    case DIR_UPDATES:
    case DIR_APP_TEMP:
      path = GetUserTempDir();
      // A refused private folder makes the key fail rather than fall back to the shared temporary
      // folder.
      if (path.empty()) return false;
      *result = path.Append(key == DIR_UPDATES ? "OrvelleUD" : "Orvelle");
      return true;
    case FILE_MODULE:
      return base::PathService::Get(base::FILE_MODULE, result);
    case FILE_RESOURCES_PACK:
      if (!GetModuleDir(&path)) return false;
      *result = path.Append("resources.pak");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PathProvider(int key, base::FilePath* result) {
  base::FilePath path;
  // Working on a local path keeps the caller's result unchanged on failure.
  if (!ComputePath(key, &path)) return false;
  if (CreatedWhenMissing(key) && !base::DirectoryExists(path) && !base::CreateDirectory(path)) {
    PLOG(WARNING) << "Cannot create " << path.value();
    return false;
  }
  *result = path;
  return true;
}

// The two bounds tell the path service which keys belong to this provider, so new keys must go
// between them.
void RegisterPathProvider() { base::PathService::RegisterProvider(&PathProvider, PATH_START, PATH_END); }

base::FilePath GetLocalAppDataProductDir() {
  base::FilePath local_app_data;
  if (!base::PathProvider(base::DIR_LOCAL_APP_DATA, &local_app_data)) return base::FilePath();
  return local_app_data.Append(kProductDir);
}

base::FilePath GetUserDataDirForLogging() {
  base::FilePath product_dir = GetLocalAppDataProductDir();
  return product_dir.empty() ? product_dir : product_dir.Append(kUserDataDir);
}

base::FilePath GetUserTempDir() {
  base::FilePath system_temp;
  if (!base::GetTempDir(&system_temp)) return base::FilePath();
  // The user id keeps users of one shared temporary folder apart: id 1000 gives "orvelle-1000".
  base::FilePath dir = system_temp.Append("orvelle-" + std::to_string(getuid()));
  // EEXIST is let through because the folder normally remains from an earlier call; the checks
  // below then decide whether it may be used.
  if (mkdir(dir.value().c_str(), 0700) != 0 && errno != EEXIST) return base::FilePath();
  // The shared temporary folder is writable by everyone: trust the folder
  // only when it is really ours.
  struct stat st;
  // lstat does not follow links, so a symbolic link fails S_ISDIR whatever it points to. The mask
  // 077 covers the group and other bits: 0700 & 077 is 0 and passes, while 0750 & 077 is 050 and
  // is refused.
  if (lstat(dir.value().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    LOG(ERROR) << "Refusing the temporary folder " << dir.value() << ": not a private folder of this user";
    return base::FilePath();
  }
  return dir;
}

}  // namespace orvelle
