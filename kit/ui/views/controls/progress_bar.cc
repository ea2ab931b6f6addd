/*
 * Paints a track and, over it, a fill whose width follows a clamped value. The setters keep the
 * range non-empty and the value inside it, which the division in GetNormalizedValue and the fill
 * width in OnPaint rely on.
 */
#include "ui/views/controls/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/gfx/canvas.h"

namespace views {
namespace {

constexpr SkColor kTrackColor = 0xFFDDDDDD;
constexpr SkColor kFillColor = 0xFF4A7BD0;
constexpr SkColor kDisabledFillColor = 0xFFA8A8A8;
constexpr int kPreferredWidth = 100;
constexpr int kPreferredHeight = 8;

}  // namespace

const char ProgressBar::kViewClassName[] = "ProgressBar";

ProgressBar::ProgressBar() = default;

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetDisplayRange(double min_display_value, double max_display_value) {
  // Written as a negated less-than so that NaN bounds are refused along with empty and reversed
  // ranges.
  if (!(min_display_value < max_display_value))
    return;
  min_display_value_ = min_display_value;
  max_display_value_ = max_display_value;
  // Pulls the value into the new range: 80 in a range of 0 to 100 becomes 50 when the range turns
  // to 0 to 50.
  SetValue(current_value_);
  // Needed even when the value stays the same, as its share of the range may have changed.
  SchedulePaint();
}

void ProgressBar::SetValue(double value) {
  // NaN would paint garbage widths; keep the old value.
  if (std::isnan(value))
    return;
  double clamped = std::clamp(value, min_display_value_, max_display_value_);
  if (clamped == current_value_)
    return;
  current_value_ = clamped;
  SchedulePaint();
}

double ProgressBar::GetNormalizedValue() const {
  return (current_value_ - min_display_value_) / (max_display_value_ - min_display_value_);
}

gfx::Size ProgressBar::GetPreferredSize() {
  gfx::Insets insets = GetInsets();
  return gfx::Size(kPreferredWidth + insets.width(), kPreferredHeight + insets.height());
}

const char* ProgressBar::GetClassName() const { return kViewClassName; }

bool ProgressBar::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  if (tooltip_text_.empty())
    return false;
  *tooltip = tooltip_text_;
  return true;
}

void ProgressBar::OnPaint(gfx::Canvas* canvas) {
  View::OnPaint(canvas);
  gfx::Rect track = GetContentsBounds();
  canvas->FillRect(track, kTrackColor);
  // Rounded to whole pixels: 0.004 of a 100-pixel track gives 0 and so no fill.
  int fill_width = static_cast<int>(std::lround(track.width() * GetNormalizedValue()));
  if (fill_width > 0)
    canvas->FillRect(gfx::Rect(track.x(), track.y(), fill_width, track.height()),
                     enabled() ? kFillColor : kDisabledFillColor);
}

}  // namespace views
