#include "orvelle/orvelle/text_to_speech/speech_text_builder.h"

#include <iconv.h>

#include "base/strings/utf_string_conversions.h"

namespace orvelle {

namespace {

// Whether the Japanese code page can hold every character of `text`; a
// simplified-only Chinese character, for one, makes the text Chinese.
bool FitsJapaneseCodePage(const std::string& text) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1))
    return false;
  std::string in = text;
  char* in_ptr = in.data();
  size_t in_left = in.size();
  std::string out(in.size() * 2 + 4, '\0');
  char* out_ptr = out.data();
  size_t out_left = out.size();
  size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  return result != static_cast<size_t>(-1) && in_left == 0;
}

void AppendEscaped(const std::string& text, std::string* out) {
  for (char c : text) {
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      case '\'':
        *out += "&apos;";
        break;
      default:
        *out += c;
    }
  }
}

}  // namespace

bool ContainsKana(std::wstring_view text) {
  for (wchar_t c : text) {
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA))
      return true;
  }
  return false;
}

SpeechTextBuilder::SpeechTextBuilder(bool japanese_voice) : japanese_voice_(japanese_voice) {}

SpeechTextBuilder& SpeechTextBuilder::Append(const std::string& text) {
  std::wstring wide = base::UTF8ToWide(text);
  Language language = kChinese;
  if (japanese_voice_ && ContainsKana(wide) && FitsJapaneseCodePage(text)) {
    language = kJapanese;
  } else {
    // Chinese voices know 之 but not the Japanese particle の.
    for (wchar_t& c : wide) {
      if (c == 0x306E)
        c = 0x4E4B;
    }
  }
  if (run_language_ != kNone && run_language_ != language)
    CloseRun();
  run_language_ = language;
  run_ += base::WideToUTF8(wide);
  return *this;
}

std::string SpeechTextBuilder::GetText() {
  CloseRun();
  if (output_.empty())
    return std::string();
  return "<speak>" + output_ + "</speak>";
}

// Chinese runs are spoken by the chosen Chinese voice, which speaks the
// whole sentence; Japanese runs switch to the Japanese voice for their
// length.
void SpeechTextBuilder::CloseRun() {
  if (run_language_ == kJapanese) {
    output_ += "<voice xml:lang=\"ja\">";
    AppendEscaped(run_, &output_);
    output_ += "</voice>";
  } else if (run_language_ == kChinese) {
    AppendEscaped(run_, &output_);
  }
  run_.clear();
  run_language_ = kNone;
}

}  // namespace orvelle
