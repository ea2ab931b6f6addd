/*
 * Builds, measures and paints the entries of a menu tree. An item with a level below it owns a
 * SubmenuView, whose children are further items and separators; each item finds the delegate by
 * climbing its parent links to the root. The Append calls all end in AddMenuItemAt, which creates
 * the child and puts it in the submenu. Measuring and painting take the label start and the widest
 * minor text from the parent's submenu, so that the rows of a level line up in columns. After the
 * children of a showing menu change, ChildrenChanged fits its window to them.
 */
#include "ui/views/controls/menu/menu_item_view.h"

#include <algorithm>

#include "base/logging.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/controls/menu/menu_separator.h"
#include "ui/views/controls/menu/submenu_view.h"
#include "ui/views/widget/widget.h"

namespace views {

const char MenuItemView::kViewClassName[] = "MenuItemView";

// Makes a root: it has no parent item, and its delegate serves the whole tree.
MenuItemView::MenuItemView(MenuDelegate* delegate) : delegate_(delegate) {}

// Makes an item below |parent|. It is given no delegate of its own, since GetDelegate asks the
// root.
MenuItemView::MenuItemView(MenuItemView* parent, int command, Type type)
    : parent_menu_item_(parent), type_(type), command_(command) {}

// Destroying |submenu_| needs the full SubmenuView type, which is included here.
MenuItemView::~MenuItemView() = default;

// Building -----------------------------------------------------------------------

MenuItemView* MenuItemView::AddMenuItemAt(int index, int item_id, const base::string16& label,
                                          const base::string16& sublabel,
                                          const gfx::ImageSkia& icon, Type type,
                                          ui::MenuSeparatorType separator_style) {
  DCHECK_NE(type, EMPTY);
  DCHECK_LE(0, index);
  // The first child turns a plain item into one with a submenu.
  if (!submenu_)
    CreateSubmenu();
  DCHECK_GE(submenu_->child_count(), index);
  // Keeps the index within the child list where DCHECKs are compiled out: with 3 children, 7
  // becomes 3 and the item is appended.
  index = std::clamp(index, 0, submenu_->child_count());
  if (type == SEPARATOR) {
    // A separator is a view of its own and not a MenuItemView, so there is no item to return.
    submenu_->AddChildViewAt(new MenuSeparator(this, separator_style), index);
    return nullptr;
  }
  MenuItemView* item = AllocateMenuItemView(item_id, type);
  // The new item already has its parent link, but the label is asked for through this item's
  // delegate, which is the same root delegate. An empty label stays empty when there is no
  // delegate.
  if (label.empty() && GetDelegate())
    item->SetTitle(GetDelegate()->GetLabel(item_id));
  else
    item->SetTitle(label);
  item->SetSublabel(sublabel);
  if (!icon.isNull())
    item->SetIcon(icon);
  // Made at once, so a SUBMENU item has a submenu even while that is still empty.
  if (type == SUBMENU)
    item->CreateSubmenu();
  submenu_->AddChildViewAt(item, index);
  return item;
}

// |index| counts the submenu's children, separators included, as in AddMenuItemAt. An index out of
// range is ignored.
void MenuItemView::RemoveMenuItemAt(int index) {
  if (!submenu_ || index < 0 || index >= submenu_->child_count())
    return;
  View* item = submenu_->child_at(index);
  // Removing the view only detaches it, so it is deleted here; pointers to the item or to anything
  // below it end with it.
  submenu_->RemoveChildView(item);
  delete item;
}

MenuItemView* MenuItemView::AppendMenuItem(int item_id, const base::string16& label, Type type) {
  return AppendMenuItemImpl(item_id, label, base::string16(), gfx::ImageSkia(), type,
                            ui::NORMAL_SEPARATOR);
}

MenuItemView* MenuItemView::AppendMenuItemWithLabel(int item_id, const base::string16& label) {
  return AppendMenuItem(item_id, label, NORMAL);
}

// The empty label makes AddMenuItemAt ask the delegate for one.
MenuItemView* MenuItemView::AppendDelegateMenuItem(int item_id) {
  return AppendMenuItem(item_id, base::string16(), NORMAL);
}

MenuItemView* MenuItemView::AppendSubMenu(int item_id, const base::string16& label) {
  return AppendMenuItem(item_id, label, SUBMENU);
}

MenuItemView* MenuItemView::AppendMenuItemWithIcon(int item_id, const base::string16& label,
                                                   const gfx::ImageSkia& icon) {
  return AppendMenuItemImpl(item_id, label, base::string16(), icon, NORMAL,
                            ui::NORMAL_SEPARATOR);
}

MenuItemView* MenuItemView::AppendMenuItemImpl(int item_id, const base::string16& label,
                                               const base::string16& sublabel,
                                               const gfx::ImageSkia& icon, Type type,
                                               ui::MenuSeparatorType separator_style) {
  // The child count is the index just past the last child, or 0 when the submenu is yet to be
  // made.
  const int index = submenu_ ? submenu_->child_count() : 0;
  return AddMenuItemAt(index, item_id, label, sublabel, icon, type, separator_style);
}

void MenuItemView::AppendSeparator() {
  AppendMenuItemImpl(0, base::string16(), base::string16(), gfx::ImageSkia(), SEPARATOR,
                     ui::NORMAL_SEPARATOR);
}

// Returns the existing submenu if there is one, so calling it again keeps the items already added.
SubmenuView* MenuItemView::CreateSubmenu() {
  if (!submenu_)
    submenu_ = std::make_unique<SubmenuView>(this);
  return submenu_.get();
}

// Destroys the submenu held before, if any.
void MenuItemView::SetSubmenu(std::unique_ptr<SubmenuView> submenu) {
  submenu_ = std::move(submenu);
}

MenuItemView* MenuItemView::AllocateMenuItemView(int item_id, Type type) {
  return new MenuItemView(this, item_id, type);
}

// Tree -------------------------------------------------------------------------------

MenuItemView* MenuItemView::GetRootMenuItem() {
  return const_cast<MenuItemView*>(static_cast<const MenuItemView*>(this)->GetRootMenuItem());
}

const MenuItemView* MenuItemView::GetRootMenuItem() const {
  const MenuItemView* item = this;
  // The root is the one item without a parent, so a root returns itself.
  while (item->parent_menu_item_)
    item = item->parent_menu_item_;
  return item;
}

// Searches depth first, beginning with this item, and returns the first match. When ids repeat,
// the earlier one wins, and an item's whole submenu is searched before its next sibling. For id 5
// inside item 4, the items before 4 fail, 4 itself fails, and its submenu then yields 5.
MenuItemView* MenuItemView::GetMenuItemByID(int id) {
  if (GetCommand() == id)
    return this;
  if (!submenu_)
    return nullptr;
  for (int i = 0; i < submenu_->GetMenuItemCount(); ++i)
    if (MenuItemView* found = submenu_->GetMenuItemAt(i)->GetMenuItemByID(id))
      return found;
  return nullptr;
}

MenuDelegate* MenuItemView::GetDelegate() {
  return GetRootMenuItem()->delegate_;
}

const MenuDelegate* MenuItemView::GetDelegate() const {
  return GetRootMenuItem()->delegate_;
}

// Attributes ---------------------------------------------------------------------------

void MenuItemView::SetTitle(const base::string16& title) {
  title_ = title;
  PreferredSizeChanged();
  SchedulePaint();
}

void MenuItemView::SetSublabel(const base::string16& sublabel) {
  sublabel_ = sublabel;
  PreferredSizeChanged();
  SchedulePaint();
}

void MenuItemView::SetMinorText(const base::string16& minor_text) {
  minor_text_ = minor_text;
  // Recorded apart from the text, so that an empty string set here still overrides the delegate's
  // accelerator.
  minor_text_set_ = true;
  PreferredSizeChanged();
}

// Text that was set explicitly comes first, then the delegate's accelerator for the command, then
// nothing.
base::string16 MenuItemView::GetMinorText() const {
  if (minor_text_set_)
    return minor_text_;
  ui::Accelerator accelerator;
  MenuDelegate* delegate = const_cast<MenuItemView*>(this)->GetDelegate();
  if (type_ == SEPARATOR || !delegate || !delegate->GetAccelerator(command_, &accelerator))
    return base::string16();
  return accelerator.GetShortcutText();
}

void MenuItemView::SetIcon(const gfx::ImageSkia& icon) {
  icon_ = icon;
  PreferredSizeChanged();
  SchedulePaint();
}

void MenuItemView::SetSelected(bool selected) {
  if (selected_ == selected)
    return;
  selected_ = selected;
  SchedulePaint();
}

// A selected item is highlighted only while the level it sits in shows. A root has no such level
// and is never drawn selected.
bool MenuItemView::IsDrawnSelected() const {
  return selected_ && parent_menu_item_ && parent_menu_item_->GetSubmenu() &&
         parent_menu_item_->GetSubmenu()->IsShowing();
}

// The item's own tooltip wins over the delegate's. Returns false when both are empty.
bool MenuItemView::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  *tooltip = tooltip_;
  if (tooltip->empty() && GetDelegate())
    *tooltip = GetDelegate()->GetTooltipText(command_);
  return !tooltip->empty();
}

