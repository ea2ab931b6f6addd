/*
 * Builds, on the first lookup, a flat table with one 64-bit entry for each 16-bit code unit, so
 * that later lookups are a single index. ASCII entries are computed, hanzi entries are packed from
 * the generated list, and whatever neither sets stays 0.
 */
#include "orvelle/orvelle/pinyin_initials.h"

#include <array>
#include <cctype>
#include <memory>

namespace orvelle {

namespace {

struct HanziInitials {
  uint16_t code_unit;
  const char* letters;
};

constexpr HanziInitials kHanziInitials[] = {
#include "orvelle/orvelle/pinyin_initials_data.inc"
};

// Holds at most eight codes; "zc" packs to 0x637A, with z (0x7A) in the lowest byte.
uint64_t Pack(const char* codes) {
  uint64_t packed = 0;
  for (int i = 0; i < 8 && codes[i]; ++i)
    packed |= uint64_t{static_cast<unsigned char>(codes[i])} << (8 * i);
  return packed;
}

using Table = std::array<uint64_t, 65536>;

std::unique_ptr<Table> BuildTable() {
  auto table = std::make_unique<Table>();
  table->fill(0);
  for (int c = 1; c < 128; ++c) {
    char codes[3] = {static_cast<char>(c), 0, 0};
    if (std::isalpha(c)) {
      codes[0] = static_cast<char>(std::toupper(c));
      codes[1] = static_cast<char>(std::tolower(c));
    }
    (*table)[c] = Pack(codes);
  }
  for (const HanziInitials& hanzi : kHanziInitials)
    (*table)[hanzi.code_unit] = Pack(hanzi.letters);
  return table;
}

}  // namespace

uint64_t GetPinyinInitials(uint32_t code_unit) {
  // The language initialises a function-local static once, even when several threads make the
  // first call together.
  static const std::unique_ptr<Table> table = BuildTable();
  return code_unit < table->size() ? (*table)[code_unit] : 0;
}

bool InitialsContain(uint64_t initials, char code) {
  for (; initials; initials >>= 8) {
    if (static_cast<char>(initials & 0xFF) == code)
      return true;
  }
  return false;
}

}  // namespace orvelle
