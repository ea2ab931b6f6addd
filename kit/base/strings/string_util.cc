/*
 * Trims, compares, replaces and joins text. Most of the work is done by templates in the unnamed
 * namespace, and the public overloads choose the character type and the flags. Case mapping
 * touches only A to Z, so UTF-8 bytes and UTF-16 units beyond ASCII pass through unchanged. Sizes
 * and offsets therefore count bytes in the std::string forms and UTF-16 units in the string16
 * forms.
 */
#include "base/strings/string_util.h"

#include <algorithm>

namespace base {

const char kWhitespaceASCII[] = " \t\n\v\f\r";
// Holds the same six ASCII blanks as the 8-bit set, so other Unicode spaces, such as the no-break
// space, are not trimmed.
const char16 kWhitespaceUTF16[] = u" \t\n\v\f\r";

namespace {

template <typename Char>
Char ToLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}
template <typename Char>
Char ToUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Returns which ends really lost characters, not which were asked for. With TRIM_ALL, " ab" gives
// begin 1 and end 2, so the output is "ab" and the result is TRIM_LEADING.
template <typename Str>
TrimPositions TrimT(const Str& input, std::basic_string_view<typename Str::value_type> trim_chars,
                    TrimPositions positions, Str* output) {
  size_t last = input.size();
  size_t begin = (positions & TRIM_LEADING) ? input.find_first_not_of(trim_chars) : 0;
  // For an empty input `last - 1` wraps around; the check below catches that before `end` is used.
  size_t end = (positions & TRIM_TRAILING) ? input.find_last_not_of(trim_chars) : last - 1;
  if (input.empty() || begin == Str::npos || end == Str::npos) {
    output->clear();
    // A text made up only of trim characters has no end to compare, so the requested positions are
    // returned.
    return input.empty() ? TRIM_NONE : positions;
  }
  *output = input.substr(begin, end - begin + 1);
  return static_cast<TrimPositions>((begin != 0 ? TRIM_LEADING : 0) | (end != last - 1 ? TRIM_TRAILING : 0));
}

template <typename Char>
bool StartsWithT(std::basic_string_view<Char> str, std::basic_string_view<Char> search, bool case_sensitive) {
  // The comparison below reads search.size() characters from `str`, so this must come first. An
  // empty `search` matches any text.
  if (search.size() > str.size()) return false;
  if (case_sensitive) return str.substr(0, search.size()) == search;
  return std::equal(search.begin(), search.end(), str.begin(),
                    [](Char a, Char b) { return ToLower(a) == ToLower(b); });
}

template <typename Char>
bool EndsWithT(std::basic_string_view<Char> str, std::basic_string_view<Char> search, bool case_sensitive) {
  // Also keeps the subtraction below from wrapping.
  if (search.size() > str.size()) return false;
  std::basic_string_view<Char> tail = str.substr(str.size() - search.size());
  if (case_sensitive) return tail == search;
  return std::equal(search.begin(), search.end(), tail.begin(),
                    [](Char a, Char b) { return ToLower(a) == ToLower(b); });
}

template <typename Str>
void ReplaceT(Str* str, size_t start_offset, std::basic_string_view<typename Str::value_type> find_this,
              std::basic_string_view<typename Str::value_type> replace_with, bool replace_all) {
  // An empty text is found at every position, so the loop would never end.
  if (find_this.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains `find_this` is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa". An offset past the end finds nothing and
  // changes nothing.
  for (size_t pos = str->find(find_this, start_offset); pos != Str::npos;
       pos = str->find(find_this, pos + replace_with.size())) {
    str->replace(pos, find_this.size(), replace_with);
    if (!replace_all) return;
  }
}

template <typename Str>
Str JoinT(const std::vector<Str>& parts, std::basic_string_view<typename Str::value_type> separator) {
  Str result;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Empty parts still get their separator: "a", "" and "b" joined with "," give "a,,b".
    if (i) result.append(separator);
    result.append(parts[i]);
  }
  return result;
}

// Placeholders are one digit, $1 to $9, so "$10" is the first text followed by a 0. Offsets follow
// the order in the format, not the numbers: "$2 $1" with "a" and "bc" gives "bc a" and the offsets
// 0 and 3.
template <typename Str>
Str ReplacePlaceholdersT(std::basic_string_view<typename Str::value_type> format, const std::vector<Str>& subst,
                         std::vector<size_t>* offsets) {
  Str result;
  if (offsets) offsets->clear();
  for (size_t i = 0; i < format.size(); ++i) {
    // A '$' at the very end has nothing after it and is copied as it is.
    if (format[i] != '$' || i + 1 >= format.size()) {
      result.push_back(format[i]);
      continue;
    }
    auto next = format[i + 1];
    if (next == '$') {
      result.push_back('$');
      ++i;
    } else if (next >= '1' && next <= '9') {
      size_t index = static_cast<size_t>(next - '1');
      // Taken before appending, so it marks where the inserted text starts. It is recorded even if
      // `subst` has no such entry and nothing is inserted.
      if (offsets) offsets->push_back(result.size());
      if (index < subst.size()) result.append(subst[index]);
      ++i;
    } else {
      // Only the '$' is written; the next pass copies the character after it.
      result.push_back('$');
    }
  }
  return result;
}

}  // namespace

