// One of the chooser's recent areas: a capsule as wide as the area buttons
// of the tabs below it, or wider when its own name needs the room, so that
// a chip never takes the width of the row. UI thread only.
#pragma once

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"

class RecentAreaButton : public KessamoCapsuleButton {
 public:
  explicit RecentAreaButton(views::ButtonListener* listener);
  ~RecentAreaButton() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
};
