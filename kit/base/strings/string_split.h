// Splitting text at a separator.
//
// SplitString splits at every `c` and trims blanks from each piece; empty
// pieces are kept ("a,,b" -> {"a", "", "b"}), and an empty input gives no
// pieces. The *DontTrim forms keep pieces exactly as they are.
#pragma once

#include <string>
#include <vector>

#include "base/strings/string16.h"

namespace base {

void SplitString(const std::string& str, char c, std::vector<std::string>* r);
void SplitString(const string16& str, char16 c, std::vector<string16>* r);
void SplitStringDontTrim(const std::string& str, char c, std::vector<std::string>* r);
void SplitStringDontTrim(const string16& str, char16 c, std::vector<string16>* r);
// Splits at every occurrence of the substring `s`, trimming each piece.
void SplitStringUsingSubstr(const std::string& str, const std::string& s, std::vector<std::string>* r);
void SplitStringUsingSubstr(const string16& str, const string16& s, std::vector<string16>* r);
// Splits at blanks, dropping empty pieces.
void SplitStringAlongWhitespace(const std::string& str, std::vector<std::string>* result);

}  // namespace base
