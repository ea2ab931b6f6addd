// The program's single-line edit look: white, a grey border that turns
// blue while the edit is active, the primary font and the control height.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"

class KessamoNativeEditView : public TarkamiNativeEditView {
 public:
  KessamoNativeEditView();
  KessamoNativeEditView(views::View* side_view, int side_position);
  ~KessamoNativeEditView() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

 private:
  void ApplyStyle();
};
