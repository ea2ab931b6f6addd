// The table of a sequenced image package, read from bytes someone else
// keeps alive. Stands on the C++ library alone so that a fuzzer can build
// it without the rest of the program.
//
// Layout (every integer unsigned 32-bit little endian, offsets in bytes):
//   uint32 entry_count, then entry_count pairs {uint32 id, uint32 block_offset}
//   with block_offset counted from the start of the file.
// A sequence block at block_offset:
//   uint32 frame_count, then frame_count pairs {uint32 frame_offset,
//   uint32 frame_size} with frame_offset counted from the start of the block.
// Frame j is the frame_size bytes at block_offset + frame_offset: one whole
// encoded image (PNG, JPEG or GIF). Blocks and frames may lie anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

// One encoded frame: where its bytes start and how many there are.
using SequencedImageFrame = std::pair<const uint8_t*, size_t>;

// One image sequence of a package. The pointers lead into the package's
// bytes and stay valid while those live.
class SequencedImageEntry {
 public:
  SequencedImageEntry(uint32_t id, uint32_t frame_count, const uint8_t* block,
                      const uint8_t* frame_table);

  uint32_t id() const { return id_; }
  uint32_t frame_count() const { return frame_count_; }
  const uint8_t* block() const { return block_; }
  const uint8_t* frame_table() const { return frame_table_; }

  // The frames in playing order, without copying them.
  std::vector<SequencedImageFrame> GetFrames() const;

 private:
  uint32_t id_;
  uint32_t frame_count_;
  const uint8_t* block_;
  const uint8_t* frame_table_;
};

enum class SequencedImageTableResult {
  kOk,
  kTooShort,         // not even the entry count fits
  kEntryTableTooLong,
  kBadBlockOffset,   // a block's frame count lies past the end
  kFrameTableTooLong,
  kBadFrame,         // a frame is empty or reaches past the end
};

// Reads the table of |length| bytes at |data| into |entries| (in file
// order). Every count, table and frame is checked against |length| first,
// so a package that parses can be walked without reading past its end; a
// refused package leaves |entries| empty.
SequencedImageTableResult ParseSequencedImageTable(const uint8_t* data, size_t length,
                                                   std::vector<SequencedImageEntry>* entries);

const char* SequencedImageTableResultText(SequencedImageTableResult result);

// The bytes of a package holding |sequences| (id, encoded frames) in that
// order: blocks follow the entry table, each block's frames follow its own
// frame table. Used by the build's packer and by tests.
std::string BuildSequencedImagePackage(
    const std::vector<std::pair<uint32_t, std::vector<std::string>>>& sequences);

}  // namespace orvelle
