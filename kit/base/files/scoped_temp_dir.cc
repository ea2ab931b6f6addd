/*
 * Owns at most one temporary folder, marked by a non-empty path_, and deletes it with its contents
 * on destruction unless Take() gave it away.
 */
#include "base/files/scoped_temp_dir.h"

#include "base/file_util.h"

namespace base {

ScopedTempDir::~ScopedTempDir() {
  if (!path_.empty()) Delete();
}

bool ScopedTempDir::CreateUniqueTempDir() {
  if (!path_.empty()) return false;
  return CreateNewTempDirectory("scoped_dir", &path_);
}

bool ScopedTempDir::CreateUniqueTempDirUnderPath(const FilePath& base) {
  if (!path_.empty() || !CreateDirectory(base)) return false;
  return CreateTemporaryDirInDir(base, "scoped_dir", &path_);
}

bool ScopedTempDir::Delete() {
  if (path_.empty()) return false;
  bool ok = DeleteFile(path_, true);
  // After a failure the path is kept, so deletion can be tried again.
  if (ok) path_.clear();
  return ok;
}

FilePath ScopedTempDir::Take() {
  FilePath result = path_;
  path_.clear();
  return result;
}

}  // namespace base
