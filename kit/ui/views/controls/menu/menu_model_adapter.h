#ifndef UI_VIEWS_CONTROLS_MENU_MENU_MODEL_ADAPTER_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_MODEL_ADAPTER_H_

#include <map>

#include "ui/views/controls/menu/menu_delegate.h"

namespace ui {
class MenuModel;
}

namespace views {

class MenuItemView;

// Builds a menu from a ui::MenuModel and answers as its delegate, passing
// each item's state and activation back to the model (and submodel) it
// came from.
class MenuModelAdapter : public MenuDelegate {
 public:
  // |menu_model| (not owned) must outlive the adapter.
  explicit MenuModelAdapter(ui::MenuModel* menu_model);
  ~MenuModelAdapter() override;

  // A new root item with the model's items; the caller owns it.
  MenuItemView* CreateMenu();
  // Replaces |menu|'s items by the model's.
  void BuildMenu(MenuItemView* menu);

  // MenuDelegate:
  bool IsItemChecked(int id) const override;
  base::string16 GetLabel(int id) const override;
  bool IsCommandEnabled(int id) const override;
  bool GetAccelerator(int id, ui::Accelerator* accelerator) override;
  void ExecuteCommand(int id) override;
  void ExecuteCommand(int id, int mouse_event_flags) override;
  void WillShowMenu(MenuItemView* menu) override;
  void WillHideMenu(MenuItemView* menu) override;

 private:
  struct Entry {
    ui::MenuModel* model;
    int index;
  };

  void BuildMenuImpl(MenuItemView* menu, ui::MenuModel* model);
  const Entry* Find(int id) const;

  ui::MenuModel* menu_model_;
  // Where each command id lives.
  std::map<int, Entry> entries_;
  // The model behind each menu level.
  std::map<MenuItemView*, ui::MenuModel*> menu_models_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_MODEL_ADAPTER_H_
