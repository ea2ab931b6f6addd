#ifndef UI_GFX_FONT_H_
#define UI_GFX_FONT_H_

#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

class PlatformFontPango;

// A font: family, pixel size and style, resolved through fontconfig and
// measured with Pango. Copies share one platform font, so a copied font is
// the same handle. Fonts may be used on any thread.
class Font {
 public:
  enum FontStyle {
    NORMAL = 0,
    BOLD = 1,
    ITALIC = 2,
    UNDERLINE = 4,
  };

  // The default UI font: the fontconfig match for a Chinese sans serif
  // (Noto Sans CJK SC here) at 12 px.
  Font();
  Font(const std::string& font_name, int font_size_px);
  Font(const Font& other);
  Font& operator=(const Font& other);
  ~Font();

  Font DeriveFont(int size_delta) const;
  Font DeriveFont(int size_delta, int style) const;

  int GetHeight() const;
  int GetBaseline() const;
  int GetCapHeight() const;
  int GetAverageCharacterWidth() const;
  int GetStringWidth(const std::u16string& text) const;
  int GetExpectedTextWidth(int length) const;
  int GetStyle() const;
  std::string GetFontName() const;
  int GetFontSize() const;
  // The family fontconfig actually picks for this font's name.
  std::string GetActualFontNameForTesting() const;

  // A new description of this font; the caller frees it.
  PangoFontDescription* CreatePangoFontDescription() const;
  const PlatformFontPango* platform_font() const { return platform_font_.get(); }

 private:
  explicit Font(std::shared_ptr<PlatformFontPango> platform_font);

  std::shared_ptr<PlatformFontPango> platform_font_;
};

}  // namespace gfx

#endif  // UI_GFX_FONT_H_
