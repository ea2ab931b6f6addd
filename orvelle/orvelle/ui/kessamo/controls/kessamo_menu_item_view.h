// The program's menus: an OrvelleMenuItemView root in the program's
// colours, font and arrows, with items of one control height and a
// tighter frame. Use on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_menu_item_view.h"

class KessamoMenuItemView : public OrvelleMenuItemView {
 public:
  explicit KessamoMenuItemView(views::MenuDelegate* delegate);
  ~KessamoMenuItemView() override;

  // views::MenuItemView:
  const views::MenuConfig& GetMenuConfig() const override;
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;

 protected:
  KessamoMenuItemView(views::MenuItemView* parent, int item_id, Type type);

  // views::MenuItemView:
  views::MenuItemView* AllocateMenuItemView(int item_id, Type type) override;
};
