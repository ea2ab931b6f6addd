/*
 * Prepares Pango layouts for text given as UTF-16. Measuring layouts come from a context kept per
 * thread, while a caller may also pass in a layout made elsewhere; SetUpPangoLayout() gives both
 * the same font options and resolution. It then strips mnemonic markers if asked, converts the
 * text to UTF-8 and turns the Canvas flags into layout settings. The two converters replace
 * malformed input instead of failing.
 */
#include "ui/gfx/pango_util.h"

#include <pango/pangocairo.h>

#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"

namespace gfx {
namespace {

// One set of font options for measuring and drawing, so that a measured
// width is the drawn width.
const cairo_font_options_t* TextFontOptions() {
  // Built once and shared by all threads, so it must not be changed after this. With metric
  // hinting off, advances are not rounded to whole pixels.
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
  }();
  return options;
}

// Mnemonic markers: "&x" shows x, "&&" shows "&".
std::u16string StripPrefix(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skipping the marker and pushing whatever follows handles both cases: "a&&b" becomes "a&b"
    // and "&Open" becomes "Open". A lone "&" at the end has nothing to mark and is dropped.
    if (text[i] == u'&' && i + 1 < text.size())
      ++i;
    else if (text[i] == u'&')
      continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

PangoContext* GetThreadPangoContext() {
  // The context stays owned by the thread, so callers must not unref it. The language steers the
  // choice of font for Han characters, whose shapes differ between regions.
  thread_local PangoContext* context = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(c, 96);
    pango_cairo_context_set_font_options(c, TextFontOptions());
    pango_context_set_language(c, pango_language_from_string("zh-cn"));
    return c;
  }();
  return context;
}

// The caller owns the new layout and releases it with g_object_unref().
PangoLayout* CreateMeasuringLayout() {
  return pango_layout_new(GetThreadPangoContext());
}

std::string UTF16ToUTF8ForPango(const std::u16string& text) {
  std::string out;
  // Three bytes per unit is the upper bound: a single unit needs at most 3, and a surrogate pair
  // needs 4 for its two units.
  out.reserve(text.size() * 3);
  auto append = [&out](char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries 10 bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
      // written as F0 9F 98 80. The extra step of i consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      c = 0xFFFD;
    } else if (c == 0) {
      // Pango stops at a NUL; show it as a replacement instead.
      c = 0xFFFD;
    }
    append(c);
  }
  return out;
}

std::u16string UTF8ToUTF16ForPango(const std::string& text) {
  std::u16string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for an invalid sequence and -2 for one cut off by the end. Moving on by a
    // single byte finds the next valid character again, at the price of one U+FFFD per bad byte.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    if (c >= 0x10000) {
      // Splits the offset above 0x10000 into two 10-bit halves: 0x1F600 leaves 0xF600, so the pair
      // is D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    p = g_utf8_next_char(p);
  }
  return out;
}

void SetUpPangoLayout(PangoLayout* layout, const std::u16string& text,
                      const FontList& font_list, int width, int height, int flags) {
  PangoContext* context = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(context, TextFontOptions());
  pango_cairo_context_set_resolution(context, 96);
  // A layout caches its line breaking and must be told when its context has changed.
  pango_layout_context_changed(layout);

  bool strip = flags & (Canvas::SHOW_PREFIX | Canvas::HIDE_PREFIX);
  std::string utf8 = UTF16ToUTF8ForPango(strip ? StripPrefix(text) : text);
  // Room texts come from other people: plain text only, never markup.
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

  PangoFontDescription* desc = font_list.CreatePangoFontDescription();
  // The layout copies the description, so ours can be freed at once.
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (font_list.GetFontStyle() & Font::UNDERLINE) {
    PangoAttrList* attrs = pango_attr_list_new();
    // The list takes over the attribute and the layout takes its own reference to the list, so
    // only our list reference is released.
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  } else {
    // Clears an underline left from an earlier use of the same layout.
    pango_layout_set_attributes(layout, nullptr);
  }

  if (flags & Canvas::FORCE_LTR_DIRECTIONALITY)
    pango_layout_set_auto_dir(layout, FALSE);
  PangoAlignment alignment = PANGO_ALIGN_LEFT;
  if (flags & Canvas::TEXT_ALIGN_CENTER)
    alignment = PANGO_ALIGN_CENTER;
  else if (flags & Canvas::TEXT_ALIGN_RIGHT)
    alignment = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(layout, alignment);

  bool elide = !(flags & Canvas::NO_ELLIPSIS);
  if (flags & Canvas::MULTI_LINE) {
    pango_layout_set_single_paragraph_mode(layout, FALSE);
    // WORD_CHAR breaks inside a word only if the word does not fit on a line; plain WORD lets such
    // a word run past the width.
    pango_layout_set_wrap(layout, (flags & Canvas::CHARACTER_BREAK) ? PANGO_WRAP_WORD_CHAR
                                                                    : PANGO_WRAP_WORD);
    pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
    // Pango ellipsizes several lines only against a height limit, so unbounded height means no
    // ellipsis here. Sizes are in units of 1/PANGO_SCALE pixel.
    if (elide && height > 0) {
      pango_layout_set_height(layout, height * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_height(layout, -1);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
    return;
  }
  // Keeps line breaks in the text from starting new lines.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_height(layout, -1);
  if (elide && width > 0) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  } else {
    // Unelided single lines are aligned by the caller and clipped.
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  }
}

}  // namespace gfx
