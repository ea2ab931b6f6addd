#ifndef UI_BASE_RESOURCE_DATA_PACK_H_
#define UI_BASE_RESOURCE_DATA_PACK_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/files/file_path.h"
#include "ui/base/layout.h"
#include "ui/base/resource/data_pack_index.h"

namespace base {
class MemoryMappedFile;
}

namespace ui {

// One resource pack file, mapped into memory for the pack's life (see
// DataPackIndex for the format and the checks). Read-only once loaded, so
// any thread may look resources up.
class DataPack {
 public:
  explicit DataPack(ScaleFactor scale_factor);
  DataPack(const DataPack&) = delete;
  DataPack& operator=(const DataPack&) = delete;
  ~DataPack();

  // False (with a log line) when the file is missing or malformed.
  bool LoadFromPath(const base::FilePath& path);
  // Uses bytes that outlive the pack (a pack linked into the program).
  bool LoadFromBuffer(const uint8_t* data, size_t length);

  bool HasResource(uint16_t resource_id) const;
  bool GetStringPiece(uint16_t resource_id, std::string_view* data) const;
  DataPackIndex::TextEncoding GetTextEncodingType() const { return index_.text_encoding(); }
  ScaleFactor GetScaleFactor() const { return scale_factor_; }

 private:
  const ScaleFactor scale_factor_;
  std::unique_ptr<base::MemoryMappedFile> mmap_;
  DataPackIndex index_;
  bool loaded_ = false;
};

}  // namespace ui

#endif  // UI_BASE_RESOURCE_DATA_PACK_H_
