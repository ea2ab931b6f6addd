// base::File: an open file descriptor that closes itself.
//
//   base::File file(path, base::File::FLAG_OPEN | base::File::FLAG_READ);
//   if (!file.IsValid()) ...;   // error_details() says why
//   int n = file.Read(offset, buffer, size);
//
// Blocks on the disk: use it off the UI thread.
#pragma once

#include <cstdint>

#include "base/files/file_path.h"

namespace base {

class File {
 public:
  enum Flags {
    FLAG_OPEN = 1 << 0,           // the file must exist
    FLAG_CREATE = 1 << 1,         // the file must not exist
    FLAG_OPEN_ALWAYS = 1 << 2,    // open or create
    FLAG_CREATE_ALWAYS = 1 << 3,  // create or truncate
    FLAG_READ = 1 << 4,
    FLAG_WRITE = 1 << 5,
    FLAG_APPEND = 1 << 6,
  };

  enum Error {
    FILE_OK = 0,
    FILE_ERROR_FAILED = -1,
    FILE_ERROR_EXISTS = -4,
    FILE_ERROR_NOT_FOUND = -5,
    FILE_ERROR_ACCESS_DENIED = -6,
  };

  File() = default;
  // New files get mode 0600.
  File(const FilePath& path, uint32_t flags);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  bool IsValid() const { return fd_ >= 0; }
  Error error_details() const { return error_; }
  int GetPlatformFile() const { return fd_; }
  void Close();

  // Return the number of bytes read or written, or -1.
  int Read(int64_t offset, char* data, int size);
  int ReadAtCurrentPos(char* data, int size);
  int Write(int64_t offset, const char* data, int size);
  int WriteAtCurrentPos(const char* data, int size);
  // -1 on error.
  int64_t GetLength();
  bool SetLength(int64_t length);
  bool Flush();

 private:
  int fd_ = -1;
  Error error_ = FILE_ERROR_FAILED;
};

}  // namespace base
