/*
 * Writes and reads the pack format. Build lays out header, table and resource bytes; Parse checks
 * the header and table and keeps the pointer only if all of it holds. Lookups then search the ids
 * and slice the bytes without bounds checks of their own, relying on what Parse established.
 */
#include "ui/base/resource/data_pack_index.h"

#include <cstring>

namespace ui {
namespace {

// Joining single bytes works on any host byte order and at any alignment, which matters because
// 6-byte entries start at offset 9.
uint32_t ReadUint32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadUint16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void AppendUint32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendUint16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string DataPackIndex::Build(const std::map<uint16_t, std::string>& resources,
                                 TextEncoding encoding) {
  std::string out;
  AppendUint32(&out, kFileFormatVersion);
  AppendUint32(&out, static_cast<uint32_t>(resources.size()));
  out.push_back(static_cast<char>(encoding));
  // Data starts right after the table: two resources need three entries, so the first offset is 9
  // + 3 * 6 = 27. The map iterates in ascending id order, as Parse requires.
  uint32_t offset =
      static_cast<uint32_t>(kHeaderLength + (resources.size() + 1) * kEntryLength);
  for (const auto& [id, data] : resources) {
    AppendUint16(&out, id);
    AppendUint32(&out, offset);
    offset += static_cast<uint32_t>(data.size());
  }
  AppendUint16(&out, 0);
  AppendUint32(&out, offset);
  for (const auto& entry : resources)
    out += entry.second;
  return out;
}

DataPackIndex::ParseResult DataPackIndex::Parse(const uint8_t* data, size_t length) {
  // Cleared first, so that after a failed parse the lookups find nothing.
  data_ = nullptr;
  length_ = 0;
  resource_count_ = 0;
  if (!data || length < kHeaderLength)
    return kTooShort;
  if (ReadUint32(data) != kFileFormatVersion)
    return kBadVersion;
  uint8_t encoding = data[8];
  if (encoding != BINARY && encoding != UTF8 && encoding != UTF16)
    return kBadEncoding;
  uint64_t count = ReadUint32(data + 4);
  // 64-bit arithmetic: a huge count cannot wrap around the length check.
  uint64_t table_end = kHeaderLength + (count + 1) * kEntryLength;
  if (table_end > length)
    return kTableTooLong;
  const uint8_t* table = data + kHeaderLength;
  uint32_t previous_offset = 0;
  // Includes the end marker, whose offset is checked like the others but whose id of 0 is exempt
  // from the ordering.
  for (uint64_t i = 0; i <= count; ++i) {
    const uint8_t* entry = table + i * kEntryLength;
    if (i > 0 && i < count && ReadUint16(entry) <= ReadUint16(entry - kEntryLength))
      return kIdsOutOfOrder;
    uint32_t offset = ReadUint32(entry + 2);
    // Equal neighbouring offsets are allowed and mean an empty resource.
    if (offset < table_end || offset > length || offset < previous_offset)
      return kBadOffset;
    previous_offset = offset;
  }
  data_ = data;
  length_ = length;
  resource_count_ = static_cast<size_t>(count);
  encoding_ = static_cast<TextEncoding>(encoding);
  return kOk;
}

uint16_t DataPackIndex::IdAt(size_t index) const {
  return ReadUint16(data_ + kHeaderLength + index * kEntryLength);
}

uint32_t DataPackIndex::OffsetAt(size_t index) const {
  return ReadUint32(data_ + kHeaderLength + index * kEntryLength + 2);
}

// Binary search over [lo, hi), which works only because Parse insists on strictly ascending ids.
size_t DataPackIndex::Find(uint16_t id) const {
  size_t lo = 0, hi = resource_count_;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    uint16_t mid_id = IdAt(mid);
    if (mid_id == id)
      return mid;
    if (mid_id < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return resource_count_;
}

bool DataPackIndex::HasResource(uint16_t id) const {
  return data_ && Find(id) != resource_count_;
}

bool DataPackIndex::GetStringPiece(uint16_t id, std::string_view* data) const {
  if (!data_)
    return false;
  size_t index = Find(id);
  if (index == resource_count_)
    return false;
  uint32_t begin = OffsetAt(index);
  // For the last resource this reads the end marker. Offsets never decrease, so the subtraction
  // below cannot wrap.
  uint32_t end = OffsetAt(index + 1);
  *data = std::string_view(reinterpret_cast<const char*>(data_) + begin, end - begin);
  return true;
}

}  // namespace ui
