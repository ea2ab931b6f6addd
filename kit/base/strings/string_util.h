// Everyday text helpers. Case handling is ASCII only: other characters are
// compared and kept as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/strings/string16.h"

namespace base {

// The blanks that the Trim functions remove: space, \t, \n, \v, \f, \r.
extern const char kWhitespaceASCII[];
extern const char16 kWhitespaceUTF16[];

enum TrimPositions { TRIM_NONE = 0, TRIM_LEADING = 1 << 0, TRIM_TRAILING = 1 << 1, TRIM_ALL = TRIM_LEADING | TRIM_TRAILING };

// Remove any of `trim_chars` from the given ends; return whether anything
// was removed.
bool TrimString(const std::string& input, std::string_view trim_chars, std::string* output);
bool TrimString(const string16& input, std::u16string_view trim_chars, string16* output);
TrimPositions TrimWhitespaceASCII(const std::string& input, TrimPositions positions, std::string* output);
TrimPositions TrimWhitespace(const string16& input, TrimPositions positions, string16* output);
std::string TrimWhitespaceASCII(std::string_view input);
// Trims, and collapses every inner run of blanks containing a line break
// (or any run, with trim_sequences_with_line_breaks false) to one space.
std::string CollapseWhitespaceASCII(const std::string& text, bool trim_sequences_with_line_breaks);

std::string StringToLowerASCII(std::string_view str);
string16 StringToLowerASCII(std::u16string_view str);
std::string StringToUpperASCII(std::string_view str);
string16 StringToUpperASCII(std::u16string_view str);
bool LowerCaseEqualsASCII(std::string_view str, std::string_view lowercase_ascii);
bool LowerCaseEqualsASCII(std::u16string_view str, std::string_view lowercase_ascii);
// <0, 0, >0 as strcmp, ignoring ASCII case.
int CompareCaseInsensitiveASCII(std::string_view a, std::string_view b);
bool EqualsCaseInsensitiveASCII(std::string_view a, std::string_view b);

bool StartsWithASCII(std::string_view str, std::string_view search, bool case_sensitive);
bool StartsWith(std::u16string_view str, std::u16string_view search, bool case_sensitive);
bool EndsWith(std::string_view str, std::string_view search, bool case_sensitive);
bool EndsWith(std::u16string_view str, std::u16string_view search, bool case_sensitive);

// Replace every occurrence of `find_this` after `start_offset`.
void ReplaceSubstringsAfterOffset(std::string* str, size_t start_offset, std::string_view find_this,
                                  std::string_view replace_with);
void ReplaceSubstringsAfterOffset(string16* str, size_t start_offset, std::u16string_view find_this,
                                  std::u16string_view replace_with);
// Replace only the first occurrence after `start_offset`.
void ReplaceFirstSubstringAfterOffset(std::string* str, size_t start_offset, std::string_view find_this,
                                      std::string_view replace_with);
void ReplaceFirstSubstringAfterOffset(string16* str, size_t start_offset, std::u16string_view find_this,
                                      std::u16string_view replace_with);
// Replaces each of `replace_chars` with `replace_with`; returns whether any was.
bool ReplaceChars(const std::string& input, std::string_view replace_chars, std::string_view replace_with,
                  std::string* output);
bool RemoveChars(const std::string& input, std::string_view remove_chars, std::string* output);

std::string JoinString(const std::vector<std::string>& parts, std::string_view separator);
string16 JoinString(const std::vector<string16>& parts, std::u16string_view separator);

// "$1".."$9" in `format_string` become subst[0..8]; "$$" is one "$".
string16 ReplaceStringPlaceholders(const string16& format_string, const std::vector<string16>& subst,
                                   std::vector<size_t>* offsets);
std::string ReplaceStringPlaceholders(std::string_view format_string, const std::vector<std::string>& subst,
                                      std::vector<size_t>* offsets);

inline bool IsAsciiWhitespace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace base
