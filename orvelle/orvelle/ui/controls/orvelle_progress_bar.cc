/*
 * Leaves painting to the kit until SetCustomPaint is called, and from then on draws the progress
 * capsule over a full-width track.
 */
#include "orvelle/orvelle/ui/controls/orvelle_progress_bar.h"

#include <algorithm>

#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/gfx/canvas.h"

OrvelleProgressBar::OrvelleProgressBar() = default;

OrvelleProgressBar::~OrvelleProgressBar() = default;

void OrvelleProgressBar::SetCustomPaint(int bar_height, SkColor progress_color,
                                        SkColor background_color) {
  bar_height_ = bar_height;
  progress_color_ = progress_color;
  background_color_ = background_color;
  custom_paint_ = true;
  SchedulePaint();
}

void OrvelleProgressBar::OnPaint(gfx::Canvas* canvas) {
  if (!custom_paint_) {
    views::ProgressBar::OnPaint(canvas);
    return;
  }
  int c = std::min(height(), bar_height_);
  int y = (height() - c) / 2 + 1;
  double max = max_display_value();
  // A maximum of zero or less counts as no progress, which avoids the division. With range 0 to
  // 120, value 30 gives 0.25, or 50 pixels of a 200 pixel bar.
  double f = max > 0 ? std::clamp(current_value(), min_display_value(), max) / max : 0.0;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(background_color_);
  orvelle::FillCapsule(canvas, 0, y, width(), c, paint, true);
  paint.setColor(progress_color_);
  orvelle::FillCapsule(canvas, 0, y, static_cast<int>(width() * f), c, paint, true);
}
