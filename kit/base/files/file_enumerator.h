// base::FileEnumerator: walks the entries of a folder (and optionally its
// subfolders), in the order the file system returns them, without "." and
// "..". A pattern ("*.dmp") is matched against entry names with fnmatch.
//
//   base::FileEnumerator dumps(dir, false, base::FileEnumerator::FILES, "*.dmp");
//   for (base::FilePath p = dumps.Next(); !p.empty(); p = dumps.Next()) ...
//
// Blocks on the disk: use it off the UI thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/time/time.h"

namespace base {

class FileEnumerator {
 public:
  class FileInfo {
   public:
    bool IsDirectory() const { return S_ISDIR(stat_.st_mode); }
    // The name within its folder.
    FilePath GetName() const { return filename_; }
    int64_t GetSize() const { return stat_.st_size; }
    Time GetLastModifiedTime() const;

   private:
    friend class FileEnumerator;
    FilePath filename_;
    struct stat stat_ = {};
  };

  enum FileType {
    FILES = 1 << 0,
    DIRECTORIES = 1 << 1,
  };

  FileEnumerator(const FilePath& root_path, bool recursive, int file_type);
  FileEnumerator(const FilePath& root_path, bool recursive, int file_type, const std::string& pattern);
  FileEnumerator(const FileEnumerator&) = delete;
  FileEnumerator& operator=(const FileEnumerator&) = delete;
  ~FileEnumerator();

  // The next matching path, or an empty path at the end.
  FilePath Next();
  // About the entry Next() returned last.
  FileInfo GetInfo() const { return current_; }

 private:
  bool ReadDirectory(const FilePath& dir);

  FilePath root_path_;
  bool recursive_;
  int file_type_;
  std::string pattern_;
  std::vector<FilePath> pending_dirs_;
  FilePath current_dir_;
  std::vector<FileInfo> entries_;
  size_t index_ = 0;
  FileInfo current_;
};

}  // namespace base
