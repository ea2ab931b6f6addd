/*
 * Finds the default UI family through fontconfig and measures fonts with Pango. A font object
 * holds only family, size and style until a metric getter is called; the first such call measures
 * all metrics together, and later ones read the stored values.
 */
#include "ui/gfx/platform_font_pango.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <cmath>

#include "ui/gfx/font.h"
#include "ui/gfx/pango_util.h"

namespace gfx {
namespace {

std::string LookUpDefaultFamily() {
  // The UI is Chinese: ask for a sans serif that covers zh-cn.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  std::string family = "Sans";
  if (!pattern)
    return family;
  // Fontconfig expects both substitutions before a match: the first applies the configured
  // aliases, the second fills in defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* name = nullptr;
  // The name points into the match, so it is copied before the pattern is destroyed.
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
    family = reinterpret_cast<const char*>(name);
  if (match)
    FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

}  // namespace

PlatformFontPango::PlatformFontPango(const std::string& family, int size_px, int style)
    : family_(family), size_px_(size_px < 1 ? 1 : size_px), style_(style) {}

const std::string& PlatformFontPango::DefaultFamily() {
  // Allocated and never deleted, so the reference stays valid even while static objects are
  // destroyed at exit.
  static const std::string* family = new std::string(LookUpDefaultFamily());
  return *family;
}

// The caller frees the description.
PangoFontDescription* PlatformFontPango::CreateDescription() const {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family_.c_str());
  // An absolute size is in pixels and not points, so the context's resolution does not scale it.
  pango_font_description_set_absolute_size(desc, size_px_ * PANGO_SCALE);
  pango_font_description_set_weight(
      desc, (style_ & Font::BOLD) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      desc, (style_ & Font::ITALIC) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

void PlatformFontPango::EnsureMetrics() const {
  // Font objects may be shared between threads. call_once lets one caller measure while others
  // wait, and they then see the finished fields.
  std::call_once(metrics_once_, [this] {
    PangoContext* context = GetThreadPangoContext();
    PangoFontDescription* desc = CreateDescription();
    PangoFontMetrics* metrics = pango_context_get_metrics(
        context, desc, pango_language_from_string("zh-cn"));
    int ascent = pango_font_metrics_get_ascent(metrics);
    int descent = pango_font_metrics_get_descent(metrics);
    // Ascent and descent are rounded up separately so neither is cut off: 11.3 and 2.6 give a
    // baseline of 12 and a height of 15.
    baseline_ = PANGO_PIXELS_CEIL(ascent);
    height_ = baseline_ + PANGO_PIXELS_CEIL(descent);
    average_width_ = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    pango_font_metrics_unref(metrics);

    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, "H", -1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // The ink box of a flat-topped capital is the cap height; the logical box would include the
    // line's spacing.
    cap_height_ = ink.height;
    g_object_unref(layout);
    pango_font_description_free(desc);
  });
}

int PlatformFontPango::height() const {
  EnsureMetrics();
  return height_;
}

int PlatformFontPango::baseline() const {
  EnsureMetrics();
  return baseline_;
}

int PlatformFontPango::cap_height() const {
  EnsureMetrics();
  return cap_height_;
}

int PlatformFontPango::average_width() const {
  EnsureMetrics();
  return average_width_;
}

}  // namespace gfx
