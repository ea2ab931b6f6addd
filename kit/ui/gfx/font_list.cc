/*
 * Keeps an ordered list of family names beside one primary Font that carries the size and style.
 * The constructors fill both and make sure the list is not empty; deriving replaces the primary
 * font and keeps the families. Metrics come from the primary font alone, while string widths and
 * Pango descriptions use the whole list. Description strings can be parsed and written back in the
 * same form.
 */
#include "ui/gfx/font_list.h"

#include <pango/pango.h>

#include <cstdlib>
#include <sstream>

#include "ui/gfx/canvas.h"

namespace gfx {
namespace {

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

// Font's public constructor takes no style, so the style is added by deriving with a size delta of
// 0. Without families the default font's name is used.
Font MakePrimary(const std::vector<std::string>& families, int style, int size_px) {
  Font base(families.empty() ? Font().GetFontName() : families.front(), size_px);
  return base.DeriveFont(0, style);
}

}  // namespace

FontList::FontList() : FontList(Font()) {}

FontList::FontList(const Font& font)
    : families_{font.GetFontName()}, primary_(font) {}

FontList::FontList(const std::string& description) {
  // Families come before the last comma; style words and the size after it.
  size_t comma = description.rfind(',');
  // For "A, B, Bold 15px" the names are "A, B" and the words are " Bold 15px". Without a comma the
  // whole string is read as style words, so "Bold 15px" gets the default family.
  std::string styles = comma == std::string::npos ? description
                                                   : description.substr(comma + 1);
  if (comma != std::string::npos) {
    std::stringstream names(description.substr(0, comma));
    std::string name;
    while (std::getline(names, name, ','))
      if (!Trim(name).empty())
        families_.push_back(Trim(name));
  }
  int style = Font::NORMAL;
  int size_px = Font().GetFontSize();
  std::stringstream words(styles);
  std::string word;
  while (words >> word) {
    if (word == "Bold")
      style |= Font::BOLD;
    else if (word == "Italic")
      style |= Font::ITALIC;
    else if (word.size() > 2 && word.compare(word.size() - 2, 2, "px") == 0)
      size_px = std::atoi(word.c_str());
  }
  if (families_.empty())
    families_.push_back(Font().GetFontName());
  primary_ = MakePrimary(families_, style, size_px);
}

FontList::FontList(const std::vector<std::string>& families, int style, int size_px)
    : families_(families), primary_(MakePrimary(families, style, size_px)) {
  if (families_.empty())
    families_.push_back(primary_.GetFontName());
}

FontList FontList::DeriveFontList(int style) const {
  return DeriveFontListWithSizeDeltaAndStyle(0, style);
}

FontList FontList::DeriveFontListWithSize(int size_px) const {
  // The size is passed on as a difference: asking for 14 on a 12 px list derives with +2.
  return DeriveFontListWithSizeDelta(size_px - GetFontSize());
}

FontList FontList::DeriveFontListWithSizeDelta(int size_delta) const {
  return DeriveFontListWithSizeDeltaAndStyle(size_delta, GetFontStyle());
}

FontList FontList::DeriveFontListWithSizeDeltaAndStyle(int size_delta, int style) const {
  FontList derived = *this;
  derived.primary_ = primary_.DeriveFont(size_delta, style);
  return derived;
}

int FontList::GetHeight() const { return primary_.GetHeight(); }
int FontList::GetBaseline() const { return primary_.GetBaseline(); }
int FontList::GetFontStyle() const { return primary_.GetStyle(); }
int FontList::GetFontSize() const { return primary_.GetFontSize(); }

int FontList::GetStringWidth(const std::u16string& text) const {
  return Canvas::GetStringWidth(text, *this);
}

std::string FontList::GetFontDescriptionString() const {
  std::string out;
  // The comma after the last family is needed: the parser splits at the last comma, so without it
  // that family would be read as style words.
  for (const std::string& family : families_)
    out += family + ",";
  if (GetFontStyle() & Font::BOLD)
    out += " Bold";
  if (GetFontStyle() & Font::ITALIC)
    out += " Italic";
  return out + " " + std::to_string(GetFontSize()) + "px";
}

PangoFontDescription* FontList::CreatePangoFontDescription() const {
  // The primary font supplies size and style; only the family is replaced, by the comma-separated
  // list Pango accepts. Pango copies the string, so joined may go out of scope.
  PangoFontDescription* desc = primary_.CreatePangoFontDescription();
  std::string joined;
  for (const std::string& family : families_)
    joined += (joined.empty() ? "" : ",") + family;
  pango_font_description_set_family(desc, joined.c_str());
  return desc;
}

}  // namespace gfx
