// Stands on Pango and Cairo (pangocairo): layouts are laid out at 96 DPI in
// DIP and drawn on the canvas's cairo_t.
#include "ui/gfx/canvas_d2d.h"

#include <pango/pangocairo.h>

#include <atomic>
#include <cmath>

#include "base/logging.h"
#include "ui/gfx/font.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/pango_util.h"
#include "ui/gfx/rect.h"

namespace gfx {

namespace {

// Atomic so the switch can be read and flipped from different threads. The renderer's caches have
// no such protection and rely on the thread check in Usable().
std::atomic<bool> g_enabled{true};

// The default text format: the CJK sans at 14 px, weight 400, upright.
constexpr char kDefaultFamily[] = "Noto Sans CJK SC";
constexpr char kFallbackFamily[] = "Sans";
constexpr int kDefaultSizePx = 14;

// Rounds up, so a measured size is never smaller than the text. With PANGO_SCALE at 1024, 14336
// units give 14 and 14337 give 15.
int CeilPangoUnits(int units) {
  return static_cast<int>(std::ceil(static_cast<double>(units) / PANGO_SCALE));
}

}  // namespace

// A hit moves the entry to the front. The returned pointer stays valid until that entry is evicted
// or replaced by a Put.
template <typename Value>
Value* CanvasD2D::MruCache<Value>::Get(const typename Value::first_type& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key)
      continue;
    // Splicing relinks the node without copying it. The loop must not continue afterwards, because
    // the order it was walking has changed.
    entries_.splice(entries_.begin(), entries_, it);
    return &entries_.front();
  }
  return nullptr;
}

// Takes out an entry with the same key first, so keys stay unique and the old value is handed back
// instead of leaking. Only then is room made: replacing a key in a full cache of 100 leaves 99 and
// evicts nothing else, while a new key evicts the oldest one. The capacity must be at least 1,
// since the eviction loop needs an entry to take.
template <typename Value>
std::list<Value> CanvasD2D::MruCache<Value>::Put(Value entry) {
  std::list<Value> evicted;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == entry.first) {
      evicted.splice(evicted.end(), entries_, it);
      // The iterator now belongs to the evicted list, so advancing it would walk the wrong one.
      break;
    }
  }
  while (entries_.size() >= capacity_)
    evicted.splice(evicted.end(), entries_, std::prev(entries_.end()));
  entries_.push_front(std::move(entry));
  return evicted;
}

// static
CanvasD2D* CanvasD2D::GetInstance() {
  // Allocated once and not deleted. The first caller's thread becomes the one thread the renderer
  // works on, so that first call has to come from the UI thread.
  static CanvasD2D* instance = new CanvasD2D;
  return instance;
}

