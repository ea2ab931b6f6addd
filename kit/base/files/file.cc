/*
 * Wraps a POSIX file descriptor: the constructor translates the flags for open(), and the other
 * calls work directly on the descriptor. The reason for a failed open is kept in error_; later
 * failures show only in return values. Moving a File hands over the descriptor, so just one object
 * closes it.
 */
#include "base/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

namespace {

File::Error ErrorFromErrno(int err) {
  switch (err) {
    case EEXIST:
      return File::FILE_ERROR_EXISTS;
    case ENOENT:
      return File::FILE_ERROR_NOT_FOUND;
    case EACCES:
    case EPERM:
      return File::FILE_ERROR_ACCESS_DENIED;
    default:
      return File::FILE_ERROR_FAILED;
  }
}

}  // namespace

File::File(const FilePath& path, uint32_t flags) {
  // O_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
  int open_flags = O_CLOEXEC;
  // O_EXCL makes open() fail with EEXIST if the file is already there, reported as
  // FILE_ERROR_EXISTS.
  if (flags & FLAG_CREATE) open_flags |= O_CREAT | O_EXCL;
  if (flags & FLAG_OPEN_ALWAYS) open_flags |= O_CREAT;
  if (flags & FLAG_CREATE_ALWAYS) open_flags |= O_CREAT | O_TRUNC;
  bool write = flags & (FLAG_WRITE | FLAG_APPEND);
  if ((flags & FLAG_READ) && write)
    open_flags |= O_RDWR;
  else if (write)
    open_flags |= O_WRONLY;
  else
    open_flags |= O_RDONLY;
  if (flags & FLAG_APPEND) open_flags |= O_APPEND;
  fd_ = open(path.value().c_str(), open_flags, 0600);
  error_ = fd_ >= 0 ? FILE_OK : ErrorFromErrno(errno);
}

File::File(File&& other) noexcept : fd_(other.fd_), error_(other.error_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held so far, which would otherwise leak. The self-assignment check
    // keeps this from closing the one to be kept.
    Close();
    fd_ = other.fd_;
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { Close(); }

void File::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int File::Read(int64_t offset, char* data, int size) {
  int total = 0;
  while (total < size) {
    // pread() may deliver less than asked: after 4 of 10 bytes, the next round asks for 6 at
    // offset + 4.
    ssize_t n = pread(fd_, data + total, static_cast<size_t>(size - total), offset + total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file: the caller gets a short count, not an error.
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  return total;
}

// Makes a single successful read(), so the count can be short even before the end of the file.
int File::ReadAtCurrentPos(char* data, int size) {
  ssize_t n;
  do {
    n = read(fd_, data, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int File::Write(int64_t offset, const char* data, int size) {
  int total = 0;
  while (total < size) {
    ssize_t n = pwrite(fd_, data + total, static_cast<size_t>(size - total), offset + total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    total += static_cast<int>(n);
  }
  return total;
}

int File::WriteAtCurrentPos(const char* data, int size) {
  int total = 0;
  while (total < size) {
    ssize_t n = write(fd_, data + total, static_cast<size_t>(size - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    total += static_cast<int>(n);
  }
  return total;
}

int64_t File::GetLength() {
  struct stat st;
  return fstat(fd_, &st) == 0 ? st.st_size : -1;
}

bool File::SetLength(int64_t length) { return ftruncate(fd_, length) == 0; }

bool File::Flush() { return fsync(fd_) == 0; }

}  // namespace base
