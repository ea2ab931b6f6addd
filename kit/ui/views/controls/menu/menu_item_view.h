#ifndef UI_VIEWS_CONTROLS_MENU_MENU_ITEM_VIEW_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_ITEM_VIEW_H_

#include <memory>

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/menu/menu_separator_types.h"
#include "ui/views/view.h"

namespace gfx {
class FontList;
}

namespace views {

class MenuController;
class MenuDelegate;
class SubmenuView;
struct MenuConfig;

// One entry of a menu, and the root of a whole menu. The root item (made
// with the delegate) holds the menu's first level as its submenu; an item
// of type SUBMENU holds the next level. Items show a title, a sublabel
// below it, an icon or a check/radio mark on the left, the accelerator
// ("minor") text on the right and, for submenus, an arrow.
//
// A submenu is owned by its item, not by the view tree: while its menu
// shows it is a child of the menu window's contents.
//
// Use on the UI thread only.
class MenuItemView : public View {
 public:
  static const char kViewClassName[];

  enum Type {
    NORMAL = 0,
    SUBMENU = 1,
    CHECKBOX = 2,
    RADIO = 3,
    SEPARATOR = 4,
    // Stands in an empty submenu.
    EMPTY = 5,
  };

  // Where the menu opens against the anchor rectangle of MenuRunner.
  enum AnchorPosition {
    // Below the rectangle, left edges aligned.
    TOPLEFT,
    // Below the rectangle, right edges aligned.
    TOPRIGHT,
    // Above the rectangle, centred on it.
    BOTTOMCENTER,
  };

  // A root item; |delegate| (not owned) answers for the whole menu.
  explicit MenuItemView(MenuDelegate* delegate);
  ~MenuItemView() override;

  // Building -------------------------------------------------------------------
  // Adds an item at |index| of this item's submenu (made when missing). An
  // empty |label| takes the delegate's label for |item_id|. A separator
  // returns null.
  MenuItemView* AddMenuItemAt(int index, int item_id, const base::string16& label,
                              const base::string16& sublabel, const gfx::ImageSkia& icon,
                              Type type, ui::MenuSeparatorType separator_style);
  // Removes and deletes the entry at |index| of the submenu.
  void RemoveMenuItemAt(int index);
  MenuItemView* AppendMenuItem(int item_id, const base::string16& label, Type type);
  MenuItemView* AppendMenuItemWithLabel(int item_id, const base::string16& label);
  MenuItemView* AppendDelegateMenuItem(int item_id);
  MenuItemView* AppendSubMenu(int item_id, const base::string16& label);
  MenuItemView* AppendMenuItemWithIcon(int item_id, const base::string16& label,
                                       const gfx::ImageSkia& icon);
  MenuItemView* AppendMenuItemImpl(int item_id, const base::string16& label,
                                   const base::string16& sublabel, const gfx::ImageSkia& icon,
                                   Type type, ui::MenuSeparatorType separator_style);
  void AppendSeparator();

  // Makes this item's submenu if it has none.
  virtual SubmenuView* CreateSubmenu();
  bool HasSubmenu() const { return submenu_ != nullptr; }
  SubmenuView* GetSubmenu() const { return submenu_.get(); }

  // Tree ---------------------------------------------------------------------
  MenuItemView* GetParentMenuItem() { return parent_menu_item_; }
  const MenuItemView* GetParentMenuItem() const { return parent_menu_item_; }
  MenuItemView* GetRootMenuItem();
  const MenuItemView* GetRootMenuItem() const;
  // This item or the first one below it with |id|; null when none.
  MenuItemView* GetMenuItemByID(int id);
  // The root's delegate.
  MenuDelegate* GetDelegate();
  const MenuDelegate* GetDelegate() const;
  void set_delegate(MenuDelegate* delegate) { delegate_ = delegate; }

  // Attributes -----------------------------------------------------------------
  Type GetType() const { return type_; }
  int GetCommand() const { return command_; }
  void SetCommand(int command) { command_ = command; }
  void SetTitle(const base::string16& title);
  const base::string16& title() const { return title_; }
  void SetSublabel(const base::string16& sublabel);
  const base::string16& sublabel() const { return sublabel_; }
  // Text shown on the right; by default the delegate's accelerator.
  void SetMinorText(const base::string16& minor_text);
  base::string16 GetMinorText() const;
  void SetIcon(const gfx::ImageSkia& icon);
  const gfx::ImageSkia& icon() const { return icon_; }
  void SetTooltip(const base::string16& tooltip) { tooltip_ = tooltip; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  // Selected while its menu shows.
  bool IsDrawnSelected() const;

  // Measures -------------------------------------------------------------------
  virtual const MenuConfig& GetMenuConfig() const;
  // The font of the item's title.
  virtual const gfx::FontList& GetFontList() const;
  // Where the title starts: the same for every item of one menu.
  int GetLabelStart() const;
  // The room right of the title that submenu arrows take.
  int GetItemRightMargin() const;
  // The text flags items draw their titles with.
  int GetDrawStringFlags() const;
  // The submenu of this root or submenu item changed: sizes it again when
  // it shows.
  void ChildrenChanged();

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const override;

 protected:
  // A child item of |parent|.
  MenuItemView(MenuItemView* parent, int command, Type type);

  // Makes the child items of this item; subclasses make their own kind.
  virtual MenuItemView* AllocateMenuItemView(int item_id, Type type);
  // For a CreateSubmenu of a subclass that makes its own kind of submenu.
  void SetSubmenu(std::unique_ptr<SubmenuView> submenu);

  // View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  friend class MenuController;
  friend class SubmenuView;

  void PaintCheckMark(gfx::Canvas* canvas, const gfx::Rect& box, SkColor color) const;
  void PaintSubmenuArrow(gfx::Canvas* canvas, SkColor color) const;

  MenuDelegate* delegate_ = nullptr;
  MenuItemView* parent_menu_item_ = nullptr;
  Type type_ = SUBMENU;
  int command_ = 0;
  bool selected_ = false;
  std::unique_ptr<SubmenuView> submenu_;
  base::string16 title_;
  base::string16 sublabel_;
  base::string16 minor_text_;
  bool minor_text_set_ = false;
  base::string16 tooltip_;
  gfx::ImageSkia icon_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_ITEM_VIEW_H_