bool TrimString(const std::string& input, std::string_view trim_chars, std::string* output) {
  // True when something was cut off; an empty input gives false.
  return TrimT(input, trim_chars, TRIM_ALL, output) != TRIM_NONE;
}
bool TrimString(const string16& input, std::u16string_view trim_chars, string16* output) {
  return TrimT(input, trim_chars, TRIM_ALL, output) != TRIM_NONE;
}
TrimPositions TrimWhitespaceASCII(const std::string& input, TrimPositions positions, std::string* output) {
  return TrimT(input, std::string_view(kWhitespaceASCII), positions, output);
}
TrimPositions TrimWhitespace(const string16& input, TrimPositions positions, string16* output) {
  return TrimT(input, std::u16string_view(kWhitespaceUTF16), positions, output);
}
std::string TrimWhitespaceASCII(std::string_view input) {
  std::string output;
  TrimWhitespaceASCII(std::string(input), TRIM_ALL, &output);
  return output;
}

std::string CollapseWhitespaceASCII(const std::string& text, bool trim_sequences_with_line_breaks) {
  std::string result;
  // Starts as true so that leading blanks write no space.
  bool in_whitespace = true;
  bool saw_line_break = false;
  for (char c : text) {
    if (IsAsciiWhitespace(c)) {
      if (!in_whitespace) {
        in_whitespace = true;
        // The first blank of a run, whichever it is, becomes one space; the rest add nothing.
        result.push_back(' ');
      }
      if (trim_sequences_with_line_breaks && !saw_line_break && (c == '\n' || c == '\r')) saw_line_break = true;
    } else {
      // The space is already written before a line break in its run can be seen, so it is taken
      // back here. With the flag set, "a \n b" becomes "ab"; without it, "a b".
      if (saw_line_break && !result.empty() && result.back() == ' ') result.pop_back();
      in_whitespace = false;
      saw_line_break = false;
      result.push_back(c);
    }
  }
  // Drops the space left by blanks at the end.
  if (in_whitespace && !result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

std::string StringToLowerASCII(std::string_view str) {
  std::string result(str);
  for (char& c : result) c = ToLower(c);
  return result;
}
string16 StringToLowerASCII(std::u16string_view str) {
  string16 result(str);
  for (char16& c : result) c = ToLower(c);
  return result;
}
std::string StringToUpperASCII(std::string_view str) {
  std::string result(str);
  for (char& c : result) c = ToUpper(c);
  return result;
}
string16 StringToUpperASCII(std::u16string_view str) {
  string16 result(str);
  for (char16& c : result) c = ToUpper(c);
  return result;
}

// Only `str` is lowered, so `lowercase_ascii` must already be lower case; a capital letter in it
// never matches.
bool LowerCaseEqualsASCII(std::string_view str, std::string_view lowercase_ascii) {
  return str.size() == lowercase_ascii.size() &&
         std::equal(str.begin(), str.end(), lowercase_ascii.begin(), [](char a, char b) { return ToLower(a) == b; });
}
bool LowerCaseEqualsASCII(std::u16string_view str, std::string_view lowercase_ascii) {
  return str.size() == lowercase_ascii.size() &&
         std::equal(str.begin(), str.end(), lowercase_ascii.begin(),
                    [](char16 a, char b) { return ToLower(a) == static_cast<unsigned char>(b); });
}

int CompareCaseInsensitiveASCII(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = ToLower(a[i]), y = ToLower(b[i]);
    // Compared as unsigned so that bytes above 0x7F sort after ASCII whether or not char is
    // signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  // With a common prefix the shorter text sorts first: "ab" comes before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
bool EqualsCaseInsensitiveASCII(std::string_view a, std::string_view b) { return CompareCaseInsensitiveASCII(a, b) == 0; }

bool StartsWithASCII(std::string_view str, std::string_view search, bool case_sensitive) {
  return StartsWithT(str, search, case_sensitive);
}
bool StartsWith(std::u16string_view str, std::u16string_view search, bool case_sensitive) {
  return StartsWithT(str, search, case_sensitive);
}
bool EndsWith(std::string_view str, std::string_view search, bool case_sensitive) {
  return EndsWithT(str, search, case_sensitive);
}
bool EndsWith(std::u16string_view str, std::u16string_view search, bool case_sensitive) {
  return EndsWithT(str, search, case_sensitive);
}

void ReplaceSubstringsAfterOffset(std::string* str, size_t start_offset, std::string_view find_this,
                                  std::string_view replace_with) {
  ReplaceT(str, start_offset, find_this, replace_with, true);
}
void ReplaceSubstringsAfterOffset(string16* str, size_t start_offset, std::u16string_view find_this,
                                  std::u16string_view replace_with) {
  ReplaceT(str, start_offset, find_this, replace_with, true);
}
void ReplaceFirstSubstringAfterOffset(std::string* str, size_t start_offset, std::string_view find_this,
                                      std::string_view replace_with) {
  ReplaceT(str, start_offset, find_this, replace_with, false);
}
void ReplaceFirstSubstringAfterOffset(string16* str, size_t start_offset, std::u16string_view find_this,
                                      std::u16string_view replace_with) {
  ReplaceT(str, start_offset, find_this, replace_with, false);
}

bool ReplaceChars(const std::string& input, std::string_view replace_chars, std::string_view replace_with,
                  std::string* output) {
  // Built separately and assigned at the end, so `output` may be the very string passed as
  // `input`.
  std::string result;
  bool replaced = false;
  for (char c : input) {
    if (replace_chars.find(c) != std::string_view::npos) {
      // Each hit inserts the whole replacement, and runs are not merged: "a//b" with "/" and "_"
      // gives "a__b".
      result.append(replace_with);
      replaced = true;
    } else {
      result.push_back(c);
    }
  }
  *output = result;
  return replaced;
}

bool RemoveChars(const std::string& input, std::string_view remove_chars, std::string* output) {
  // An empty replacement makes each hit vanish; the result still tells whether there was one.
  return ReplaceChars(input, remove_chars, std::string_view(), output);
}

std::string JoinString(const std::vector<std::string>& parts, std::string_view separator) {
  return JoinT(parts, separator);
}
string16 JoinString(const std::vector<string16>& parts, std::u16string_view separator) {
  return JoinT(parts, separator);
}

string16 ReplaceStringPlaceholders(const string16& format_string, const std::vector<string16>& subst,
                                   std::vector<size_t>* offsets) {
  return ReplacePlaceholdersT<string16>(format_string, subst, offsets);
}
std::string ReplaceStringPlaceholders(std::string_view format_string, const std::vector<std::string>& subst,
                                      std::vector<size_t>* offsets) {
  return ReplacePlaceholdersT<std::string>(format_string, subst, offsets);
}

}  // namespace base
