#ifndef UI_BASE_RESOURCE_DATA_PACK_INDEX_H_
#define UI_BASE_RESOURCE_DATA_PACK_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ui {

// The table of a resource pack, read from bytes someone else keeps alive.
//
// Layout (little endian): uint32 version (4), uint32 resource count N,
// uint8 text encoding (0 binary, 1 UTF-8, 2 UTF-16), then N + 1 entries of
// {uint16 id, uint32 offset}; the last entry only marks where the last
// resource ends. Resource i is the bytes [offset_i, offset_i+1).
//
// Parse() refuses anything that could send a lookup outside the bytes: a
// short header, an unknown version or encoding, a table longer than the
// file, ids out of order, offsets before the table's end, decreasing or past
// the end. It never reads past |length|. Usable from any thread once parsed.
class DataPackIndex {
 public:
  enum TextEncoding { BINARY = 0, UTF8 = 1, UTF16 = 2 };
  enum ParseResult {
    kOk,
    kTooShort,
    kBadVersion,
    kBadEncoding,
    kTableTooLong,
    kIdsOutOfOrder,
    kBadOffset,
  };

  static constexpr uint32_t kFileFormatVersion = 4;
  static constexpr size_t kHeaderLength = 9;
  static constexpr size_t kEntryLength = 6;

  ParseResult Parse(const uint8_t* data, size_t length);

  // The bytes of a pack holding |resources|.
  static std::string Build(const std::map<uint16_t, std::string>& resources,
                           TextEncoding encoding);

  bool HasResource(uint16_t id) const;
  // The bytes of |id|; false when the pack has no such id.
  bool GetStringPiece(uint16_t id, std::string_view* data) const;

  size_t resource_count() const { return resource_count_; }
  TextEncoding text_encoding() const { return encoding_; }
  // The id of entry |index| (0 <= index < resource_count()).
  uint16_t IdAt(size_t index) const;

 private:
  // Index of the entry for |id|, or resource_count_ when absent.
  size_t Find(uint16_t id) const;
  uint32_t OffsetAt(size_t index) const;

  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  size_t resource_count_ = 0;
  TextEncoding encoding_ = BINARY;
};

}  // namespace ui

#endif  // UI_BASE_RESOURCE_DATA_PACK_INDEX_H_
