/*
 * Measures, colours and paints a piece of text. GetTextSize measures on demand and caches the
 * result, and setters that affect the measurement drop the cache, then announce a new preferred
 * size and repaint. Colours are kept as requested and as actually used, the latter derived by
 * RecalculateColors. At paint time CalculateDrawStringParams turns text, cached size and alignment
 * into the rectangle and flags that PaintText draws with.
 */
#include "ui/views/controls/label.h"

#include <algorithm>

#include "ui/gfx/canvas.h"
#include "ui/gfx/color_utils.h"

namespace views {

const char Label::kViewClassName[] = "Label";

Label::Label() { Init(string16(), gfx::Font()); }

Label::Label(const string16& text) { Init(text, gfx::Font()); }

Label::Label(const string16& text, const gfx::Font& font) { Init(text, font); }

Label::~Label() = default;

// Sets the members directly instead of through the setters, as there is no cached size or layout
// to renew yet; the colours in use still have to be derived.
void Label::Init(const string16& text, const gfx::Font& font) {
  font_ = font;
  text_ = text;
  RecalculateColors();
}

void Label::SetFont(const gfx::Font& font) {
  font_ = font;
  // The cache goes first, because a parent told of the change may ask for the new size at once.
  ResetCachedSize();
  PreferredSizeChanged();
  SchedulePaint();
}

void Label::SetText(const string16& text) {
  if (text == text_)
    return;
  text_ = text;
  ResetCachedSize();
  PreferredSizeChanged();
  SchedulePaint();
}

void Label::SetEnabledColor(SkColor color) {
  requested_enabled_color_ = color;
  RecalculateColors();
}

void Label::SetDisabledColor(SkColor color) {
  requested_disabled_color_ = color;
  RecalculateColors();
}

void Label::SetBackgroundColor(SkColor color) {
  background_color_ = color;
  RecalculateColors();
}

void Label::SetAutoColorReadabilityEnabled(bool enabled) {
  auto_color_readability_ = enabled;
  RecalculateColors();
}

void Label::RecalculateColors() {
  // Derives from the requested colours each time, so repeated background changes do not pile up
  // adjustments, and switching readability off restores the exact colours.
  if (auto_color_readability_) {
    actual_enabled_color_ = color_utils::GetReadableColor(requested_enabled_color_, background_color_);
    actual_disabled_color_ = color_utils::GetReadableColor(requested_disabled_color_, background_color_);
  } else {
    actual_enabled_color_ = requested_enabled_color_;
    actual_disabled_color_ = requested_disabled_color_;
  }
  SchedulePaint();
}

void Label::SetHorizontalAlignment(Alignment alignment) {
  if (horizontal_alignment_ == alignment)
    return;
  horizontal_alignment_ = alignment;
  // Alignment moves the text without changing its size, so the cached measurement stays valid.
  SchedulePaint();
}

void Label::SetMultiLine(bool multi_line) {
  if (is_multi_line_ == multi_line)
    return;
  is_multi_line_ = multi_line;
  ResetCachedSize();
  PreferredSizeChanged();
  SchedulePaint();
}

void Label::SetAllowCharacterBreak(bool allow) {
  if (allow_character_break_ == allow)
    return;
  allow_character_break_ = allow;
  ResetCachedSize();
  PreferredSizeChanged();
  SchedulePaint();
}

void Label::SetElideBehavior(ElideBehavior behavior) {
  if (elide_behavior_ == behavior)
    return;
  elide_behavior_ = behavior;
  SchedulePaint();
}

void Label::SetTooltipText(const string16& tooltip) { tooltip_text_ = tooltip; }

void Label::SizeToFit(int max_width) {
  // A single line ignores |max_width|. For several lines, zero or less means no limit.
  if (!is_multi_line_)
    return SizeToPreferredSize();
  int natural_width = 0, natural_height = 0;
  gfx::Canvas::SizeStringInt(text_, font_, &natural_width, &natural_height, 0,
                             ComputeDrawStringFlags());
  // A natural width of 300 with insets of 10 is 310; a maximum of 200 cuts it to 200, and
  // GetHeightForWidth then wraps the text at 190.
  int w = natural_width + GetInsets().width();
  if (max_width > 0)
    w = std::min(w, max_width);
  SetSize(gfx::Size(w, GetHeightForWidth(w)));
}

gfx::Insets Label::GetInsets() const { return View::GetInsets(); }

int Label::GetBaseline() const { return GetInsets().top() + font_.GetBaseline(); }

gfx::Size Label::GetPreferredSize() {
  // A collapsed label gives up its insets as well as its text.
  if (!visible() && collapse_when_hidden_)
    return gfx::Size();
  gfx::Size size = GetTextSize();
  gfx::Insets insets = GetInsets();
  return gfx::Size(size.width() + insets.width(), size.height() + insets.height());
}

int Label::GetHeightForWidth(int w) {
  if (!is_multi_line_)
    return View::GetHeightForWidth(w);
  gfx::Insets insets = GetInsets();
  // Measures afresh rather than through the cache, since |w| need not be the current width. The
  // clamp covers insets wider than |w|, and the font height below keeps one line for empty text.
  int width = std::max(w - insets.width(), 0);
  int height = 0;
  gfx::Canvas::SizeStringInt(text_, font_, &width, &height, 0, ComputeDrawStringFlags());
  return std::max(height, font_.GetHeight()) + insets.height();
}

const char* Label::GetClassName() const { return kViewClassName; }

bool Label::HitTestRect(const gfx::Rect& rect) const {
  // Events go to the view under the label: a label only shows text.
  return false;
}

bool Label::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  if (!tooltip_text_.empty()) {
    *tooltip = tooltip_text_;
    return true;
  }
  // Without a tooltip of its own, the label offers its full text, but only when some of it does
  // not fit.
  if (text_.empty() || TextFits())
    return false;
  *tooltip = text_;
  return true;
}

