/*
 * Puts a pack's bytes, from a mapped file or a caller's buffer, through DataPackIndex::Parse and
 * answers lookups only after a load has succeeded. The pieces handed out point into those bytes,
 * so they last no longer than the mapping or the buffer.
 */
#include "ui/base/resource/data_pack.h"

#include "base/files/memory_mapped_file.h"
#include "base/logging.h"

namespace ui {

DataPack::DataPack(ScaleFactor scale_factor) : scale_factor_(scale_factor) {}

DataPack::~DataPack() = default;

bool DataPack::LoadFromPath(const base::FilePath& path) {
  auto mmap = std::make_unique<base::MemoryMappedFile>();
  if (!mmap->Initialize(path)) {
    LOG(ERROR) << "Failed to mmap datapack " << path.value();
    return false;
  }
  DataPackIndex::ParseResult result = index_.Parse(mmap->data(), mmap->length());
  if (result != DataPackIndex::kOk) {
    LOG(ERROR) << "Data pack file corruption (" << static_cast<int>(result) << "): "
               << path.value();
    return false;
  }
  // |index_| points into the mapping, so the pack has to keep it; moving the unique_ptr leaves the
  // mapped address unchanged.
  mmap_ = std::move(mmap);
  loaded_ = true;
  return true;
}

bool DataPack::LoadFromBuffer(const uint8_t* data, size_t length) {
  DataPackIndex::ParseResult result = index_.Parse(data, length);
  if (result != DataPackIndex::kOk) {
    LOG(ERROR) << "Data pack buffer corruption (" << static_cast<int>(result) << ")";
    return false;
  }
  loaded_ = true;
  return true;
}

bool DataPack::HasResource(uint16_t resource_id) const {
  return loaded_ && index_.HasResource(resource_id);
}

bool DataPack::GetStringPiece(uint16_t resource_id, std::string_view* data) const {
  return loaded_ && index_.GetStringPiece(resource_id, data);
}

}  // namespace ui
