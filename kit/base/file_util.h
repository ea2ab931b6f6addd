// Whole-file and folder operations. Every function blocks on the disk: call
// them on the FILE thread or a worker pool, never on the UI thread.
// Functions returning bool report success; errno tells more on failure.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "base/files/file_path.h"
#include "base/time/time.h"

namespace base {

bool PathExists(const FilePath& path);
bool DirectoryExists(const FilePath& path);
bool PathIsWritable(const FilePath& path);

// Creates the folder and every missing parent (mode 0700 unless given).
// True when the folder exists afterwards.
bool CreateDirectory(const FilePath& full_path);
bool CreateDirectoryWithMode(const FilePath& full_path, mode_t mode);
// Deletes a file or an empty folder; with `recursive` a whole tree
// (symbolic links are removed, never followed). A missing path is success.
bool DeleteFile(const FilePath& path, bool recursive);
// rename(2), or copy and delete across file systems.
bool Move(const FilePath& from_path, const FilePath& to_path);
bool CopyFile(const FilePath& from_path, const FilePath& to_path);

// Reads the whole file; false when it cannot be read (`contents` then holds
// what was read). With max_size, fails past that many bytes.
bool ReadFileToString(const FilePath& path, std::string* contents);
bool ReadFileToString(const FilePath& path, std::string* contents, size_t max_size);
// Reads up to `size` bytes; returns the count read or -1.
int ReadFile(const FilePath& path, char* data, int size);
// Creates or truncates the file (mode 0600) and writes the data; returns
// the count written or -1. Not atomic: see WriteFileAtomically.
int WriteFile(const FilePath& path, const char* data, int size);
bool WriteFile(const FilePath& path, const std::string& data);
bool AppendToFile(const FilePath& path, const char* data, int size);

// Replaces the file's contents so that a reader sees either the old or the
// new file, even across a crash or power loss: writes a temporary file in
// the same folder, fsyncs it, renames it over the target and fsyncs the
// folder. The file gets `mode` (0600 by default).
bool WriteFileAtomically(const FilePath& path, const std::string& data, mode_t mode = 0600);

struct FileInfo {
  int64_t size = 0;
  bool is_directory = false;
  bool is_symbolic_link = false;
  Time last_modified;
  Time last_accessed;
  Time creation_time;
};
bool GetFileInfo(const FilePath& path, FileInfo* info);
bool GetFileSize(const FilePath& path, int64_t* file_size);
bool IsDirectoryEmpty(const FilePath& dir_path);

// Resolves symbolic links, "." and ".."; empty when the path does not exist.
FilePath MakeAbsoluteFilePath(const FilePath& input);
bool GetCurrentDirectory(FilePath* path);
// $TMPDIR, else /tmp.
bool GetTempDir(FilePath* path);
bool GetHomeDir(FilePath* path);
// Creates a new, empty, uniquely named file or folder (mode 0600 / 0700).
bool CreateTemporaryFileInDir(const FilePath& dir, FilePath* temp_file);
bool CreateTemporaryDirInDir(const FilePath& base_dir, const std::string& prefix, FilePath* new_dir);
bool CreateNewTempDirectory(const std::string& prefix, FilePath* new_temp_path);

}  // namespace base
