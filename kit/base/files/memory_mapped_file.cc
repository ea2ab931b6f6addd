/*
 * Maps a whole file read-only and unmaps it on destruction or before another Initialize().
 */
#include "base/files/memory_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

MemoryMappedFile::~MemoryMappedFile() { CloseHandles(); }

bool MemoryMappedFile::Initialize(const FilePath& file_name) {
  CloseHandles();
  int fd = open(file_name.value().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  // mmap() rejects a length of zero, so an empty file skips it and stays valid with null data.
  if (ok && st.st_size > 0) {
    void* mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ok = mapped != MAP_FAILED;
    if (ok) {
      data_ = static_cast<uint8_t*>(mapped);
      length_ = static_cast<size_t>(st.st_size);
    }
  }
  // The mapping outlives the descriptor, which is no longer needed.
  close(fd);
  valid_ = ok;
  return ok;
}

void MemoryMappedFile::CloseHandles() {
  if (data_) munmap(data_, length_);
  data_ = nullptr;
  length_ = 0;
  valid_ = false;
}

}  // namespace base
