// The program's slider look: a 2-pixel blue-on-grey bar, the program's
// thumb images, fine keyboard steps and the control height when
// horizontal. Views are not thread safe: use them on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_slider.h"

class KessamoSlider : public OrvelleSlider {
 public:
  static constexpr SkColor kFillColor = 0xFF0EBEFF;
  static constexpr SkColor kTrackColor = 0xFFD7D7D7;
  static constexpr SkColor kDisabledFillColor = 0x4C0EBEFF;
  static constexpr SkColor kDisabledTrackColor = 0x4CD7D7D7;

  KessamoSlider(views::SliderListener* listener, Orientation orientation, int bar_alignment);
  ~KessamoSlider() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnEnabledChanged() override;

 private:
  void ApplyColors(bool repaint);
};
