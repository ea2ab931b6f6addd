#ifndef UI_GFX_FONT_LIST_H_
#define UI_GFX_FONT_LIST_H_

#include <string>
#include <vector>

#include "ui/gfx/font.h"

namespace gfx {

// A font with fallback families, all at one size and style: the primary
// family first, then families Pango falls back to for missing glyphs.
// Made implicitly from a Font so that text calls take either.
class FontList {
 public:
  FontList();
  FontList(const Font& font);  // NOLINT: implicit on purpose.
  // "Family1,Family2, [Bold] [Italic] 14px".
  explicit FontList(const std::string& font_description_string);
  FontList(const std::vector<std::string>& families, int style, int size_px);

  FontList DeriveFontList(int style) const;
  FontList DeriveFontListWithSize(int size_px) const;
  FontList DeriveFontListWithSizeDelta(int size_delta) const;
  FontList DeriveFontListWithSizeDeltaAndStyle(int size_delta, int style) const;

  int GetHeight() const;
  int GetBaseline() const;
  int GetStringWidth(const std::u16string& text) const;
  int GetFontStyle() const;
  int GetFontSize() const;
  const std::vector<std::string>& families() const { return families_; }
  std::string GetFontDescriptionString() const;
  const Font& GetPrimaryFont() const { return primary_; }

  // A new description naming every family; the caller frees it.
  PangoFontDescription* CreatePangoFontDescription() const;

 private:
  std::vector<std::string> families_;
  Font primary_;
};

}  // namespace gfx

#endif  // UI_GFX_FONT_LIST_H_
