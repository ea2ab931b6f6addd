// The program's progress bar: the kit's bar, or two capsules (track and
// progress) in colours of the owner's choice. UI thread only.
#pragma once

#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/progress_bar.h"

class OrvelleProgressBar : public views::ProgressBar {
 public:
  OrvelleProgressBar();
  ~OrvelleProgressBar() override;

  void SetCustomPaint(int bar_height, SkColor progress_color, SkColor background_color);

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  bool custom_paint_ = false;
  int bar_height_ = 0;
  SkColor progress_color_ = SK_ColorTRANSPARENT;
  SkColor background_color_ = SK_ColorTRANSPARENT;
};
