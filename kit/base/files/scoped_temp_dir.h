// base::ScopedTempDir: a new folder deleted with everything in it when the
// object dies (tests use it for real files).
#pragma once

#include "base/files/file_path.h"

namespace base {

class ScopedTempDir {
 public:
  ScopedTempDir() = default;
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  ~ScopedTempDir();

  // Creates a unique folder (mode 0700) in the temporary folder / in `base`.
  bool CreateUniqueTempDir();
  bool CreateUniqueTempDirUnderPath(const FilePath& base);
  // Deletes the folder now; true when it is gone.
  bool Delete();
  // Gives up ownership: the folder stays.
  FilePath Take();

  const FilePath& path() const { return path_; }
  bool IsValid() const { return !path_.empty(); }

 private:
  FilePath path_;
};

}  // namespace base
