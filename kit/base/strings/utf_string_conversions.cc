/*
 * Converts text between UTF-8, UTF-16 and wide strings one code point at a time. NextUTF8,
 * NextUTF16 and CheckWide return a valid code point or U+FFFD, and clear the caller's valid flag
 * on bad input; the result is then encoded for the target. The pointer-and-length forms return
 * that flag, while the view forms drop it, so there bad input shows only as U+FFFD. The ASCII
 * conversions skip decoding and copy unit by unit.
 */
#include "base/strings/utf_string_conversions.h"

#include "base/logging.h"

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates (0xD800 to 0xDFFF) are only halves of UTF-16 pairs, so they do not count as code
// points.
bool IsValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Reads one code point at *i and advances; invalid sequences give U+FFFD
// and consume one byte.
char32_t NextUTF8(const unsigned char* s, size_t len, size_t* i, bool* valid) {
  // Callers must ensure *i < len; the bytes after the lead are checked below.
  unsigned char lead = s[*i];
  if (lead < 0x80) {
    ++*i;
    return lead;
  }
  int extra;
  char32_t c;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    ++*i;
    *valid = false;
    return kReplacement;
  }
  // The last continuation byte would be at *i + extra. With E5 BC at the end of the text, extra is
  // 2 and the test fails; BC is then read alone as a bad lead, so the two bytes give two U+FFFD.
  if (*i + static_cast<size_t>(extra) >= len) {
    ++*i;
    *valid = false;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = s[*i + k];
    if ((b & 0xC0) != 0x80) {
      // Skipping only the lead lets the byte that broke the sequence be read afresh: E5 41 gives
      // U+FFFD and then "A".
      ++*i;
      *valid = false;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E5 BC B9 goes from 0x5 to 0x17C to 0x5F39.
    c = (c << 6) | (b & 0x3F);
  }
  // Smallest code point allowed for each count of extra bytes. It rejects overlong forms: C0 80
  // decodes to 0, which is below 0x80.
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || !IsValidCodePoint(c)) {
    ++*i;
    *valid = false;
    return kReplacement;
  }
  *i += extra + 1;
  return c;
}

// Reads one code point at *i, which must be below len. A lone surrogate consumes just itself, so
// the unit after it is still read normally.
char32_t NextUTF16(const char16* s, size_t len, size_t* i, bool* valid) {
  char16 u = s[*i];
  ++*i;
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (u <= 0xDBFF && *i < len && s[*i] >= 0xDC00 && s[*i] <= 0xDFFF) {
    // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[*i] - 0xDC00);
    ++*i;
    return c;
  }
  *valid = false;
  return kReplacement;
}

// Expects a code point already validated by one of the readers; it checks nothing itself.
void AppendUTF8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUTF16(char32_t c, string16* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16>(c));
    return;
  }
  // Reverses the pairing in NextUTF16: 0x1F600 leaves 0xF600, whose top bits 0x3D give D83D and
  // low bits 0x200 give DE00.
  c -= 0x10000;
  out->push_back(static_cast<char16>(0xD800 + (c >> 10)));
  out->push_back(static_cast<char16>(0xDC00 + (c & 0x3FF)));
}

// Wide units are taken as whole code points, so surrogates are not paired here: each becomes
// U+FFFD.
char32_t CheckWide(wchar_t w, bool* valid) {
  char32_t c = static_cast<char32_t>(w);
  if (IsValidCodePoint(c)) return c;
  *valid = false;
  return kReplacement;
}

}  // namespace

bool UTF8ToUTF16(const char* src, size_t src_len, string16* output) {
  output->clear();
  // Enough for any input: a sequence never yields more UTF-16 units than it has bytes, four bytes
  // giving two units and a bad byte one.
  output->reserve(src_len);
  bool valid = true;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  for (size_t i = 0; i < src_len;) AppendUTF16(NextUTF8(s, src_len, &i, &valid), output);
  return valid;
}

string16 UTF8ToUTF16(std::string_view utf8) {
  string16 out;
  UTF8ToUTF16(utf8.data(), utf8.size(), &out);
  return out;
}

bool UTF16ToUTF8(const char16* src, size_t src_len, std::string* output) {
  output->clear();
  // Only a first guess: units from 0x800 up, outside surrogate pairs, take three bytes each, so
  // the string may still grow.
  output->reserve(src_len * 3 / 2);
  bool valid = true;
  for (size_t i = 0; i < src_len;) AppendUTF8(NextUTF16(src, src_len, &i, &valid), output);
  return valid;
}

std::string UTF16ToUTF8(std::u16string_view utf16) {
  std::string out;
  UTF16ToUTF8(utf16.data(), utf16.size(), &out);
  return out;
}

bool WideToUTF8(const wchar_t* src, size_t src_len, std::string* output) {
  output->clear();
  bool valid = true;
  for (size_t i = 0; i < src_len; ++i) AppendUTF8(CheckWide(src[i], &valid), output);
  return valid;
}

std::string WideToUTF8(std::wstring_view wide) {
  std::string out;
  WideToUTF8(wide.data(), wide.size(), &out);
  return out;
}

bool UTF8ToWide(const char* src, size_t src_len, std::wstring* output) {
  output->clear();
  bool valid = true;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  for (size_t i = 0; i < src_len;) output->push_back(static_cast<wchar_t>(NextUTF8(s, src_len, &i, &valid)));
  return valid;
}

std::wstring UTF8ToWide(std::string_view utf8) {
  std::wstring out;
  UTF8ToWide(utf8.data(), utf8.size(), &out);
  return out;
}

string16 WideToUTF16(std::wstring_view wide) {
  string16 out;
  bool valid = true;
  for (wchar_t w : wide) AppendUTF16(CheckWide(w, &valid), &out);
  return out;
}

std::wstring UTF16ToWide(std::u16string_view utf16) {
  std::wstring out;
  bool valid = true;
  for (size_t i = 0; i < utf16.size();)
    out.push_back(static_cast<wchar_t>(NextUTF16(utf16.data(), utf16.size(), &i, &valid)));
  return out;
}

string16 ASCIIToUTF16(std::string_view ascii) {
  // Bytes are widened one by one, not decoded, so UTF-8 text beyond ASCII must go through
  // UTF8ToUTF16.
  DCHECK(IsStringASCII(ascii)) << ascii;
  return string16(ascii.begin(), ascii.end());
}

std::string UTF16ToASCII(std::u16string_view utf16) {
  DCHECK(IsStringASCII(utf16));
  std::string out;
  out.reserve(utf16.size());
  // The cast keeps only the low byte, so a non-ASCII unit such as 0x5F39 would come out as 0x39,
  // the digit 9.
  for (char16 c : utf16) out.push_back(static_cast<char>(c));
  return out;
}

std::wstring ASCIIToWide(std::string_view ascii) {
  DCHECK(IsStringASCII(ascii)) << ascii;
  return std::wstring(ascii.begin(), ascii.end());
}

bool IsStringUTF8(std::string_view str) {
  bool valid = true;
  const auto* s = reinterpret_cast<const unsigned char*>(str.data());
  // The flag decides, not the returned character, so a properly encoded U+FFFD counts as valid.
  // The loop stops at the first error, and empty text is valid.
  for (size_t i = 0; i < str.size() && valid;) NextUTF8(s, str.size(), &i, &valid);
  return valid;
}

bool IsStringASCII(std::string_view str) {
  for (char c : str)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsStringASCII(std::u16string_view str) {
  for (char16 c : str)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace base
