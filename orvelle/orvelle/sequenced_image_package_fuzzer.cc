// libFuzzer entry: parse arbitrary bytes as an image package and touch the
// last byte of every frame it hands out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orvelle/orvelle/sequenced_image_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<orvelle::SequencedImageEntry> entries;
  if (orvelle::ParseSequencedImageTable(data, size, &entries) !=
      orvelle::SequencedImageTableResult::kOk)
    return 0;
  unsigned total = 0;
  for (const orvelle::SequencedImageEntry& entry : entries) {
    for (const orvelle::SequencedImageFrame& frame : entry.GetFrames())
      total += frame.first[frame.second - 1];
  }
  return total == 0xFFFFFFFF;
}
