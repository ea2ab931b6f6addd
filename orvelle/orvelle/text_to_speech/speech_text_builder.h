// Builds the markup one spoken sentence is handed to the speech engine in:
// the text split into Chinese and Japanese runs, Japanese runs marked for
// the Japanese voice, every character of the text escaped so that nothing a
// viewer writes can act as markup.
#pragma once

#include <string>
#include <string_view>

namespace orvelle {

// True when `text` holds hiragana (U+3041-U+3096) or katakana
// (U+30A1-U+30FA).
bool ContainsKana(std::wstring_view text);

class SpeechTextBuilder {
 public:
  // `japanese_voice`: Japanese runs are possible (a Japanese voice exists).
  explicit SpeechTextBuilder(bool japanese_voice);

  // Appends UTF-8 text, as a run of its own language.
  SpeechTextBuilder& Append(const std::string& text);
  // The whole markup (SSML); empty when nothing was appended.
  std::string GetText();

 private:
  enum Language { kNone, kChinese, kJapanese };

  void CloseRun();

  const bool japanese_voice_;
  Language run_language_ = kNone;
  std::string run_;
  std::string output_;
};

}  // namespace orvelle