// Measures -------------------------------------------------------------------------------

const MenuConfig& MenuItemView::GetMenuConfig() const {
  return MenuConfig::instance();
}

const gfx::FontList& MenuItemView::GetFontList() const {
  return GetMenuConfig().font_list;
}

// The parent's submenu gives one start for the whole level, so labels align whether or not their
// row has an icon or mark.
int MenuItemView::GetLabelStart() const {
  if (parent_menu_item_ && parent_menu_item_->GetSubmenu())
    return parent_menu_item_->GetSubmenu()->GetLabelStart();
  return GetMenuConfig().item_left_margin;
}

// The room for an arrow is kept on every item, with or without a submenu, so that minor texts end
// at the same x.
int MenuItemView::GetItemRightMargin() const {
  const MenuConfig& config = GetMenuConfig();
  return config.label_to_arrow_padding + config.arrow_width + config.arrow_to_edge_padding;
}

int MenuItemView::GetDrawStringFlags() const {
  return gfx::Canvas::TEXT_ALIGN_LEFT | gfx::Canvas::HIDE_PREFIX;
}

// AddMenuItemAt and RemoveMenuItemAt do not call this themselves. A showing window keeps its
// origin and takes the new preferred size; a hidden one only has its layout invalidated.
void MenuItemView::ChildrenChanged() {
  if (!submenu_)
    return;
  submenu_->InvalidateLayout();
  if (submenu_->IsShowing()) {
    gfx::Rect bounds = submenu_->GetHostWidget()->GetWindowBoundsInScreen();
    bounds.set_size(submenu_->GetScrollViewContainer()->GetPreferredSize());
    submenu_->Reposition(bounds);
  }
}

