/*
 * Turns text settings into pixels in two steps: TextStyleFromSettings reads them into a plain
 * TextStyle, limiting sizes on the way, and RenderText draws that style without going back to the
 * settings. RenderText first measures the text on a throwaway surface, because the size of the
 * real one can depend on the result. It then paints background, outline and text in that order,
 * copies the rows out and undoes Cairo's premultiplied alpha last. The functions share no mutable
 * state.
 */
#include "obs/plugins/text_layout_renderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace orvelle_sources {
namespace {

// Applied when the settings are read and again in RenderText, so a TextStyle filled in by hand is
// limited too.
constexpr int kMaxFontPx = 1024;
// Longest side of a picture in pixels; 8192 × 8192 at 4 bytes each bounds the buffer at 256 MiB.
constexpr int kMaxSurfaceSide = 8192;
constexpr size_t kMaxFileBytes = 64 * 1024;

struct CairoDeleter {
  void operator()(cairo_t *cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};
struct GObjectDeleter {
  void operator()(void *object) const { g_object_unref(object); }
};

// Gives an empty string when the file cannot be opened, which RenderText turns into an empty
// picture.
std::string ReadTextFile(const char *path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return {};
  }
  std::string text;
  text.resize(kMaxFileBytes);
  // A file shorter than the buffer puts the stream in its fail state, but gcount() still tells how
  // many bytes arrived, and the resize cuts off the unused rest.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// One character per line: newlines between the characters of each line.
std::string Verticalize(const std::string &text) {
  std::string out;
  const char *p = text.c_str();
  const char *end = p + text.size();
  while (p < end) {
    // Steps by UTF-8 character, not by byte, so a multi-byte character stays whole. The result is
    // null at the last character, hence the fallback to the end.
    const char *next = g_utf8_find_next_char(p, end);
    if (!next)
      next = end;
    // A newline already in the text is not doubled: "ab\ncd" becomes "a\nb\nc\nd", and the empty
    // line in "a\n\nb" survives.
    if (!out.empty() && *p != '\n' && out.back() != '\n')
      out.push_back('\n');
    out.append(p, next);
    p = next;
  }
  return out;
}

// Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue. The top byte is ignored.
// Opacity is a percentage, so 50 gives an alpha of 0.5.
void SetSourceAbgr(cairo_t *cr, uint32_t abgr, int opacity) {
  const double r = (abgr & 0xFF) / 255.0;
  const double g = ((abgr >> 8) & 0xFF) / 255.0;
  const double b = ((abgr >> 16) & 0xFF) / 255.0;
  cairo_set_source_rgba(cr, r, g, b, std::clamp(opacity, 0, 100) / 100.0);
}

// Matches exact lower-case words; null or an unknown word falls back to left.
TextAlign AlignFromString(const char *text) {
  const std::string value = text ? text : "";
  if (value == "center")
    return TextAlign::kCenter;
  if (value == "right")
    return TextAlign::kRight;
  return TextAlign::kLeft;
}

// Same rule as AlignFromString, with top as the fallback.
TextVAlign VAlignFromString(const char *text) {
  const std::string value = text ? text : "";
  if (value == "center")
    return TextVAlign::kCenter;
  if (value == "bottom")
    return TextVAlign::kBottom;
  return TextVAlign::kTop;
}

PangoAlignment ToPango(TextAlign align) {
  switch (align) {
    case TextAlign::kCenter:
      return PANGO_ALIGN_CENTER;
    case TextAlign::kRight:
      return PANGO_ALIGN_RIGHT;
    case TextAlign::kLeft:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

// Divides each colour byte by alpha, rounding to nearest: a stored 64 under alpha 128 becomes (64
// * 255 + 64) / 128 = 128. The cap at 255 keeps a colour larger than its alpha from wrapping in
// the cast.
void Unpremultiply(uint8_t *pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t *px = pixels + i * 4;
    const unsigned alpha = px[3];
    // Zero alpha would divide by zero, and at 255 the division changes nothing.
    if (alpha == 0 || alpha == 255)
      continue;
    for (int c = 0; c < 3; ++c)
      px[c] = static_cast<uint8_t>(std::min(255u, (px[c] * 255u + alpha / 2) / alpha));
  }
}

}  // namespace

// Defaults answer reads of keys without a user value. Switches not set here, such as "outline",
// "extents" and "vertical", read as false.
void SetTextDefaults(obs_data_t *settings) {
  obs_data_t *font = obs_data_create();
  obs_data_set_default_string(font, "face", "Sans");
  obs_data_set_default_int(font, "size", 36);
  obs_data_set_default_obj(settings, "font", font);
  // The settings hold their own reference to the font object by now, so ours is dropped.
  obs_data_release(font);
  obs_data_set_default_int(settings, "color", 0xFFFFFF);
  obs_data_set_default_int(settings, "opacity", 100);
  obs_data_set_default_int(settings, "outline_color", 0xFFFFFF);
  obs_data_set_default_int(settings, "outline_size", 2);
  obs_data_set_default_int(settings, "outline_opacity", 100);
  obs_data_set_default_int(settings, "bk_color", 0);
  // At 0 RenderText skips painting the background, which leaves it transparent.
  obs_data_set_default_int(settings, "bk_opacity", 0);
  obs_data_set_default_string(settings, "align", "left");
  obs_data_set_default_string(settings, "valign", "top");
  obs_data_set_default_int(settings, "extents_cx", 100);
  obs_data_set_default_int(settings, "extents_cy", 100);
  obs_data_set_default_bool(settings, "extents_wrap", true);
}

TextStyle TextStyleFromSettings(obs_data_t *settings) {
  TextStyle style;
  style.text = obs_data_get_bool(settings, "read_from_file") ? ReadTextFile(obs_data_get_string(settings, "file"))
                                                              : obs_data_get_string(settings, "text");
  // A font object chosen by the user may lack single keys. An empty face or a size of 0 or less
  // therefore keeps the value TextStyle starts with.
  obs_data_t *font = obs_data_get_obj(settings, "font");
  if (font) {
    const char *face = obs_data_get_string(font, "face");
    if (*face)
      style.face = face;
    // Limited while still 64 bits wide: a stored 5000000000 becomes 1024 instead of being cut to
    // an arbitrary int.
    if (obs_data_get_int(font, "size") > 0)
      style.size_px = static_cast<int>(std::min<long long>(obs_data_get_int(font, "size"), kMaxFontPx));
    style.flags = static_cast<int>(obs_data_get_int(font, "flags"));
    obs_data_release(font);
  }
  style.color_abgr = static_cast<uint32_t>(obs_data_get_int(settings, "color"));
  style.opacity = static_cast<int>(obs_data_get_int(settings, "opacity"));
  style.outline = obs_data_get_bool(settings, "outline");
  style.outline_color_abgr = static_cast<uint32_t>(obs_data_get_int(settings, "outline_color"));
  style.outline_size = std::clamp(static_cast<int>(obs_data_get_int(settings, "outline_size")), 0, 64);
  style.outline_opacity = static_cast<int>(obs_data_get_int(settings, "outline_opacity"));
  style.background_abgr = static_cast<uint32_t>(obs_data_get_int(settings, "bk_color"));
  style.background_opacity = static_cast<int>(obs_data_get_int(settings, "bk_opacity"));
  style.align = AlignFromString(obs_data_get_string(settings, "align"));
  style.valign = VAlignFromString(obs_data_get_string(settings, "valign"));
  style.extents = obs_data_get_bool(settings, "extents");
  style.extents_cx = std::clamp(static_cast<int>(obs_data_get_int(settings, "extents_cx")), 1, kMaxSurfaceSide);
  style.extents_cy = std::clamp(static_cast<int>(obs_data_get_int(settings, "extents_cy")), 1, kMaxSurfaceSide);
  style.extents_wrap = obs_data_get_bool(settings, "extents_wrap");
  style.vertical = obs_data_get_bool(settings, "vertical");
  return style;
}

RenderedText RenderText(const TextStyle &style) {
  const std::string text = style.vertical ? Verticalize(style.text) : style.text;
  if (text.empty())
    return {};

  // Pango needs a Cairo context to lay text out, but the picture's size is not known yet; one
  // pixel is enough for measuring.
  std::unique_ptr<cairo_surface_t, CairoDeleter> measure_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  std::unique_ptr<cairo_t, CairoDeleter> measure_cr(cairo_create(measure_surface.get()));
  std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_cairo_create_layout(measure_cr.get()));

