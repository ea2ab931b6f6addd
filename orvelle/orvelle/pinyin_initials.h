// The initials table of the name search: for every UTF-16 code unit, the
// 7-bit codes it can be typed as, packed from the lowest byte of a 64-bit
// entry and ended by the first zero byte; 0 means it has none.
// - ASCII (1 to 127): the character itself; a letter also as its other case.
// - The hanzi of GB2312 (without the radical forms): the lower-case first
//   letters of their pinyin readings, one per distinct letter (长 is z, c).
// - Everything else: none.
// The hanzi come from a table generated at build time. Any thread.
#pragma once

#include <cstdint>

namespace orvelle {

uint64_t GetPinyinInitials(uint32_t code_unit);

// Whether |initials| (an entry as above) holds |code|.
bool InitialsContain(uint64_t initials, char code);

}  // namespace orvelle
