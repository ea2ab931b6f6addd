// The program output alone in a borderless window on a chosen screen
// rectangle; Escape closes it.
#ifndef ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_FLOATING_PREVIEW_CONTROL_H_
#define ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_FLOATING_PREVIEW_CONTROL_H_

#include <vector>

#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

class KessamoOBSFloatingPreviewControl : public KessamoOBSPreviewControl {
 public:
  KessamoOBSFloatingPreviewControl();
  ~KessamoOBSFloatingPreviewControl() override;

  // Every floating preview that exists, oldest first.
  static const std::vector<KessamoOBSFloatingPreviewControl *> &All();

 protected:
  // KessamoOBSPreviewControl:
  void HandleKey(const ui::KeyEvent &event) override;
};

// Shows the program output at (x, y, width, height) on the screen; a window
// already shown at that origin is brought forward instead.
void ShowPreviewWindowAt(int x, int y, int width, int height);

#endif  // ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_FLOATING_PREVIEW_CONTROL_H_
