// libFuzzer entry: parse arbitrary bytes as a pack and read every resource.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/base/resource/data_pack_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::DataPackIndex index;
  if (index.Parse(data, size) != ui::DataPackIndex::kOk)
    return 0;
  size_t total = 0;
  for (size_t i = 0; i < index.resource_count(); ++i) {
    std::string_view piece;
    if (index.GetStringPiece(index.IdAt(i), &piece) && !piece.empty())
      total += static_cast<unsigned char>(piece.back());
  }
  // Ids that are not there must be refused, not read.
  std::string_view missing;
  index.GetStringPiece(0xFFFF, &missing);
  return total == 0xFFFFFFFF;
}
