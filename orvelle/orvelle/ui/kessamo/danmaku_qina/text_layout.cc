/*
 * Lays out text in one Pango layout with size ranges, colour ranges and inline objects that stand
 * in for stretches of characters. Callers give ranges in UTF-16 positions, while Pango counts
 * UTF-8 bytes, so a table made with the text converts between them. Setters only record state;
 * ApplyWidth and ApplyAttributes then push all of it into the layout. SetText comes first, since
 * it makes the layout and clears ranges and objects, while font size, wrapping and trimming carry
 * over. ElideText measures with short-lived layouts of the same class.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/flags_inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/image_inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/medal_inline_object.h"

namespace {

// Byte offset in the UTF-8 form of every UTF-16 position (a position inside
// a surrogate pair maps to the next character), plus the end.
std::vector<int> MapUtf16ToUtf8(const base::string16& text) {
  // For the letter a, then 空, then a surrogate pair, the table is 0, 1, 4, 8, 8: one, three and
  // four bytes, with the end as the last entry.
  std::vector<int> offsets(text.size() + 1, 0);
  int bytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    offsets[i] = bytes;
    const char16_t unit = text[i];
    // A surrogate without its partner falls through and counts three bytes, which is what U+FFFD
    // takes in UTF-8.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      bytes += 4;
      offsets[++i] = bytes;
      continue;
    }
    bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
  }
  offsets[text.size()] = bytes;
  return offsets;
}

// Rounds up so that the whole text is covered: with a PANGO_SCALE of 1024, 1025 units become 2.
int CeilDip(int pango_units) {
  return static_cast<int>(std::ceil(static_cast<double>(pango_units) / PANGO_SCALE));
}

}  // namespace

TextLayout::TextLayout() : font_size_(D2DManager::kDefaultFontSize) {}

TextLayout::~TextLayout() {
  if (layout_)
    g_object_unref(layout_);
}

void TextLayout::SetText(const base::string16& text, int max_width) {
  DCHECK(max_width >= 0) << "max_width >= 0";
  // The old layout's shape attributes point at these objects without holding them, so the lists
  // and the layout have to go together.
  images_.clear();
  flags_.clear();
  medals_.clear();
  sizes_.clear();
  colors_.clear();
  if (layout_)
    g_object_unref(std::exchange(layout_, nullptr));
  length_ = static_cast<int>(text.size());
  byte_offsets_ = MapUtf16ToUtf8(text);
  // Zero stands for no limit, and a negative width is treated the same.
  max_width_ = std::max(max_width, 0);
  layout_ = D2DManager::GetInstance()->CreateTextLayout(text, max_width_, 0);
  // The new layout knows nothing of the wrapping, trimming and font size set earlier, so both
  // steps apply them again.
  ApplyWidth();
  ApplyAttributes();
}

void TextLayout::SetWordWrap(bool wrap) {
  wrap_ = wrap;
  ApplyWidth();
}

void TextLayout::SetEllipsisTrimming(bool on) {
  ellipsis_ = on;
  ApplyWidth();
}

void TextLayout::SetMaxWidth(int max_width) {
  DCHECK(max_width >= 0) << "max_width >= 0";
  max_width_ = std::max(max_width, 0);
  ApplyWidth();
}

void TextLayout::ApplyWidth() {
  if (!layout_)
    return;
  pango_layout_set_ellipsize(layout_, ellipsis_ ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  // Breaks between words, and inside a word only when it does not fit on a line by itself.
  pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  // A width reaches Pango only when wrapping or trimming wants it and it is positive; -1 means
  // unlimited. A limit of 200 is passed as 200 * PANGO_SCALE.
  const bool limited = (wrap_ || ellipsis_) && max_width_ > 0;
  pango_layout_set_width(layout_, limited ? max_width_ * PANGO_SCALE : -1);
}

void TextLayout::SetFontSize(float size) {
  DCHECK(size > 0) << "size > 0";
  if (size <= 0)
    return;
  font_size_ = size;
  // Flags and medals carry text of their own, kept 2 smaller than the layout's; images have none.
  // SetSize is not called here, so fitting the objects to the new line height takes
  // RemeasureInlineObjects.
  for (Entry& entry : flags_)
    static_cast<FlagsInlineObject*>(entry.object.get())->SetFontSize(size - 2);
  for (Entry& entry : medals_)
    static_cast<MedalInlineObject*>(entry.object.get())->SetFontSize(size - 2);
  ApplyAttributes();
}

void TextLayout::SetFontSizeRange(float size, int start, int length) {
  DCHECK(size > 0 && start >= 0 && length > 0) << "size > 0 && start >= 0 && length > 0";
  if (size <= 0 || start < 0 || length <= 0)
    return;
  sizes_.push_back(SizeRange{size, start, length});
  ApplyAttributes();
}

void TextLayout::Place(std::vector<Entry>* list, scoped_refptr<InlineObject> object, float ratio, int start,
                       int length) {
  float line_height = 0, baseline = 0;
  GetFirstLineMetrics(&line_height, &baseline);
  object->SetSize(ratio * line_height, line_height, baseline);
  list->push_back(Entry{std::move(object), ratio, start, length, true});
  ApplyAttributes();
}

void TextLayout::SetImageInlineObject(const SurfaceRef& source, int start, int length, float dpi_x, float dpi_y,
                                      float ratio) {
  DCHECK(start >= 0 && length > 0 && source) << "start >= 0 && length > 0 && source";
  if (!layout_ || !source || start < 0 || length <= 0)
    return;
  scoped_refptr<InlineObject> object = new ImageInlineObject(source);
  object->SetDpi(dpi_x, dpi_y);
  Place(&images_, object, ratio, start, length);
}

void TextLayout::SetMedalInlineObject(const base::string16& name, const base::string16& level, uint32_t argb,
                                      int start, int length) {
  DCHECK(start >= 0 && length > 0) << "start >= 0 && length > 0";
  if (!layout_ || start < 0 || length <= 0)
    return;
  auto* medal = new MedalInlineObject(name, level, ColorFromArgb(argb));
  // Matches what SetFontSize does later, so a medal looks the same whichever of the two calls
  // comes first.
  medal->SetFontSize(font_size_ - 2);
  D2DManager* manager = D2DManager::GetInstance();
  medal->SetDpi(manager->GetDpiX(), manager->GetDpiY());
  Place(&medals_, medal, 1.0f, start, length);
}

void TextLayout::SetFlagsInlineObject(const std::vector<DanmakuFlag>& flags, int start, int length) {
  DCHECK(start >= 0 && length > 0 && !flags.empty()) << "start >= 0 && length > 0 && !flags.empty()";
  if (!layout_ || flags.empty() || start < 0 || length <= 0)
    return;
  auto* object = new FlagsInlineObject(flags);
  object->SetFontSize(font_size_ - 2);
  D2DManager* manager = D2DManager::GetInstance();
  object->SetDpi(manager->GetDpiX(), manager->GetDpiY());
  Place(&flags_, object, 1.0f, start, length);
}

// Colours are set on the objects themselves and take no part in the layout, so the attributes are
// not rebuilt.
void TextLayout::SetFlagColors(const std::function<uint32_t(int kind)>& color_of_kind) {
  for (Entry& entry : flags_) {
    auto* object = static_cast<FlagsInlineObject*>(entry.object.get());
    for (size_t i = 0; i < object->size(); ++i)
      object->SetColor(i, ColorFromArgb(color_of_kind(object->kind_at(i))));
  }
}

void TextLayout::SetDrawingEffect(const Paint* paint, int start, int length) {
  DCHECK(start >= 0 && length > 0) << "start >= 0 && length > 0";
  ColorF color;
  // The colour is copied out of the paint now, so changing the paint later leaves this range as it
  // is. A paint without a solid colour adds no range.
  if (!layout_ || !paint || start < 0 || length <= 0 || !paint->GetSolidColor(&color))
    return;
  colors_.push_back(ColorRange{color, start, length});
  ApplyAttributes();
}

void TextLayout::ClearDrawingEffects() {
  colors_.clear();
  ApplyAttributes();
}

// Unplaced objects lose their shape attribute, so their characters show as plain text again. The
// entries stay in the lists for RemeasureInlineObjects to put back, except images when they are to
// be forgotten.
void TextLayout::ClearInlineObjects(bool forget_images) {
  for (auto* list : {&images_, &flags_, &medals_}) {
    for (Entry& entry : *list)
      entry.placed = false;
  }
  if (forget_images)
    images_.clear();
  ApplyAttributes();
}

void TextLayout::RemeasureInlineObjects() {
  if (!layout_)
    return;
  // All objects are lifted out first, so that the line is measured from the text alone and not
  // from their old sizes. The second pass resizes and places every entry, including those taken
  // out by ClearInlineObjects.
  for (auto* list : {&images_, &flags_, &medals_}) {
    for (Entry& entry : *list)
      entry.placed = false;
  }
  ApplyAttributes();
  float line_height = 0, baseline = 0;
  GetFirstLineMetrics(&line_height, &baseline);
  for (auto* list : {&images_, &flags_, &medals_}) {
    for (Entry& entry : *list) {
      entry.object->SetSize(entry.ratio * line_height, line_height, baseline);
      entry.placed = true;
    }
  }
  ApplyAttributes();
}

// Returns true when an image could not be prepared and was removed, which can change the text's
// size; false means that nothing changed, not that preparing succeeded.
bool TextLayout::PrepareInlineObjects(cairo_t* target, bool hardware) {
  if (!layout_ || !target)
    return false;
  bool dropped = false;
  for (auto it = images_.begin(); it != images_.end();) {
    if (static_cast<ImageInlineObject*>(it->object.get())->Prepare(target, hardware)) {
      ++it;
      continue;
    }
    it = images_.erase(it);
    dropped = true;
  }
  // The layout still holds a bare pointer to each erased object, so the attributes must be rebuilt
  // before it is measured or drawn again.
  if (dropped)
    ApplyAttributes();
  return dropped;
}

void TextLayout::SetInlineOpacity(float opacity) {
  for (auto* list : {&images_, &flags_, &medals_}) {
    for (Entry& entry : *list)
      entry.object->SetOpacity(opacity);
  }
}

// The image entries stay placed, so the layout keeps its size; PrepareInlineObjects has to run
// again for the next target.
void TextLayout::ReleaseDeviceResources() {
  for (Entry& entry : images_)
    static_cast<ImageInlineObject*>(entry.object.get())->ReleaseDeviceBitmap();
}

int TextLayout::GetWidth() const {
  if (!layout_)
    return 0;
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  // The logical rectangle may start right of 0, so its left edge is added to give the right edge
  // of the text.
  return CeilDip(logical.x + logical.width);
}

int TextLayout::GetHeight() const {
  if (!layout_)
    return 0;
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return CeilDip(logical.height);
}

void TextLayout::GetFirstLineMetrics(float* height, float* baseline) const {
  DCHECK(height && baseline) << "height && baseline";
  if (!height || !baseline)
    return;
  *height = 0;
  *baseline = 0;
  if (!layout_)
    return;
  // The line belongs to the layout and must not be freed.
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  if (!line)
    return;
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  *height = static_cast<float>(logical.height) / PANGO_SCALE;
  *baseline = static_cast<float>(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
}

// Gives the UTF-16 position of the character under the point, or -1 without a layout. Pango picks
// the nearest position for a point outside the text, so such a point still gives an answer.
int TextLayout::HitTestPoint(float x, float y) const {
  if (!layout_)
    return -1;
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout_, static_cast<int>(x * PANGO_SCALE), static_cast<int>(y * PANGO_SCALE), &index,
                           &trailing);
  // Turns Pango's byte index back into a position by searching the ascending table: with offsets
  // 0, 1, 4, byte 4 is position 2. The trailing value is left out, so the answer is the
  // character's start.
  auto it = std::lower_bound(byte_offsets_.begin(), byte_offsets_.end(), index);
  return static_cast<int>(it - byte_offsets_.begin());
}

const std::vector<scoped_refptr<InlineObject>> TextLayout::inline_objects() const {
  std::vector<scoped_refptr<InlineObject>> all;
  for (const auto* list : {&images_, &flags_, &medals_}) {
    for (const Entry& entry : *list) {
      if (entry.placed)
        all.push_back(entry.object);
    }
  }
  return all;
}

int TextLayout::ByteIndex(int position) const {
  // Positions past the end are pulled back to it, so a range may be longer than the text: start 3
  // and length 10 in a text of 5 cover positions 3 and 4.
  return byte_offsets_[std::clamp(position, 0, length_)];
}

// Rebuilds the font size and the full attribute list from the recorded state. Since the new list
// replaces the old one whole, a range or object is removed simply by not being added here.
void TextLayout::ApplyAttributes() {
  if (!layout_)
    return;
  // The layout owns its description and hands it out read-only, so a copy is changed and set.
  PangoFontDescription* font = pango_font_description_copy(pango_layout_get_font_description(layout_));
  pango_font_description_set_absolute_size(font, font_size_ * PANGO_SCALE);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);

  PangoAttrList* attrs = pango_attr_list_new();
  auto add = [&](PangoAttribute* attr, int start, int length) {
    attr->start_index = ByteIndex(start);
    attr->end_index = ByteIndex(start + length);
    // The list takes over the attribute, so it is not freed here.
    pango_attr_list_insert(attrs, attr);
  };
  for (const SizeRange& range : sizes_)
    add(pango_attr_size_new_absolute(static_cast<int>(range.size * PANGO_SCALE)), range.start, range.length);
  for (const ColorRange& range : colors_) {
    // Pango colours run from 0 to 65535; values outside 0 to 1 are clamped first, and 0.5 becomes
    // 32767.
    auto channel = [](float v) { return static_cast<guint16>(std::clamp(v, 0.0f, 1.0f) * 65535); };
    add(pango_attr_foreground_new(channel(range.color.r), channel(range.color.g), channel(range.color.b)),
        range.start, range.length);
    // Pango takes a foreground alpha of 0 as not set, which would show the text opaque, so full
    // transparency is passed as 1.
    add(pango_attr_foreground_alpha_new(std::max<guint16>(channel(range.color.a), 1)), range.start, range.length);
  }
  for (const auto* list : {&images_, &flags_, &medals_}) {
    for (const Entry& entry : *list) {
      if (!entry.placed)
        continue;
      InlineObject* object = entry.object.get();
      PangoRectangle rect;
      rect.x = 0;
      // Shape rectangles are measured from the baseline with y pointing down, so the top lies at
      // minus the object's baseline: 18 becomes -18 * PANGO_SCALE.
      rect.y = -static_cast<int>(std::lround(object->GetBaseline() * PANGO_SCALE));
      rect.width = static_cast<int>(std::lround(object->GetWidth() * PANGO_SCALE));
      rect.height = static_cast<int>(std::lround(object->height() * PANGO_SCALE));
      // The object travels as a bare pointer, with neither copy nor destroy function; the entry's
      // reference has to keep it alive for as long as this list is in the layout.
      add(pango_attr_shape_new_with_data(&rect, &rect, object, nullptr, nullptr), entry.start, entry.length);
    }
  }
  pango_layout_set_attributes(layout_, attrs);
  // The layout took its own reference, so this one is given back.
  pango_attr_list_unref(attrs);
}

// Cuts the text to the width that n full-width characters take at this font size, so narrow
// letters get more than n characters. If five of them measure 100 and the dots 12, a longer text
// is cut at 88 and the dots are added.
base::string16 ElideText(const base::string16& text, int n, float font_size, bool with_ellipsis) {
  if (text.empty())
    return text;
  if (n <= 0 || font_size <= 0)
    return base::string16();
  auto one_line = [font_size](const base::string16& s) {
    auto layout = std::make_unique<TextLayout>();
    layout->SetText(s, 0);
    layout->SetWordWrap(false);
    layout->SetFontSize(font_size);
    return layout;
  };
  float available = static_cast<float>(one_line(base::string16(n, u'空'))->GetWidth());
  std::unique_ptr<TextLayout> layout = one_line(text);
  // Text that fits comes back unchanged, without dots.
  if (layout->GetWidth() <= available)
    return text;
  const base::string16 ellipsis = u"...";
  // Room for the dots is taken off first; when they are wider than the budget, nothing but the
  // dots remains.
  if (with_ellipsis)
    available = std::max(0.0f, available - one_line(ellipsis)->GetWidth());
  // The hit is the start of the character that crosses the limit, so that character is left out
  // and the kept part stays within it.
  const int position = layout->HitTestPoint(available, 0);
  if (position < 0) {
    DCHECK(false) << "hit test";
    return text;
  }
  base::string16 elided = text.substr(0, position);
  if (with_ellipsis)
    elided += ellipsis;
  return elided;
}
