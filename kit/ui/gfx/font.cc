/*
 * Implements Font as a thin handle over a shared PlatformFontPango, which supplies the family,
 * size, style and metrics. Deriving a font makes a new platform font unless nothing changes, so
 * existing handles never see a change. Text widths are measured by Canvas through a one-family
 * FontList, and descriptions for Pango come from the platform font.
 */
#include "ui/gfx/font.h"

#include <pango/pango.h>

#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/pango_util.h"
#include "ui/gfx/platform_font_pango.h"

namespace gfx {
namespace {

std::shared_ptr<PlatformFontPango> DefaultPlatformFont() {
  // Built once, on first use, and shared by each default Font. The pointer is never deleted, so
  // default fonts still work while other statics are destroyed at exit.
  static const auto* font = new std::shared_ptr<PlatformFontPango>(
      std::make_shared<PlatformFontPango>(PlatformFontPango::DefaultFamily(),
                                          PlatformFontPango::kDefaultFontSizePx,
                                          Font::NORMAL));
  return *font;
}

}  // namespace

Font::Font() : platform_font_(DefaultPlatformFont()) {}

Font::Font(const std::string& font_name, int font_size_px)
    : platform_font_(std::make_shared<PlatformFontPango>(font_name, font_size_px,
                                                         NORMAL)) {}

Font::Font(std::shared_ptr<PlatformFontPango> platform_font)
    : platform_font_(std::move(platform_font)) {}

Font::Font(const Font& other) = default;
Font& Font::operator=(const Font& other) = default;
Font::~Font() = default;

Font Font::DeriveFont(int size_delta) const {
  return DeriveFont(size_delta, GetStyle());
}

Font Font::DeriveFont(int size_delta, int style) const {
  // Returning a copy keeps the same platform font, so pointer comparison still finds the two
  // equal. Otherwise style replaces the old style and is not added to it: deriving ITALIC from a
  // bold font drops the bold.
  if (size_delta == 0 && style == GetStyle())
    return *this;
  return Font(std::make_shared<PlatformFontPango>(
      platform_font_->family(), platform_font_->size_px() + size_delta, style));
}

int Font::GetHeight() const { return platform_font_->height(); }
int Font::GetBaseline() const { return platform_font_->baseline(); }
int Font::GetCapHeight() const { return platform_font_->cap_height(); }
int Font::GetAverageCharacterWidth() const { return platform_font_->average_width(); }

int Font::GetStringWidth(const std::u16string& text) const {
  return Canvas::GetStringWidth(text, FontList(*this));
}

int Font::GetExpectedTextWidth(int length) const {
  // A cheap estimate from the average width; no text is laid out.
  return length * GetAverageCharacterWidth();
}

int Font::GetStyle() const { return platform_font_->style(); }
std::string Font::GetFontName() const { return platform_font_->family(); }
int Font::GetFontSize() const { return platform_font_->size_px(); }

std::string Font::GetActualFontNameForTesting() const {
  PangoFontDescription* desc = CreatePangoFontDescription();
  // Loading makes Pango resolve the requested family to an installed one. If nothing loads, the
  // name stays empty.
  PangoFont* font = pango_context_load_font(GetThreadPangoContext(), desc);
  std::string name;
  if (font) {
    PangoFontDescription* actual = pango_font_describe(font);
    // The family string belongs to actual, so it is copied before actual is freed.
    name = pango_font_description_get_family(actual);
    pango_font_description_free(actual);
    g_object_unref(font);
  }
  pango_font_description_free(desc);
  return name;
}

PangoFontDescription* Font::CreatePangoFontDescription() const {
  return platform_font_->CreateDescription();
}

}  // namespace gfx
