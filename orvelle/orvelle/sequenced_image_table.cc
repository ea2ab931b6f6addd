/*
 * Reads and writes the byte table of an image package. Parsing checks the entry table, then passes
 * each sequence block through CheckBlock before making an entry that points into the caller's
 * bytes. GetFrames later walks a frame table without checks of its own and relies on those done
 * while parsing. BuildSequencedImagePackage writes the same layout and leaves it to the parser to
 * refuse an empty frame.
 */
#include "orvelle/orvelle/sequenced_image_table.h"

namespace orvelle {

namespace {

constexpr size_t kCountLength = 4;
constexpr size_t kPairLength = 8;

// Needs four readable bytes at |p|, so the length has to be checked beforehand. Each byte is
// widened before its shift, as a promoted signed int could overflow at << 24. The bytes 14 00 00
// 00 (hex) give 20 whatever the host's byte order.
uint32_t ReadUint32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void AppendUint32(std::string* out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void WriteUint32At(std::string* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    (*out)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Whether [offset, offset + size) lies inside |length| bytes; 64-bit sums
// so that no 32-bit field can wrap around.
bool Fits(uint64_t offset, uint64_t size, size_t length) {
  // The first test keeps the subtraction from going below zero. With offset 98, size 4 and length
  // 100 the second compares 4 with 2 and refuses.
  return offset <= length && size <= length - offset;
}

// Each check clears the way for the next read: the count must fit before it is read, and the pair
// table before its pairs are. |frame_count| is already set when a later check fails, so it means
// something only with kOk. A block with no frames passes.
SequencedImageTableResult CheckBlock(const uint8_t* data, size_t length, uint64_t block_offset,
                                     uint32_t* frame_count) {
  if (!Fits(block_offset, kCountLength, length))
    return SequencedImageTableResult::kBadBlockOffset;
  *frame_count = ReadUint32(data + block_offset);
  uint64_t table_length = uint64_t{*frame_count} * kPairLength;
  if (!Fits(block_offset + kCountLength, table_length, length))
    return SequencedImageTableResult::kFrameTableTooLong;
  const uint8_t* table = data + block_offset + kCountLength;
  for (uint32_t j = 0; j < *frame_count; ++j) {
    uint32_t frame_offset = ReadUint32(table + kPairLength * j);
    uint32_t frame_size = ReadUint32(table + kPairLength * j + 4);
    // Refusing size 0 lets users of a frame read its last byte at size - 1. |block_offset| is 64
    // bits wide, so adding a 32-bit offset cannot wrap.
    if (frame_size == 0 || !Fits(block_offset + frame_offset, frame_size, length))
      return SequencedImageTableResult::kBadFrame;
  }
  return SequencedImageTableResult::kOk;
}

}  // namespace

SequencedImageEntry::SequencedImageEntry(uint32_t id, uint32_t frame_count, const uint8_t* block,
                                         const uint8_t* frame_table)
    : id_(id), frame_count_(frame_count), block_(block), frame_table_(frame_table) {}

// Decodes the frame table again on each call, so the package bytes must be alive and unchanged
// since parsing.
std::vector<SequencedImageFrame> SequencedImageEntry::GetFrames() const {
  std::vector<SequencedImageFrame> frames;
  frames.reserve(frame_count_);
  for (uint32_t j = 0; j < frame_count_; ++j) {
    const uint8_t* pair = frame_table_ + kPairLength * j;
    frames.emplace_back(block_ + ReadUint32(pair), ReadUint32(pair + 4));
  }
  return frames;
}

SequencedImageTableResult ParseSequencedImageTable(const uint8_t* data, size_t length,
                                                   std::vector<SequencedImageEntry>* entries) {
  entries->clear();
  if (!data || length < kCountLength)
    return SequencedImageTableResult::kTooShort;
  uint32_t entry_count = ReadUint32(data);
  if (!Fits(kCountLength, uint64_t{entry_count} * kPairLength, length))
    return SequencedImageTableResult::kEntryTableTooLong;

  std::vector<SequencedImageEntry> parsed;
  // The check above limits |entry_count| to (length - 4) / 8, so a corrupt count cannot ask for a
  // huge reservation.
  parsed.reserve(entry_count);
  for (uint32_t i = 0; i < entry_count; ++i) {
    const uint8_t* pair = data + kCountLength + kPairLength * i;
    uint32_t id = ReadUint32(pair);
    uint32_t block_offset = ReadUint32(pair + 4);
    uint32_t frame_count = 0;
    SequencedImageTableResult result = CheckBlock(data, length, block_offset, &frame_count);
    if (result != SequencedImageTableResult::kOk)
      return result;
    const uint8_t* block = data + block_offset;
    parsed.emplace_back(id, frame_count, block, block + kCountLength);
  }
  // Reached only when each block has passed; an early return leaves |entries| cleared.
  entries->swap(parsed);
  return SequencedImageTableResult::kOk;
}

const char* SequencedImageTableResultText(SequencedImageTableResult result) {
  switch (result) {
    case SequencedImageTableResult::kOk:
      return "ok";
    case SequencedImageTableResult::kTooShort:
      return "shorter than its entry count";
    case SequencedImageTableResult::kEntryTableTooLong:
      return "entry table reaches past the end";
    case SequencedImageTableResult::kBadBlockOffset:
      return "a sequence block starts past the end";
    case SequencedImageTableResult::kFrameTableTooLong:
      return "a frame table reaches past the end";
    case SequencedImageTableResult::kBadFrame:
      return "a frame is empty or reaches past the end";
  }
  return "unknown";
}

std::string BuildSequencedImagePackage(
    const std::vector<std::pair<uint32_t, std::vector<std::string>>>& sequences) {
  std::string out;
  AppendUint32(&out, static_cast<uint32_t>(sequences.size()));
  for (const auto& sequence : sequences) {
    AppendUint32(&out, sequence.first);
    AppendUint32(&out, 0);  // block offset, written below
  }
  for (size_t i = 0; i < sequences.size(); ++i) {
    const std::vector<std::string>& frames = sequences[i].second;
    size_t block_offset = out.size();
    // A block's position depends on the sizes of the blocks before it, so its offset is filled in
    // only now. With two sequences the first block starts at 20 and is recorded at 8; the second
    // is recorded at 16.
    WriteUint32At(&out, kCountLength + kPairLength * i + 4, static_cast<uint32_t>(block_offset));
    AppendUint32(&out, static_cast<uint32_t>(frames.size()));
    // Counted from the block's start: two frames put the first at 4 + 2 * 8 = 20, and if that has
    // 18 bytes the next is at 38.
    size_t frame_offset = kCountLength + kPairLength * frames.size();
    for (const std::string& frame : frames) {
      AppendUint32(&out, static_cast<uint32_t>(frame_offset));
      AppendUint32(&out, static_cast<uint32_t>(frame.size()));
      frame_offset += frame.size();
    }
    for (const std::string& frame : frames)
      out += frame;
  }
  return out;
}

}  // namespace orvelle