View* Label::GetTooltipHandlerForPoint(const gfx::Point& point) {
  base::string16 tooltip;
  // HitTestRect rejects every point, so the bounds are checked here to let tooltips work all the
  // same.
  if (!GetLocalBounds().Contains(point) || !GetTooltipText(point, &tooltip))
    return nullptr;
  return this;
}

void Label::PaintText(gfx::Canvas* canvas, const string16& text,
                      const gfx::Rect& text_bounds, int flags) {
  canvas->DrawStringRectWithFlags(text, font_, GetTextColor(), text_bounds, flags);
}

gfx::Size Label::GetTextSize() const {
  if (text_size_valid_)
    return text_size_;
  // |w| goes in as the wrapping width and comes out as the measured one; 0 sets no limit.
  int w = is_multi_line_ ? GetAvailableRect().width() : 0;
  int h = 0;
  // Without a width yet a multi-line label measures its natural lines.
  gfx::Canvas::SizeStringInt(text_, font_, &w, &h, 0, ComputeDrawStringFlags());
  text_size_.SetSize(w, std::max(h, font_.GetHeight()));
  text_size_valid_ = true;
  return text_size_;
}

SkColor Label::GetTextColor() const {
  return enabled() ? actual_enabled_color_ : actual_disabled_color_;
}

// Measuring and painting share these flags, so that lines break the same way in both.
int Label::ComputeDrawStringFlags() const {
  int flags = 0;
  switch (horizontal_alignment_) {
    case ALIGN_LEFT:
      flags |= gfx::Canvas::TEXT_ALIGN_LEFT;
      break;
    case ALIGN_CENTER:
      flags |= gfx::Canvas::TEXT_ALIGN_CENTER;
      break;
    case ALIGN_RIGHT:
      flags |= gfx::Canvas::TEXT_ALIGN_RIGHT;
      break;
  }
  if (is_multi_line_) {
    flags |= gfx::Canvas::MULTI_LINE;
    if (allow_character_break_)
      flags |= gfx::Canvas::CHARACTER_BREAK;
  }
  // Middle elision is done on the text itself, before the canvas sees it.
  if (elide_behavior_ != ELIDE_AT_END)
    flags |= gfx::Canvas::NO_ELLIPSIS;
  return flags;
}

gfx::Rect Label::GetAvailableRect() const {
  gfx::Rect bounds(size());
  bounds.Inset(GetInsets());
  return bounds;
}

void Label::CalculateDrawStringParams(string16* paint_text, gfx::Rect* text_bounds,
                                      int* flags) const {
  gfx::Rect available = GetAvailableRect();
  *flags = ComputeDrawStringFlags();
  *paint_text = text_;
  // Only a single line is shortened in the middle.
  if (!is_multi_line_ && elide_behavior_ == ELIDE_IN_MIDDLE)
    *paint_text = gfx::ElideText(text_, font_, available.width(), gfx::ELIDE_IN_MIDDLE);

  // This is the size of the full text, capped by the space. Text of 60x15 in 100x30 is placed at y
  // 7, and at x 20 when centred or 40 when right-aligned.
  gfx::Size text_size = GetTextSize();
  int w = std::min(text_size.width(), available.width());
  int h = std::min(text_size.height(), available.height());
  int x = available.x();
  if (horizontal_alignment_ == ALIGN_CENTER)
    x += (available.width() - w) / 2;
  else if (horizontal_alignment_ == ALIGN_RIGHT)
    x = available.right() - w;
  int y = available.y() + (available.height() - h) / 2;
  *text_bounds = gfx::Rect(x, y, w, h);
}

void Label::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  // A wrapped text's size depends on the width.
  if (is_multi_line_)
    text_size_valid_ = false;
}

void Label::OnPaint(gfx::Canvas* canvas) {
  // Background and border come first so that the text lies on top.
  OnPaintBackground(canvas);
  OnPaintBorder(canvas);
  string16 paint_text;
  gfx::Rect text_bounds;
  int flags = 0;
  CalculateDrawStringParams(&paint_text, &text_bounds, &flags);
  PaintText(canvas, paint_text, text_bounds, flags);
}

// GetTextColor picks the colour while painting, so a repaint is enough.
void Label::OnEnabledChanged() { SchedulePaint(); }

void Label::ResetCachedSize() { text_size_valid_ = false; }

bool Label::TextFits() const {
  gfx::Rect available = GetAvailableRect();
  // Several lines are wrapped to the space and can then fail by height; a single line is measured
  // without limit, so 120 in a space of 100 does not fit.
  int w = is_multi_line_ ? available.width() : 0;
  int h = 0;
  gfx::Canvas::SizeStringInt(text_, font_, &w, &h, 0, ComputeDrawStringFlags());
  return w <= available.width() && h <= available.height();
}

}  // namespace views
