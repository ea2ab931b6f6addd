/*
 * Shows a picture with a line of text for the current state and paints nothing for a state without
 * a picture. Texts and colours are kept per state in a map, while the width of the current text is
 * cached whenever the state or a text changes. Painting goes through PaintListPlaceholder, which
 * works on any canvas and needs no label.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/color_utils.h"

namespace {

// Between the picture and the text.
constexpr int kTextGap = 21;
constexpr int kMinimumWidth = 200;
constexpr int kPictureHeight = 120;

const gfx::ImageSkia* GetPlaceholderPicture(int kind) {
  static const int kPictures[] = {IDR_LIST_PLACEHOLDER_LOADING, IDR_LIST_PLACEHOLDER_FAILED,
                                  IDR_LIST_PLACEHOLDER_EMPTY};
  // Kind 3 and numbers outside the table end here with null.
  if (kind < 0 || kind >= static_cast<int>(std::size(kPictures)))
    return nullptr;
  return GetImageSkiaNamed(kPictures[kind]);
}

// Keeps hue and saturation and always returns an opaque colour.
SkColor InvertLightness(SkColor color) {
  color_utils::HSL hsl;
  color_utils::SkColorToHSL(color, &hsl);
  hsl.l = 1.0 - hsl.l;
  return color_utils::HSLToSkColor(hsl, 0xFF);
}

}  // namespace

void PaintListPlaceholder(gfx::Canvas* canvas, const gfx::Rect& bounds, int kind,
                          const base::string16& text, SkColor color) {
  const gfx::ImageSkia* picture = GetPlaceholderPicture(kind);
  if (!picture || picture->empty())
    return;
  int font_height = kFontPrimary.GetHeight();
  // With a height of 200, a picture of 120 and a font height of 16, (200 - 120 - 16 - 21) / 2 puts
  // the top at 21. Bounds that are too low give a negative offset, so the block starts above them.
  int top = bounds.y() + (bounds.height() - picture->height() - font_height - kTextGap) / 2;
  canvas->DrawImageInt(*picture, bounds.x() + (bounds.width() - picture->width()) / 2, top);
  canvas->DrawStringRectWithFlags(
      text, kFontPrimary, color,
      gfx::Rect(bounds.x(), top + picture->height() + kTextGap, bounds.width(), font_height),
      gfx::Canvas::TEXT_ALIGN_CENTER);
}

KessamoStateLabel::KessamoStateLabel() = default;

KessamoStateLabel::~KessamoStateLabel() = default;

void KessamoStateLabel::SetState(int state, bool repaint) {
  state_ = state;
  auto it = entries_.find(state);
  // A state without an entry measures 0, which leaves the minimum width in force.
  text_width_ = it == entries_.end() ? 0 : kFontPrimary.GetStringWidth(it->second.text);
  PreferredSizeChanged();
  if (repaint)
    SchedulePaint();
}

void KessamoStateLabel::SetStateText(int state, const base::string16& text, bool repaint) {
  entries_[state].text = text;
  // Sets the current state again, not the one just edited, to measure its text afresh and announce
  // the size.
  SetState(state_, repaint);
}

void KessamoStateLabel::SetStateTextColor(SkColor color, bool repaint) {
  for (int state : {kListPlaceholderLoading, kListPlaceholderFailed, kListPlaceholderEmpty})
    entries_[state].color = color;
  if (repaint)
    SchedulePaint();
}

// Does not schedule a paint; the new colours show at the next one.
void KessamoStateLabel::SetColorMode(bool contrast, SkColor color) {
  contrast_ = contrast;
  paint_color_ = color;
}

SkColor KessamoStateLabel::GetPaintTextColor() const {
  if (!contrast_)
    return paint_color_;
  auto it = entries_.find(state_);
  SkColor color = it == entries_.end() ? SK_ColorWHITE : it->second.color;
  SkColor twin = InvertLightness(color);
  // On a tie the state's own colour stays. White on white has a ratio of 1 and its black twin 21,
  // so the twin is returned.
  if (color_utils::GetContrastRatio(twin, paint_color_) >
      color_utils::GetContrastRatio(color, paint_color_)) {
    return twin;
  }
  return color;
}

gfx::Size KessamoStateLabel::GetPreferredSize() {
  // Uses the fixed picture height, so the size is the same for each state's picture.
  return gfx::Size(std::max(kMinimumWidth, text_width_),
                   kPictureHeight + kFontPrimary.GetHeight() + kTextGap);
}

void KessamoStateLabel::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  auto it = entries_.find(state_);
  PaintListPlaceholder(canvas, GetContentsBounds(), state_,
                       it == entries_.end() ? base::string16() : it->second.text,
                       GetPaintTextColor());
}