gfx::Size MenuItemView::GetPreferredSize() {
  const MenuConfig& config = GetMenuConfig();
  const gfx::FontList& font = GetFontList();
  // A sublabel adds a second line of the same font.
  int text_height = font.GetHeight() * (sublabel_.empty() ? 1 : 2);
  int mark_height = (type_ == CHECKBOX || type_ == RADIO) ? config.check_height : 0;
  // The tallest of text, icon and mark sets the height. With two lines of 15, a 16 high icon and
  // margins of 4, that is 30 + 8 = 38, unless the minimum is larger.
  int content_height = std::max({text_height, icon_.height(), mark_height});
  int height = std::max(content_height + config.item_top_margin + config.item_bottom_margin,
                        config.item_min_height);
  int text_width = std::max(font.GetStringWidth(title_), font.GetStringWidth(sublabel_));
  // The widest minor text of the level, not this item's own, so each row reserves the same column.
  int minor = parent_menu_item_ && parent_menu_item_->GetSubmenu()
                  ? parent_menu_item_->GetSubmenu()->GetMaxMinorTextWidth()
                  : 0;
  if (minor > 0)
    minor += config.label_to_minor_text_padding;
  int width = GetLabelStart() + text_width + minor + GetItemRightMargin();
  // With a label start of 30, text of 100, minor text of 40 plus 10 padding and a right margin of
  // 20, the width is 200, cut to the maximum if that is less.
  return gfx::Size(std::min(width, config.max_menu_width), height);
}

const char* MenuItemView::GetClassName() const {
  return kViewClassName;
}

// Painting -------------------------------------------------------------------------