CanvasD2D::CanvasD2D() : thread_(std::this_thread::get_id()) {
  PangoFontDescription* format = pango_font_description_new();
  // Pango reads the name as a comma-separated list and tries the families in order.
  pango_font_description_set_family(format, (std::string(kDefaultFamily) + "," + kFallbackFamily).c_str());
  pango_font_description_set_weight(format, PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(format, PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(format, PANGO_STRETCH_NORMAL);
  pango_font_description_set_absolute_size(format, kDefaultSizePx * PANGO_SCALE);
  default_format_ = format;
}

CanvasD2D::~CanvasD2D() {
  // The one instance lives as long as the process.
  NOTREACHED();
}

// Both public text calls check this before they touch the caches, which have no lock. A false
// result makes the canvas handle the text itself.
bool CanvasD2D::Usable() const {
  return g_enabled && ready() && std::this_thread::get_id() == thread_;
}

// Turns "Arial" into "Arial,Noto Sans CJK SC,Sans", so glyphs lacking in the first family come
// from the later ones. The reference points into the cache entry and lasts only until that entry
// is evicted, so use it at once.
const std::string& CanvasD2D::ResolveFamily(const std::string& family) {
  if (auto* found = families_.Get(family))
    return found->second;
  // The evicted strings need no release, so the returned list is dropped.
  families_.Put({family, family + "," + kDefaultFamily + "," + kFallbackFamily});
  return families_.Get(family)->second;
}

PangoLayout* CanvasD2D::NewLayout() {
  PangoContext* measuring = GetThreadPangoContext();
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_context_set_resolution(context, 96);
  // Takes over the font options of the thread's shared context, so both render glyphs with the
  // same settings.
  pango_cairo_context_set_font_options(context, pango_cairo_context_get_font_options(measuring));
  pango_context_set_language(context, pango_language_from_string("zh-cn"));
  pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
  PangoLayout* layout = pango_layout_new(context);
  // The layout holds its own reference to the context, which now lives exactly as long as the
  // layout needs it.
  g_object_unref(context);
  ++layouts_created_;
  return layout;
}

// The cache key is the text alone, so font, flags and bounds are applied afresh on each call. A
// short text returns the same layout object each time: a second call with that text reconfigures
// what the first caller still holds, so finish with one before asking again.
PangoLayout* CanvasD2D::CreateTextLayout(const std::u16string& text, int max_width,
                                         int max_height, const Font& font, int flags,
                                         bool no_trimming) {
  // Counts UTF-16 units: 10 are cached, 11 are not.
  bool cacheable = text.size() < kCachedTextLength;
  PangoLayout* layout = nullptr;
  if (cacheable) {
    // The extra reference lets the caller unref in the same way after a hit or a miss, while the
    // cache keeps its own.
    if (auto* cached = layouts_.Get(text))
      layout = static_cast<PangoLayout*>(g_object_ref(cached->second));
  }
  if (!layout) {
    layout = NewLayout();
    std::string utf8 = UTF16ToUTF8ForPango(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    if (cacheable) {
      // The cache gets a second reference. Evicted layouts lose only the cache's reference, so one
      // still in use elsewhere survives.
      for (auto& evicted : layouts_.Put({text, static_cast<PangoLayout*>(g_object_ref(layout))}))
        g_object_unref(evicted.second);
    }
  }

  // Everything a previous use set is set again: a cached layout starts from
  // the default format, not from its last font.
  PangoFontDescription* description = pango_font_description_copy(default_format_);
  pango_font_description_set_family(description, ResolveFamily(font.GetFontName()).c_str());
  pango_font_description_set_absolute_size(description, font.GetFontSize() * PANGO_SCALE);
  PangoAttrList* attributes = pango_attr_list_new();
  // Compares the whole style value, so BOLD | ITALIC matches no case and stays plain.
  switch (font.GetStyle()) {
    case Font::BOLD:
      pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
      break;
    case Font::ITALIC:
      pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
      break;
    case Font::UNDERLINE:
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      break;
    default:
      // Normal, or two styles at once: the format's weight and style.
      break;
  }
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  // Set even when the list is empty, as that is what removes an underline left by an earlier use.
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);

  // Keeps the paragraph left-to-right from the context, even when the text opens with
  // right-to-left characters.
  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_alignment(layout, (flags & Canvas::TEXT_ALIGN_CENTER) ? PANGO_ALIGN_CENTER
                                     : (flags & Canvas::TEXT_ALIGN_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
  // Clears the bounds of an earlier use, or a cached layout would go on wrapping or trimming at
  // its old size.
  pango_layout_set_width(layout, -1);
  pango_layout_set_height(layout, -1);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  if ((flags & Canvas::MULTI_LINE) && max_width >= 1) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, max_width * PANGO_SCALE);
    // A height of 0 has to be kept out here: to Pango it means one line, whereas callers mean
    // unbounded.
    bool trim = !(flags & Canvas::NO_ELLIPSIS) && !no_trimming && max_height > 0;
    if (trim) {
      pango_layout_set_height(layout, max_height * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
  }
  return layout;
}

bool CanvasD2D::DrawString(Canvas* canvas, const std::u16string& text,
                           const FontList& font_list, SkColor color, const Rect& text_bounds,
                           int line_height, int flags, const ShadowValues& shadows) {
  if (!Usable())
    return false;
  bool multi_line = flags & Canvas::MULTI_LINE;
  PangoLayout* layout = CreateTextLayout(text, text_bounds.width(), text_bounds.height(),
                                         font_list.GetPrimaryFont(), flags, false);
  if (!layout)
    return false;
  cairo_t* cr = canvas->BeginPlatformPaint();
  cairo_save(cr);
  cairo_rectangle(cr, text_bounds.x(), text_bounds.y(), text_bounds.width(),
                  text_bounds.height());
  cairo_clip(cr);
  // Matches the layout to the scale and font options of this context, so it must come before the
  // extents are read.
  pango_cairo_update_layout(cr, layout);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  int x = text_bounds.x();
  int y = text_bounds.y();
  if (!multi_line) {
    // One line is laid out unbounded: align and centre it here.
    y += (text_bounds.height() - logical.height) / 2;
    // An unwrapped layout has no width to align in, so the offset is worked out here. Text 40 wide
    // in a rectangle 100 wide moves right by 30; text wider than the rectangle gets a negative
    // offset, and the clip cuts both ends.
    if (flags & Canvas::TEXT_ALIGN_CENTER)
      x += (text_bounds.width() - logical.width) / 2;
    else if (flags & Canvas::TEXT_ALIGN_RIGHT)
      x += text_bounds.width() - logical.width;
  }
  cairo_set_source_rgba(cr, SkColorGetR(color) / 255.0, SkColorGetG(color) / 255.0,
                        SkColorGetB(color) / 255.0, SkColorGetA(color) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  // Cairo errors stick to the context, so one raised before this call also gives false.
  bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_restore(cr);
  canvas->EndPlatformPaint();
  g_object_unref(layout);
  return drawn;
}

// The incoming width is the wrapping limit for multi-line text and is overwritten with the result.
// On false both values are left as they were, ready for the canvas to measure with.
bool CanvasD2D::SizeString(const std::u16string& text, const FontList& font_list, int* width,
                           int* height, int line_height, int flags) {
  if (!Usable())
    return false;
  PangoLayout* layout =
      CreateTextLayout(text, *width, *height, font_list.GetPrimaryFont(), flags, true);
  if (!layout)
    return false;
  PangoRectangle logical;
  // Reads Pango units rather than pixels so that the rounding can go upwards.
  pango_layout_get_extents(layout, nullptr, &logical);
  *width = CeilPangoUnits(logical.width);
  *height = CeilPangoUnits(logical.height);
  g_object_unref(layout);
  return true;
}

bool DrawStringWithDWrite(Canvas* canvas, const std::u16string& text, const Font& font,
                          SkColor color, const Rect& text_bounds, int line_height, int flags,
                          const ShadowValues& shadows) {
  return CanvasD2D::GetInstance()->DrawString(canvas, text, FontList(font), color, text_bounds,
                                              line_height, flags, shadows);
}

bool SizeStringWithDWrite(const std::u16string& text, const Font& font, int* width, int* height,
                          int line_height, int flags) {
  return CanvasD2D::GetInstance()->SizeString(text, FontList(font), width, height, line_height,
                                              flags);
}

void SetDWriteEnabled(bool enabled) {
  // Takes effect from the next call. Cached layouts are kept and serve again once the renderer is
  // switched back on.
  g_enabled = enabled;
}

bool IsDWriteEnabled() {
  return g_enabled;
}

}  // namespace gfx
