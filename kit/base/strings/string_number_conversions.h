// Numbers to and from text.
//
// StringToInt and its kin return true only for a perfect conversion, but
// always store the best value they could read: leading blanks and one '+' or
// '-' are accepted, then digits up to the first other character.
//   "12"     -> 12, true        "12abc" -> 12, false     " 12" -> 12, false
//   ""       -> 0, false        "abc"   -> 0, false      "-"   -> 0, false
// A value out of range clamps to the type's limit and returns false.
// Unsigned forms reject a '-' sign (0, false).
// HexStringToInt reads an optional "0x"/"0X" prefix, then hex digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings/string16.h"

namespace base {

std::string IntToString(int value);
string16 IntToString16(int value);
std::string UintToString(unsigned value);
string16 UintToString16(unsigned value);
std::string Int64ToString(int64_t value);
string16 Int64ToString16(int64_t value);
std::string Uint64ToString(uint64_t value);
std::string SizeTToString(size_t value);
// Shortest text that reads back as the same double ("0.1", "1e+100").
std::string DoubleToString(double value);

bool StringToInt(std::string_view input, int* output);
bool StringToInt(std::u16string_view input, int* output);
bool StringToUint(std::string_view input, unsigned* output);
bool StringToUint(std::u16string_view input, unsigned* output);
bool StringToInt64(std::string_view input, int64_t* output);
bool StringToInt64(std::u16string_view input, int64_t* output);
bool StringToUint64(std::string_view input, uint64_t* output);
bool StringToUint64(std::u16string_view input, uint64_t* output);
bool StringToSizeT(std::string_view input, size_t* output);

// True for a complete decimal number without surrounding blanks; the value
// read so far is stored either way.
bool StringToDouble(std::string_view input, double* output);

// Upper-case hex of the bytes: {0x01, 0xAB} -> "01AB".
std::string HexEncode(const void* bytes, size_t size);
bool HexStringToInt(std::string_view input, int* output);
bool HexStringToInt64(std::string_view input, int64_t* output);
// Two hex digits per byte; false (and a partial output) on odd length or a
// non-hex character.
bool HexStringToBytes(std::string_view input, std::vector<uint8_t>* output);

}  // namespace base
