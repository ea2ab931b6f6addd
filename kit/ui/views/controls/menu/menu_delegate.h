#ifndef UI_VIEWS_CONTROLS_MENU_MENU_DELEGATE_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_DELEGATE_H_

#include "base/strings/string16.h"
#include "ui/base/accelerators/accelerator.h"

namespace views {

class MenuItemView;

// What a menu asks its owner: the state of items by command id, and what to
// do when one is picked. Every method has a default.
class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;

  // Whether a checkbox or radio item shows as checked.
  virtual bool IsItemChecked(int id) const { return false; }
  // The label of items added without one.
  virtual base::string16 GetLabel(int id) const { return base::string16(); }
  virtual bool IsCommandEnabled(int id) const { return true; }
  // The accelerator shown on the item's right.
  virtual bool GetAccelerator(int id, ui::Accelerator* accelerator) { return false; }
  virtual base::string16 GetTooltipText(int id) const { return base::string16(); }

  // The item |id| was picked; runs after the menu closed, before
  // MenuRunner::RunMenuAt returns.
  virtual void ExecuteCommand(int id) {}
  // |mouse_event_flags| are the EF_* flags of the event that picked it.
  virtual void ExecuteCommand(int id, int mouse_event_flags) { ExecuteCommand(id); }

  // |menu|'s submenu is about to show, or has closed.
  virtual void WillShowMenu(MenuItemView* menu) {}
  virtual void WillHideMenu(MenuItemView* menu) {}
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_DELEGATE_H_
