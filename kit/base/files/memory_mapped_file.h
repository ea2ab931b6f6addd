// base::MemoryMappedFile: a whole file mapped read-only into memory, for as
// long as the object lives (resource packs stay mapped).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/files/file_path.h"

namespace base {

class MemoryMappedFile {
 public:
  MemoryMappedFile() = default;
  MemoryMappedFile(const MemoryMappedFile&) = delete;
  MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;
  ~MemoryMappedFile();

  // False when the file cannot be opened or mapped. An empty file maps to
  // no data (length 0) and succeeds.
  bool Initialize(const FilePath& file_name);
  bool IsValid() const { return valid_; }
  const uint8_t* data() const { return data_; }
  size_t length() const { return length_; }

 private:
  void CloseHandles();

  uint8_t* data_ = nullptr;
  size_t length_ = 0;
  bool valid_ = false;
};

}  // namespace base
