/*
 * Declares a menu model stored as a flat list of items, which callers append in display order and
 * the menu reads back by index. Labels, icons and types are stored with the item. Checked, enabled
 * and visible state is not: it is asked of the delegate on each call, so a change there needs no
 * update of the model.
 */
#ifndef UI_VIEWS_CONTROLS_MENU_SIMPLE_MENU_MODEL_H_
#define UI_VIEWS_CONTROLS_MENU_SIMPLE_MENU_MODEL_H_

#include <vector>

#include "ui/views/controls/menu/menu_model.h"

namespace ui {

// A MenuModel built item by item; the state of items and what picking one
// does come from a delegate, by command id.
class SimpleMenuModel : public MenuModel {
 public:
  // Command ids are the only link from an item to its delegate, so items that must act differently
  // need different ids.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool IsCommandIdChecked(int command_id) const = 0;
    virtual bool IsCommandIdEnabled(int command_id) const = 0;
    virtual bool IsCommandIdVisible(int command_id) const { return true; }
    // The default reports no shortcut and leaves |accelerator| untouched.
    virtual bool GetAcceleratorForCommandId(int command_id, Accelerator* accelerator) {
      return false;
    }
    virtual void ExecuteCommand(int command_id, int event_flags) = 0;
    virtual void MenuWillShow(SimpleMenuModel* source) {}
    virtual void MenuClosed(SimpleMenuModel* source) {}
  };

  // |delegate| (not owned) may be null.
  explicit SimpleMenuModel(Delegate* delegate);
  ~SimpleMenuModel() override;

  void AddItem(int command_id, const base::string16& label);
  // The label is the localized string |string_id|.
  void AddItemWithStringId(int command_id, int string_id);
  void AddCheckItem(int command_id, const base::string16& label);
  // Picking a radio item doesn't uncheck its neighbors in the model; the delegate's
  // IsCommandIdChecked has to give matching answers.
  void AddRadioItem(int command_id, const base::string16& label, int group_id);
  void AddSeparator(MenuSeparatorType separator_type);
  // |model| is not owned.
  void AddSubMenu(int command_id, const base::string16& label, MenuModel* model);
  // An out-of-range |index| is ignored.
  void SetIcon(int index, const gfx::ImageSkia& icon);
  // Submenu models are left alone, as they belong to someone else. Indexes obtained earlier no
  // longer apply.
  void Clear();
  // -1 when no item has |command_id|.
  int GetIndexOfCommandId(int command_id) const;

  // MenuModel:
  int GetItemCount() const override;
  ItemType GetTypeAt(int index) const override;
  MenuSeparatorType GetSeparatorTypeAt(int index) const override;
  int GetCommandIdAt(int index) const override;
  base::string16 GetLabelAt(int index) const override;
  bool GetAcceleratorAt(int index, Accelerator* accelerator) const override;
  bool IsItemCheckedAt(int index) const override;
  bool GetIconAt(int index, gfx::ImageSkia* icon) override;
  bool IsEnabledAt(int index) const override;
  bool IsVisibleAt(int index) const override;
  MenuModel* GetSubmenuModelAt(int index) const override;
  void ActivatedAt(int index) override;
  void ActivatedAt(int index, int event_flags) override;
  void MenuWillShow() override;
  void MenuClosed() override;

 private:
  // The defaults describe a plain command; each Add method changes only the fields its type needs.
  struct Item {
    int command_id = 0;
    base::string16 label;
    ItemType type = TYPE_COMMAND;
    int group_id = -1;
    // Null except for items added by AddSubMenu.
    MenuModel* submenu = nullptr;
    MenuSeparatorType separator_type = NORMAL_SEPARATOR;
    gfx::ImageSkia icon;
  };

  bool IsValidIndex(int index) const;

  Delegate* delegate_;
  std::vector<Item> items_;
};

}  // namespace ui

#endif  // UI_VIEWS_CONTROLS_MENU_SIMPLE_MENU_MODEL_H_
