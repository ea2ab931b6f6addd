/*
 * Turns a tree of menu models into menu items and acts as the delegate of the resulting menu.
 * Building fills two maps: command id to model and index, and item to the model of its submenu.
 * Later questions and commands go through the first map, show and hide notices through the second.
 * Both hold plain pointers to the models, which must outlive their use here.
 */
#include "ui/views/controls/menu/menu_model_adapter.h"

#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_model.h"
#include "ui/views/controls/menu/submenu_view.h"

namespace views {
namespace {

MenuItemView::Type ItemTypeFor(ui::MenuModel::ItemType type) {
  switch (type) {
    case ui::MenuModel::TYPE_CHECK: return MenuItemView::CHECKBOX;
    case ui::MenuModel::TYPE_RADIO: return MenuItemView::RADIO;
    case ui::MenuModel::TYPE_SEPARATOR: return MenuItemView::SEPARATOR;
    case ui::MenuModel::TYPE_SUBMENU: return MenuItemView::SUBMENU;
    case ui::MenuModel::TYPE_COMMAND: return MenuItemView::NORMAL;
  }
  // Reached only for a value outside the enum; such an item becomes a plain one.
  return MenuItemView::NORMAL;
}

}  // namespace

MenuModelAdapter::MenuModelAdapter(ui::MenuModel* menu_model) : menu_model_(menu_model) {}

MenuModelAdapter::~MenuModelAdapter() = default;

// The caller owns the result. The adapter is its delegate and so must outlive it.
MenuItemView* MenuModelAdapter::CreateMenu() {
  MenuItemView* menu = new MenuItemView(this);
  BuildMenu(menu);
  return menu;
}

void MenuModelAdapter::BuildMenu(MenuItemView* menu) {
  // The old items are deleted and both maps emptied before building, since the maps refer to the
  // items and indexes being replaced.
  if (SubmenuView* submenu = menu->GetSubmenu())
    submenu->RemoveAllChildViews(true);
  entries_.clear();
  menu_models_.clear();
  BuildMenuImpl(menu, menu_model_);
  menu->ChildrenChanged();
}

void MenuModelAdapter::BuildMenuImpl(MenuItemView* menu, ui::MenuModel* model) {
  menu_models_[menu] = model;
  for (int i = 0; i < model->GetItemCount(); ++i) {
    const MenuItemView::Type type = ItemTypeFor(model->GetTypeAt(i));
    gfx::ImageSkia icon;
    // The result can be ignored: without an icon, `icon` stays empty.
    model->GetIconAt(i, &icon);
    MenuItemView* item = menu->AppendMenuItemImpl(model->GetCommandIdAt(i), model->GetLabelAt(i),
                                                  base::string16(), icon, type,
                                                  model->GetSeparatorTypeAt(i));
    // Separators give no item and get no entry.
    if (!item)
      continue;
    // Ids share one map across all levels, so a repeated id leads to the item added last. The
    // index is fixed here; a model whose items move needs a new BuildMenu.
    entries_[model->GetCommandIdAt(i)] = Entry{model, i};
    item->SetEnabled(model->IsEnabledAt(i));
    item->SetVisible(model->IsVisibleAt(i));
    if (type == MenuItemView::SUBMENU && model->GetSubmenuModelAt(i))
      BuildMenuImpl(item, model->GetSubmenuModelAt(i));
  }
}

const MenuModelAdapter::Entry* MenuModelAdapter::Find(int id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

bool MenuModelAdapter::IsItemChecked(int id) const {
  const Entry* entry = Find(id);
  return entry && entry->model->IsItemCheckedAt(entry->index);
}

base::string16 MenuModelAdapter::GetLabel(int id) const {
  const Entry* entry = Find(id);
  return entry ? entry->model->GetLabelAt(entry->index) : base::string16();
}

// Asks the model anew, while the item keeps the enabled state set when it was built. Unknown ids
// count as disabled.
bool MenuModelAdapter::IsCommandEnabled(int id) const {
  const Entry* entry = Find(id);
  return entry && entry->model->IsEnabledAt(entry->index);
}

bool MenuModelAdapter::GetAccelerator(int id, ui::Accelerator* accelerator) {
  const Entry* entry = Find(id);
  return entry && entry->model->GetAcceleratorAt(entry->index, accelerator);
}

void MenuModelAdapter::ExecuteCommand(int id) {
  ExecuteCommand(id, 0);
}

void MenuModelAdapter::ExecuteCommand(int id, int mouse_event_flags) {
  if (const Entry* entry = Find(id))
    entry->model->ActivatedAt(entry->index, mouse_event_flags);
}

// Items without a submenu model aren't in the map, and their notices are dropped.
void MenuModelAdapter::WillShowMenu(MenuItemView* menu) {
  auto it = menu_models_.find(menu);
  if (it != menu_models_.end())
    it->second->MenuWillShow();
}

void MenuModelAdapter::WillHideMenu(MenuItemView* menu) {
  auto it = menu_models_.find(menu);
  if (it != menu_models_.end())
    it->second->MenuClosed();
}

}  // namespace views
