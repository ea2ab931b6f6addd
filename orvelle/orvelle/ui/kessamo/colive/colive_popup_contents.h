// What the two co-streaming popups hold: the records popup (PK records and
// received invitations in two tabs) and the invite search.
#pragma once

namespace views {
class View;
}

views::View* CreateColiveRecordsPopupContents();
views::View* CreateColiveInviteSearchContents();
