// Lines a host's children up along one axis. In the average mode they share
// the host's length equally, and the pixels that do not divide evenly go to
// a symmetric choice of children (a centred run, or both ends); otherwise
// each child keeps its own length. Every child takes part, shown or not.
// The spacing comes on top of the shares.
#pragma once

#include "ui/views/layout/layout_manager.h"

class AverageLayout : public views::LayoutManager {
 public:
  enum Orientation { kHorizontal = 0, kVertical = 1 };

  AverageLayout(int orientation, bool average, int spacing);
  ~AverageLayout() override;

  // Whether child |index| of |count| gets one of the |remainder| extra
  // pixels.
  static bool GetsExtraPixel(int index, int count, int remainder);

  // views::LayoutManager:
  void Layout(views::View* host) override;
  gfx::Size GetPreferredSize(views::View* host) override;

 private:
  void LayoutAverage(views::View* host);
  void LayoutPlain(views::View* host);

  int orientation_;
  bool average_;
  int spacing_;
};
