#ifndef UI_VIEWS_CONTROLS_MENU_MENU_MODEL_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_MODEL_H_

#include "base/strings/string16.h"
#include "ui/base/accelerators/accelerator.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/menu/menu_separator_types.h"

namespace ui {

// A menu described as data: items by index, each with a type, a command id,
// a label and a state, and submenus as models of their own. Views build
// menus from it (views::MenuModelAdapter).
class MenuModel {
 public:
  enum ItemType {
    TYPE_COMMAND,
    TYPE_CHECK,
    TYPE_RADIO,
    TYPE_SEPARATOR,
    TYPE_SUBMENU,
  };

  virtual ~MenuModel() = default;

  virtual int GetItemCount() const = 0;
  virtual ItemType GetTypeAt(int index) const = 0;
  virtual MenuSeparatorType GetSeparatorTypeAt(int index) const { return NORMAL_SEPARATOR; }
  virtual int GetCommandIdAt(int index) const = 0;
  virtual base::string16 GetLabelAt(int index) const = 0;
  virtual bool GetAcceleratorAt(int index, Accelerator* accelerator) const { return false; }
  virtual bool IsItemCheckedAt(int index) const { return false; }
  // False when the item has no icon.
  virtual bool GetIconAt(int index, gfx::ImageSkia* icon) { return false; }
  virtual bool IsEnabledAt(int index) const { return true; }
  virtual bool IsVisibleAt(int index) const { return true; }
  virtual MenuModel* GetSubmenuModelAt(int index) const { return nullptr; }

  // The item at |index| was picked, with the EF_* flags of the event.
  virtual void ActivatedAt(int index) = 0;
  virtual void ActivatedAt(int index, int event_flags) { ActivatedAt(index); }
  virtual void MenuWillShow() {}
  virtual void MenuClosed() {}
};

}  // namespace ui

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_MODEL_H_
