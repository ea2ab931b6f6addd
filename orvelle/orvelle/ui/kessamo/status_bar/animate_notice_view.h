// The notice strip at the left of the status bar. Nothing hands it notices
// yet, so it stays empty: no width, one line of the primary font high.
#pragma once

#include "ui/views/view.h"

class AnimateNoticeView : public views::View {
 public:
  AnimateNoticeView();
  ~AnimateNoticeView() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
};
