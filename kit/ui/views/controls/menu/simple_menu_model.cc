/*
 * Keeps menu items in a vector and answers the menu's questions about them by position. A call
 * goes from index to stored item and, for state, accelerators and activation, on to the delegate
 * with the item's command id. Indexes are checked before the vector is touched, so a bad one gets
 * a neutral answer. Without a delegate, items are enabled and visible but unchecked, and
 * activating them does nothing.
 */
#include "ui/views/controls/menu/simple_menu_model.h"

#include "ui/base/resource/resource_bundle.h"

namespace ui {

SimpleMenuModel::SimpleMenuModel(Delegate* delegate) : delegate_(delegate) {}

SimpleMenuModel::~SimpleMenuModel() = default;

void SimpleMenuModel::AddItem(int command_id, const base::string16& label) {
  Item item;
  item.command_id = command_id;
  item.label = label;
  items_.push_back(item);
}

void SimpleMenuModel::AddItemWithStringId(int command_id, int string_id) {
  base::string16 label;
  // Without a shared resource bundle the item is still added, with an empty label, so the indexes
  // of later items don't shift.
  if (ResourceBundle::HasSharedInstance())
    label = ResourceBundle::GetSharedInstance().GetLocalizedString(string_id);
  AddItem(command_id, label);
}

void SimpleMenuModel::AddCheckItem(int command_id, const base::string16& label) {
  AddItem(command_id, label);
  // AddItem has just appended the entry, so back() is the one to retype. The radio and submenu
  // variants rely on the same.
  items_.back().type = TYPE_CHECK;
}

void SimpleMenuModel::AddRadioItem(int command_id, const base::string16& label, int group_id) {
  AddItem(command_id, label);
  items_.back().type = TYPE_RADIO;
  items_.back().group_id = group_id;
}

void SimpleMenuModel::AddSeparator(MenuSeparatorType separator_type) {
  Item item;
  // The same value GetCommandIdAt returns for a bad index. GetIndexOfCommandId skips separators by
  // type, so a search for -1 doesn't stop at one.
  item.command_id = -1;
  item.type = TYPE_SEPARATOR;
  item.separator_type = separator_type;
  items_.push_back(item);
}

void SimpleMenuModel::AddSubMenu(int command_id, const base::string16& label, MenuModel* model) {
  AddItem(command_id, label);
  items_.back().type = TYPE_SUBMENU;
  items_.back().submenu = model;
}

void SimpleMenuModel::SetIcon(int index, const gfx::ImageSkia& icon) {
  if (IsValidIndex(index))
    items_[index].icon = icon;
}

void SimpleMenuModel::Clear() {
  items_.clear();
}

// Searches from the front, so among items with the same id the first one wins.
int SimpleMenuModel::GetIndexOfCommandId(int command_id) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].type != TYPE_SEPARATOR && items_[i].command_id == command_id)
      return static_cast<int>(i);
  return -1;
}

bool SimpleMenuModel::IsValidIndex(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size());
}

int SimpleMenuModel::GetItemCount() const {
  return static_cast<int>(items_.size());
}

MenuModel::ItemType SimpleMenuModel::GetTypeAt(int index) const {
  return IsValidIndex(index) ? items_[index].type : TYPE_SEPARATOR;
}

MenuSeparatorType SimpleMenuModel::GetSeparatorTypeAt(int index) const {
  return IsValidIndex(index) ? items_[index].separator_type : NORMAL_SEPARATOR;
}

int SimpleMenuModel::GetCommandIdAt(int index) const {
  return IsValidIndex(index) ? items_[index].command_id : -1;
}

base::string16 SimpleMenuModel::GetLabelAt(int index) const {
  return IsValidIndex(index) ? items_[index].label : base::string16();
}

bool SimpleMenuModel::GetAcceleratorAt(int index, Accelerator* accelerator) const {
  return delegate_ && IsValidIndex(index) &&
         delegate_->GetAcceleratorForCommandId(items_[index].command_id, accelerator);
}

bool SimpleMenuModel::IsItemCheckedAt(int index) const {
  if (!delegate_ || !IsValidIndex(index))
    return false;
  const ItemType type = items_[index].type;
  // Plain commands and submenus read as unchecked without the delegate being asked.
  return (type == TYPE_CHECK || type == TYPE_RADIO) &&
         delegate_->IsCommandIdChecked(items_[index].command_id);
}

bool SimpleMenuModel::GetIconAt(int index, gfx::ImageSkia* icon) {
  // On false, |icon| is left as the caller passed it.
  if (!IsValidIndex(index) || items_[index].icon.isNull())
    return false;
  *icon = items_[index].icon;
  return true;
}

bool SimpleMenuModel::IsEnabledAt(int index) const {
  // True for a separator, false for a bad index; either way the delegate isn't asked about an id
  // that stands for no command.
  if (!IsValidIndex(index) || items_[index].type == TYPE_SEPARATOR)
    return IsValidIndex(index);
  return !delegate_ || delegate_->IsCommandIdEnabled(items_[index].command_id);
}

bool SimpleMenuModel::IsVisibleAt(int index) const {
  // Same split as in IsEnabledAt: a separator counts as visible, a bad index doesn't.
  if (!IsValidIndex(index) || items_[index].type == TYPE_SEPARATOR)
    return IsValidIndex(index);
  return !delegate_ || delegate_->IsCommandIdVisible(items_[index].command_id);
}

MenuModel* SimpleMenuModel::GetSubmenuModelAt(int index) const {
  return IsValidIndex(index) ? items_[index].submenu : nullptr;
}

void SimpleMenuModel::ActivatedAt(int index) {
  // Both forms reach the delegate through the one below, here with no event flags set.
  ActivatedAt(index, 0);
}

void SimpleMenuModel::ActivatedAt(int index, int event_flags) {
  if (delegate_ && IsValidIndex(index))
    delegate_->ExecuteCommand(items_[index].command_id, event_flags);
}

void SimpleMenuModel::MenuWillShow() {
  // Passing |this| lets a delegate shared by several models tell which one is opening.
  if (delegate_)
    delegate_->MenuWillShow(this);
}

void SimpleMenuModel::MenuClosed() {
  if (delegate_)
    delegate_->MenuClosed(this);
}

}  // namespace ui
