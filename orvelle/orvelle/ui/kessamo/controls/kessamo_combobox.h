// The program's combo box look: white list, grey border that turns blue
// while the box is hovered, pressed, open or edited, the primary font and
// the control height. Views are not thread safe: use them on the UI thread
// only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"

class KessamoCombobox : public OrvelleComboboxEx {
 public:
  explicit KessamoCombobox(bool editable);
  ~KessamoCombobox() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
};
