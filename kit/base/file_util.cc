/*
 * Wraps POSIX calls into whole-file and folder helpers that work by path and keep no state between
 * calls. Reads and writes go through loops that retry when a signal interrupts them and carry on
 * after a partial transfer. Functions that write data also treat a failed close as a failed write,
 * since some file systems report a write error only then. Larger operations build on smaller ones:
 * Move falls back on CopyFile and DeleteFile, and WriteFileAtomically combines WriteAll, a rename
 * and FsyncDirectory.
 */
#include "base/file_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "base/logging.h"

namespace base {

namespace {

Time TimeFromTimespec(const struct timespec& ts) {
  // The division drops what is below a microsecond: 1999 ns becomes 1 microsecond.
  return Time::FromTimeT(ts.tv_sec) + TimeDelta::FromMicroseconds(ts.tv_nsec / 1000);
}

// One write may take only part of the data, so data and size advance by the amount taken until
// nothing is left. A result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FsyncDirectory(const FilePath& dir) {
  int fd = open(dir.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool DeleteTree(const FilePath& path) {
  struct stat st;
  // lstat describes a link itself, so a link to a folder goes to unlink below and the folder
  // behind it is left alone.
  if (lstat(path.value().c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.value().c_str()) == 0 || errno == ENOENT;
  DIR* dir = opendir(path.value().c_str());
  if (!dir) return false;
  bool ok = true;
  while (struct dirent* entry = readdir(dir)) {
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    // The recursive call stands on the left so that it runs even after an earlier failure. With ok
    // first, && would skip the remaining entries.
    ok = DeleteTree(path.Append(entry->d_name)) && ok;
  }
  closedir(dir);
  return rmdir(path.value().c_str()) == 0 && ok;
}

}  // namespace

// access follows symbolic links, so a dangling link counts as missing.
bool PathExists(const FilePath& path) { return access(path.value().c_str(), F_OK) == 0; }

bool DirectoryExists(const FilePath& path) {
  struct stat st;
  return stat(path.value().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathIsWritable(const FilePath& path) { return access(path.value().c_str(), W_OK) == 0; }

bool CreateDirectory(const FilePath& full_path) { return CreateDirectoryWithMode(full_path, 0700); }

bool CreateDirectoryWithMode(const FilePath& full_path, mode_t mode) {
  if (full_path.empty()) return false;
  std::vector<FilePath> missing;
  // Climbs from the full path to the nearest existing folder, collecting the missing ones deepest
  // first. If only /a exists, /a/b/c yields /a/b/c and /a/b, and the reversed loop below makes
  // /a/b first. The break stops the climb at a path that is its own parent, such as the root.
  for (FilePath path = full_path; !DirectoryExists(path); path = path.DirName()) {
    missing.push_back(path);
    if (path.DirName() == path) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted when someone else made the folder in the meantime, but not when a plain
    // file holds the name.
    if (mkdir(it->value().c_str(), mode) != 0 && !(errno == EEXIST && DirectoryExists(*it))) return false;
  }
  return true;
}

bool DeleteFile(const FilePath& path, bool recursive) {
  if (recursive) return DeleteTree(path);
  struct stat st;
  if (lstat(path.value().c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return rmdir(path.value().c_str()) == 0;
  return unlink(path.value().c_str()) == 0;
}

bool Move(const FilePath& from_path, const FilePath& to_path) {
  if (rename(from_path.value().c_str(), to_path.value().c_str()) == 0) return true;
  // Only a move across file systems (EXDEV) falls back on copying, and not for a folder, because
  // CopyFile copies a single file.
  if (errno != EXDEV || DirectoryExists(from_path)) return false;
  // The source is deleted only after the copy has succeeded. If that delete fails, both files
  // exist and the result is false.
  return CopyFile(from_path, to_path) && DeleteFile(from_path, false);
}

bool CopyFile(const FilePath& from_path, const FilePath& to_path) {
  int in = open(from_path.value().c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  int out = -1;
  // A newly created target gets the source's permission bits, less the umask. An existing target
  // keeps its own mode.
  if (fstat(in, &st) == 0)
    out = open(to_path.value().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  bool ok = out >= 0;
  char buffer[64 * 1024];
  while (ok) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, buffer, static_cast<size_t>(n));
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

bool ReadFileToString(const FilePath& path, std::string* contents) {
  return ReadFileToString(path, contents, std::string::npos);
}

bool ReadFileToString(const FilePath& path, std::string* contents, size_t max_size) {
  // contents may be null. The file is still read, so the result tells whether it is readable and
  // within max_size.
  if (contents) contents->clear();
  int fd = open(path.value().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  size_t total = 0;
  bool ok = true;
  while (true) {
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    size_t take = static_cast<size_t>(n);
    // Cuts the last block to what still fits. With max_size 100, a file of 150 bytes leaves its
    // first 100 in contents and returns false, while one of exactly 100 bytes succeeds.
    if (total + take > max_size) {
      take = max_size - total;
      ok = false;
    }
    if (contents) contents->append(buffer, take);
    total += take;
    if (!ok) break;
  }
  close(fd);
  return ok;
}

int ReadFile(const FilePath& path, char* data, int size) {
  int fd = open(path.value().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  int total = 0;
  // Loops because one read may return less than asked. A count below size means the file ended
  // early; a count equal to size does not tell whether more follows.
  while (total < size) {
    ssize_t n = read(fd, data + total, static_cast<size_t>(size - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      total = -1;
      break;
    }
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  close(fd);
  return total;
}

int WriteFile(const FilePath& path, const char* data, int size) {
  // The mode applies only when the file is created; an existing file keeps its own.
  int fd = open(path.value().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  bool ok = WriteAll(fd, data, static_cast<size_t>(size));
  if (close(fd) != 0) ok = false;
  return ok ? size : -1;
}

bool WriteFile(const FilePath& path, const std::string& data) {
  return WriteFile(path, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
}

bool AppendToFile(const FilePath& path, const char* data, int size) {
  // There is no O_CREAT, so appending to a missing file fails.
  int fd = open(path.value().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, static_cast<size_t>(size));
  if (close(fd) != 0) ok = false;
  return ok;
}

bool WriteFileAtomically(const FilePath& path, const std::string& data, mode_t mode) {
  FilePath dir = path.DirName();
  // mkostemp fills in the X's in place, so temp holds the real name for the later rename and
  // unlink.
  std::string temp = path.value() + ".tmp-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    PLOG(WARNING) << "Cannot create a temporary file for " << path.value();
    return false;
  }
  // The order matters: the mode is set before any data goes in, and fsync comes before the rename,
  // or a crash could leave the target's name on a file whose data never reached the disk.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), path.value().c_str()) != 0) ok = false;
  if (!ok) {
    // Logged ahead of unlink, which could overwrite the errno that PLOG reports.
    PLOG(WARNING) << "Cannot write " << path.value();
    unlink(temp.c_str());
    return false;
  }
  // The rename is durable only once the folder entry is.
  if (!FsyncDirectory(dir)) PLOG(WARNING) << "Cannot flush the folder of " << path.value();
  // A failed folder flush still counts as success, because the new contents are already in place
  // and only their survival of a crash is in doubt.
  return true;
}

bool GetFileInfo(const FilePath& path, FileInfo* info) {
  struct stat st;
  if (stat(path.value().c_str(), &st) != 0) return false;
  struct stat lst;
  // stat follows links and lstat does not, so this flag describes the path itself while the other
  // fields describe its target. A dangling link has already failed at the stat above.
  info->is_symbolic_link = lstat(path.value().c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
  info->size = st.st_size;
  info->is_directory = S_ISDIR(st.st_mode);
  info->last_modified = TimeFromTimespec(st.st_mtim);
  info->last_accessed = TimeFromTimespec(st.st_atim);
  info->creation_time = TimeFromTimespec(st.st_ctim);
  return true;
}

bool GetFileSize(const FilePath& path, int64_t* file_size) {
  FileInfo info;
  if (!GetFileInfo(path, &info)) return false;
  *file_size = info.size;
  return true;
}

bool IsDirectoryEmpty(const FilePath& dir_path) {
  DIR* dir = opendir(dir_path.value().c_str());
  // A folder that cannot be opened also gives false, so false does not prove that it has entries.
  if (!dir) return false;
  bool empty = true;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) {
      empty = false;
      break;
    }
  }
  closedir(dir);
  return empty;
}

FilePath MakeAbsoluteFilePath(const FilePath& input) {
  char resolved[PATH_MAX];
  if (!realpath(input.value().c_str(), resolved)) return FilePath();
  return FilePath(resolved);
}

bool GetCurrentDirectory(FilePath* path) {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof(buffer))) return false;
  *path = FilePath(buffer);
  return true;
}

bool GetTempDir(FilePath* path) {
  // An empty TMPDIR is treated like an unset one.
  const char* tmp = getenv("TMPDIR");
  *path = FilePath(tmp && *tmp ? tmp : "/tmp");
  return true;
}

bool GetHomeDir(FilePath* path) {
  const char* home = getenv("HOME");
  if (!home || !*home) return false;
  *path = FilePath(home);
  return true;
}

bool CreateTemporaryFileInDir(const FilePath& dir, FilePath* temp_file) {
  std::string templ = dir.Append(".org.orvelle.XXXXXX").value();
  int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The empty file stays after the close and keeps the name taken until the caller deletes it.
  close(fd);
  *temp_file = FilePath(templ);
  return true;
}

bool CreateTemporaryDirInDir(const FilePath& base_dir, const std::string& prefix, FilePath* new_dir) {
  // mkdtemp needs the six X's at the very end and replaces them in place, so templ holds the final
  // path afterwards.
  std::string templ = base_dir.Append(prefix + "XXXXXX").value();
  if (!mkdtemp(templ.data())) return false;
  *new_dir = FilePath(templ);
  return true;
}

bool CreateNewTempDirectory(const std::string& prefix, FilePath* new_temp_path) {
  FilePath tmp;
  return GetTempDir(&tmp) && CreateTemporaryDirInDir(tmp, prefix.empty() ? "orvelle" : prefix, new_temp_path);
}

}  // namespace base
