/*
 * Converts numbers to text and back. The integer readers, 8-bit and UTF-16 alike, go through
 * ParseInteger, which stores the best value so far and separately reports whether the whole text
 * was a perfect number. The hex readers parse into an unsigned type of the same width and then
 * cast. HexStringToBytes uses only the digit lookup, so it knows no sign or prefix.
 */
#include "base/strings/string_number_conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace base {

namespace {

template <typename Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters count on from 10 up to 35, and the base check then rejects what is too large: 'f' is 15
// in base 16 but -1 in base 10, and 'G' would be 16, so it is no hex digit.
template <typename Char>
int DigitValue(Char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'z')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The shared reading rule of every StringTo* integer form.
template <typename Int, typename Char>
bool ParseInteger(std::basic_string_view<Char> input, Int* output, int base) {
  bool valid = true;
  size_t i = 0;
  while (i < input.size() && IsBlank(input[i])) {
    // Blanks are skipped but already spoil the result: " 12" stores 12 and returns false.
    valid = false;
    ++i;
  }
  bool negative = false;
  if (i < input.size() && (input[i] == '-' || input[i] == '+')) {
    negative = input[i] == '-';
    ++i;
  }
  // Only base 16 skips the prefix; in base 10, "0x10" reads the 0 and stops at the x.
  if (base == 16 && i + 1 < input.size() && input[i] == '0' && (input[i + 1] == 'x' || input[i + 1] == 'X'))
    i += 2;
  *output = 0;
  // Comes after the output was zeroed, so "-1" gives an unsigned caller 0 and false.
  if (negative && std::is_unsigned_v<Int>) return false;
  // Remembered so that a sign or prefix with no digit after it fails.
  size_t first_digit = i;
  Int value = 0;
  for (; i < input.size(); ++i) {
    int digit = DigitValue(input[i], base);
    if (digit < 0) break;
    if (!negative) {
      // Tests before multiplying, so nothing overflows. For int and value 214748364, digit 7 gives
      // the limit 214748364 and passes; digit 8 gives 214748363, so the result clamps.
      if (value > (std::numeric_limits<Int>::max() - digit) / base) {
        *output = std::numeric_limits<Int>::max();
        return false;
      }
      value = value * base + digit;
    } else {
      // Negative numbers are built downwards because the minimum has no positive counterpart:
      // -2147483648 is reached directly, without ever holding 2147483648.
      if (value < (std::numeric_limits<Int>::min() + digit) / base) {
        *output = std::numeric_limits<Int>::min();
        return false;
      }
      value = value * base - digit;
    }
    *output = value;
  }
  return valid && i == input.size() && i > first_digit;
}

template <typename Int, typename String>
String IntToStringT(Int value) {
  std::string text = std::to_string(value);
  // Digits and '-' are ASCII, so copying them one by one also gives valid UTF-16.
  return String(text.begin(), text.end());
}

}  // namespace

std::string IntToString(int value) { return std::to_string(value); }
string16 IntToString16(int value) { return IntToStringT<int, string16>(value); }
std::string UintToString(unsigned value) { return std::to_string(value); }
string16 UintToString16(unsigned value) { return IntToStringT<unsigned, string16>(value); }
std::string Int64ToString(int64_t value) { return std::to_string(value); }
string16 Int64ToString16(int64_t value) { return IntToStringT<int64_t, string16>(value); }
std::string Uint64ToString(uint64_t value) { return std::to_string(value); }
std::string SizeTToString(size_t value) { return std::to_string(value); }

std::string DoubleToString(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // to_chars writes no terminating zero; result.ptr marks the end of the text.
  return std::string(buffer, result.ptr);
}

bool StringToInt(std::string_view input, int* output) { return ParseInteger(input, output, 10); }
bool StringToInt(std::u16string_view input, int* output) { return ParseInteger(input, output, 10); }
bool StringToUint(std::string_view input, unsigned* output) { return ParseInteger(input, output, 10); }
bool StringToUint(std::u16string_view input, unsigned* output) { return ParseInteger(input, output, 10); }
bool StringToInt64(std::string_view input, int64_t* output) { return ParseInteger(input, output, 10); }
bool StringToInt64(std::u16string_view input, int64_t* output) { return ParseInteger(input, output, 10); }
bool StringToUint64(std::string_view input, uint64_t* output) { return ParseInteger(input, output, 10); }
bool StringToUint64(std::u16string_view input, uint64_t* output) { return ParseInteger(input, output, 10); }
bool StringToSizeT(std::string_view input, size_t* output) { return ParseInteger(input, output, 10); }

bool StringToDouble(std::string_view input, double* output) {
  size_t i = 0;
  while (i < input.size() && IsBlank(input[i])) ++i;
  bool leading_blank = i > 0;
  // from_chars does not accept a leading '+', so it is skipped here.
  if (i < input.size() && input[i] == '+') ++i;
  *output = 0;
  auto result = std::from_chars(input.data() + i, input.data() + input.size(), *output);
  if (result.ec == std::errc::result_out_of_range) return false;
  if (result.ec != std::errc()) return false;
  // from_chars also reads "inf" and "nan"; isfinite makes those return false.
  return !leading_blank && result.ptr == input.data() + input.size() && std::isfinite(*output);
}

std::string HexEncode(const void* bytes, size_t size) {
  static const char kHexChars[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) {
    // High half first, so 0xAB becomes "AB".
    out.push_back(kHexChars[b[i] >> 4]);
    out.push_back(kHexChars[b[i] & 0xF]);
  }
  return out;
}

bool HexStringToInt(std::string_view input, int* output) {
  // Hex texts describe bit patterns: "0xFFFFFFFF" reads as -1.
  uint32_t value = 0;
  // A text too large clamps to the unsigned maximum, so "100000000" stores -1 and returns false.
  bool ok = ParseInteger(input, &value, 16);
  *output = static_cast<int>(value);
  return ok;
}

bool HexStringToInt64(std::string_view input, int64_t* output) {
  uint64_t value = 0;
  bool ok = ParseInteger(input, &value, 16);
  *output = static_cast<int64_t>(value);
  return ok;
}

bool HexStringToBytes(std::string_view input, std::vector<uint8_t>* output) {
  output->clear();
  // Checked first, so an odd length leaves the output empty, while "01G0" fails later and leaves
  // the byte 0x01. Empty input succeeds with no bytes.
  if (input.size() % 2 != 0) return false;
  for (size_t i = 0; i < input.size(); i += 2) {
    int high = DigitValue(input[i], 16);
    int low = DigitValue(input[i + 1], 16);
    if (high < 0 || low < 0) return false;
    output->push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

}  // namespace base