void MenuItemView::OnPaint(gfx::Canvas* canvas) {
  const MenuConfig& config = GetMenuConfig();
  const bool drawn_selected = IsDrawnSelected();
  if (drawn_selected)
    canvas->FillRect(GetLocalBounds(), config.selected_background_color);
  // Disabled comes first, so a disabled item keeps its grey text even on the selected background.
  const SkColor color = !enabled() ? config.disabled_text_color
                        : drawn_selected ? config.selected_text_color
                                         : config.text_color;

  const MenuDelegate* delegate = GetDelegate();
  if (type_ == CHECKBOX || type_ == RADIO) {
    gfx::Rect box(config.item_left_margin, (height() - config.check_height) / 2,
                  config.check_width, config.check_height);
    // A radio item is painted either way, since its ring shows when unchecked; an unchecked
    // checkbox paints nothing. Both use the icon's place, so an icon on such an item is not drawn.
    if (type_ == RADIO || (delegate && delegate->IsItemChecked(command_)))
      PaintCheckMark(canvas, box, color);
  } else if (!icon_.isNull()) {
    canvas->DrawImageInt(icon_, config.item_left_margin, (height() - icon_.height()) / 2);
  }

  const gfx::FontList& font = GetFontList();
  const int label_start = GetLabelStart();
  int minor_width = parent_menu_item_ && parent_menu_item_->GetSubmenu()
                        ? parent_menu_item_->GetSubmenu()->GetMaxMinorTextWidth()
                        : 0;
  // What is left for the label beside the reserved columns. In a row 200 wide with a label start
  // of 30, a right margin of 20 and minor text of 40 plus 10 padding, that is 100. The floor of 0
  // keeps a very narrow row from giving a negative width.
  const int text_width = std::max(0, width() - label_start - GetItemRightMargin() -
                                         (minor_width ? minor_width +
                                                            config.label_to_minor_text_padding
                                                      : 0));
  const int lines = sublabel_.empty() ? 1 : 2;
  // Centers the one or two lines as a block: two lines of 15 in a height of 38 start at 4.
  const int text_top = (height() - lines * font.GetHeight()) / 2;
  canvas->DrawStringRectWithFlags(title_, font, color,
                                  gfx::Rect(label_start, text_top, text_width, font.GetHeight()),
                                  GetDrawStringFlags());
  if (!sublabel_.empty()) {
    canvas->DrawStringRectWithFlags(
        sublabel_, font, config.disabled_text_color,
        gfx::Rect(label_start, text_top + font.GetHeight(), text_width, font.GetHeight()),
        GetDrawStringFlags());
  }

  const base::string16 minor = GetMinorText();
  if (!minor.empty()) {
    const int w = font.GetStringWidth(minor);
    // Ends at the right margin and sits on the title's line, also when a sublabel follows below.
    canvas->DrawStringRectWithFlags(
        minor, font, color,
        gfx::Rect(width() - GetItemRightMargin() - w, text_top, w, font.GetHeight()),
        gfx::Canvas::TEXT_ALIGN_RIGHT);
  }
  // A root has a submenu too, but is not a row in a level, so it gets no arrow.
  if (HasSubmenu() && parent_menu_item_)
    PaintSubmenuArrow(canvas, color);
}

void MenuItemView::PaintCheckMark(gfx::Canvas* canvas, const gfx::Rect& box,
                                  SkColor color) const {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(color);
  const gfx::Point center = box.CenterPoint();
  if (type_ == RADIO) {
    // A ring, with a dot when checked.
    const MenuDelegate* delegate = GetDelegate();
    SkPaint ring = paint;
    ring.setStyle(SkPaint::kStroke_Style);
    ring.setStrokeWidth(1);
    // In a box 16 wide the ring has radius 7, leaving room for its stroke inside the box, and the
    // dot below has radius 4.
    canvas->DrawCircle(center, box.width() / 2 - 1, ring);
    if (delegate && delegate->IsItemChecked(command_))
      canvas->DrawCircle(center, box.width() / 4, paint);
    return;
  }
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setStrokeWidth(2);
  SkPath tick;
  // The points are fractions of the box, so the tick scales with it: down from the left to a low
  // point, then up to the right.
  tick.moveTo(box.x() + box.width() * 0.2f, box.y() + box.height() * 0.55f);
  tick.lineTo(box.x() + box.width() * 0.42f, box.y() + box.height() * 0.78f);
  tick.lineTo(box.x() + box.width() * 0.82f, box.y() + box.height() * 0.25f);
  canvas->DrawPath(tick, paint);
}

void MenuItemView::PaintSubmenuArrow(gfx::Canvas* canvas, SkColor color) const {
  const MenuConfig& config = GetMenuConfig();
  const float right = static_cast<float>(width() - config.arrow_to_edge_padding);
  // The triangle is half as wide as it is high: an arrow width of 8 gives 4 across and 8 from top
  // to bottom, with its tip at the right edge padding.
  const float left = right - config.arrow_width / 2.0f;
  const float middle = height() / 2.0f, half = config.arrow_width / 2.0f;
  SkPath arrow;
  arrow.moveTo(left, middle - half);
  arrow.lineTo(right, middle);
  arrow.lineTo(left, middle + half);
  arrow.close();
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(color);
  canvas->DrawPath(arrow, paint);
}

}  // namespace views
