#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_contents.h"

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"

views::View* CreateColiveRecordsPopupContents() {
  return new KessamoStateLabel;
}

views::View* CreateColiveInviteSearchContents() {
  return new KessamoStateLabel;
}