  // Parsing may take trailing words of the face for style words. Setting the family puts the whole
  // string back, and the calls below replace any parsed size, weight and style.
  PangoFontDescription *font = pango_font_description_from_string(style.face.c_str());
  pango_font_description_set_family(font, style.face.c_str());
  pango_font_description_set_absolute_size(font, std::clamp(style.size_px, 1, kMaxFontPx) * PANGO_SCALE);
  pango_font_description_set_weight(font, style.flags & kFontBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style.flags & kFontItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);

  PangoAttrList *attrs = pango_attr_list_new();
  // A new attribute spans the whole text unless given a range, so no indices are needed.
  if (style.flags & kFontUnderline)
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (style.flags & kFontStrikeout)
    pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);

  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_alignment(layout.get(), ToPango(style.align));
  // Room the outline takes on each side of the text; it goes into the wrap width, the picture size
  // and the position alike.
  const int pad = style.outline ? style.outline_size : 0;
  if (style.extents && style.extents_wrap) {
    // A box 100 wide with an outline of 2 wraps at 96 pixels. With an outline of 64 the difference
    // is -28, and the lower limit of 1 keeps wrapping on, since Pango reads a negative width as
    // none.
    pango_layout_set_width(layout.get(), std::max(1, style.extents_cx - 2 * pad) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  }

  int text_w = 0, text_h = 0;
  pango_layout_get_pixel_size(layout.get(), &text_w, &text_h);
  // Without a box the picture fits the text: 120 × 44 with an outline of 2 gives 124 × 48.
  const int width = std::min(style.extents ? style.extents_cx : text_w + 2 * pad, kMaxSurfaceSide);
  const int height = std::min(style.extents ? style.extents_cy : text_h + 2 * pad, kMaxSurfaceSide);
  if (width <= 0 || height <= 0)
    return {};

  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  if (style.background_opacity > 0) {
    SetSourceAbgr(cr.get(), style.background_abgr, style.background_opacity);
    cairo_paint(cr.get());
  }
  // The layout was made for the measuring context and has to be matched to the one it is drawn on.
  pango_cairo_update_layout(cr.get(), layout.get());

  // With wrapping, Pango aligns the lines inside the width set above, so the block starts at the
  // padding. Without it, the layout is as wide as its longest line and is moved as a whole: text
  // 120 wide in a box of 300 starts at 90 when centred.
  double x = pad;
  if (style.extents && !style.extents_wrap) {
    if (style.align == TextAlign::kCenter)
      x = (width - text_w) / 2.0;
    else if (style.align == TextAlign::kRight)
      x = width - text_w - pad;
  }
  // Pango has no vertical alignment here, so the block is moved in both wrap modes.
  double y = pad;
  if (style.extents) {
    if (style.valign == TextVAlign::kCenter)
      y = (height - text_h) / 2.0;
    else if (style.valign == TextVAlign::kBottom)
      y = height - text_h - pad;
  }
  cairo_move_to(cr.get(), x, y);
  if (style.outline && style.outline_size > 0) {
    pango_cairo_layout_path(cr.get(), layout.get());
    SetSourceAbgr(cr.get(), style.outline_color_abgr, style.outline_opacity);
    // A stroke lies half inside and half outside the glyph's edge. Twice the outline size leaves
    // the full size outside, and the fill drawn afterwards covers the inner half.
    cairo_set_line_width(cr.get(), style.outline_size * 2.0);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    // Keeps the path, which the fill below still needs.
    cairo_stroke_preserve(cr.get());
    SetSourceAbgr(cr.get(), style.color_abgr, style.opacity);
    cairo_fill(cr.get());
  } else {
    SetSourceAbgr(cr.get(), style.color_abgr, style.opacity);
    pango_cairo_show_layout(cr.get(), layout.get());
  }
  // Pending drawing must reach the memory before it is read directly.
  cairo_surface_flush(surface.get());

  RenderedText out;
  out.width = width;
  out.height = height;
  out.bgra.resize(static_cast<size_t>(width) * height * 4);
  // Cairo's rows may be longer than width * 4, while the output is tightly packed, so rows are
  // copied one by one.
  const int stride = cairo_image_surface_get_stride(surface.get());
  const uint8_t *data = cairo_image_surface_get_data(surface.get());
  for (int row = 0; row < height; ++row)
    std::copy_n(data + row * stride, width * 4, out.bgra.data() + static_cast<size_t>(row) * width * 4);
  Unpremultiply(out.bgra.data(), static_cast<size_t>(width) * height);
  return out;
}

}  // namespace orvelle_sources
