/*
 * Cuts text into pieces at a character, a substring or runs of blanks. Two templates serve the
 * 8-bit and UTF-16 overloads, with the TrimT overloads picking the matching trim function. Results
 * are cleared first, so earlier contents of the vector are lost.
 */
#include "base/strings/string_split.h"

#include "base/strings/string_util.h"

namespace base {

namespace {

void TrimT(const std::string& in, std::string* out) { TrimWhitespaceASCII(in, TRIM_ALL, out); }
void TrimT(const string16& in, string16* out) { TrimWhitespace(in, TRIM_ALL, out); }

template <typename Str>
void SplitT(const Str& str, typename Str::value_type c, bool trim, std::vector<Str>* r) {
  r->clear();
  // Without this, the loop below would give one empty piece for an empty text.
  if (str.empty()) return;
  size_t last = 0;
  // Runs one step past the last character so that the end acts as a separator: "a," gives "a" and
  // "".
  for (size_t i = 0; i <= str.size(); ++i) {
    if (i != str.size() && str[i] != c) continue;
    Str piece = str.substr(last, i - last);
    if (trim) {
      Str trimmed;
      TrimT(piece, &trimmed);
      piece = trimmed;
    }
    r->push_back(piece);
    last = i + 1;
  }
}

// Unlike SplitT, this has no early return for empty text, which therefore gives one empty piece.
template <typename Str>
void SplitSubstrT(const Str& str, const Str& s, std::vector<Str>* r) {
  r->clear();
  size_t begin = 0;
  while (true) {
    size_t end = str.find(s, begin);
    Str piece = str.substr(begin, end == Str::npos ? Str::npos : end - begin);
    Str trimmed;
    TrimT(piece, &trimmed);
    r->push_back(trimmed);
    if (end == Str::npos) break;
    begin = end + s.size();
  }
}

}  // namespace

void SplitString(const std::string& str, char c, std::vector<std::string>* r) { SplitT(str, c, true, r); }
void SplitString(const string16& str, char16 c, std::vector<string16>* r) { SplitT(str, c, true, r); }
void SplitStringDontTrim(const std::string& str, char c, std::vector<std::string>* r) { SplitT(str, c, false, r); }
void SplitStringDontTrim(const string16& str, char16 c, std::vector<string16>* r) { SplitT(str, c, false, r); }
void SplitStringUsingSubstr(const std::string& str, const std::string& s, std::vector<std::string>* r) {
  SplitSubstrT(str, s, r);
}
void SplitStringUsingSubstr(const string16& str, const string16& s, std::vector<string16>* r) {
  SplitSubstrT(str, s, r);
}

void SplitStringAlongWhitespace(const std::string& str, std::vector<std::string>* result) {
  result->clear();
  std::string piece;
  for (char c : str) {
    if (IsAsciiWhitespace(c)) {
      // Within a run of blanks the piece is already empty, so " a  b " gives just "a" and "b".
      if (!piece.empty()) result->push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  // The last piece has no blank after it to push it.
  if (!piece.empty()) result->push_back(piece);
}

}  // namespace base
