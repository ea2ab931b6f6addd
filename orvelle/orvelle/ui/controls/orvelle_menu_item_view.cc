/*
 * Builds a menu tree and paints its items with one shared look. AddMenuItemAt creates submenus on
 * demand and allocates children of the same class, so every level can find the look by climbing to
 * the root item. Painting asks GetLookSource for colours, font and images each time, which lets a
 * change on the root reach the items at their next paint. The submenu view sizes itself from its
 * visible children and frames itself whenever its bounds change.
 */
#include "orvelle/orvelle/ui/controls/orvelle_menu_item_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/views/border.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/controls/menu/menu_separator.h"

namespace {

// A missing resource becomes an empty image, which the paint code tests with isNull before
// drawing.
gfx::ImageSkia NamedImage(int id) {
  const gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? *image : gfx::ImageSkia();
}

SkColor NativeColor(ui::NativeTheme::ColorId id) {
  return ui::NativeTheme::instance()->GetSystemColor(id);
}

}  // namespace

const char OrvelleMenuItemView::kViewClassName[] = "OrvelleMenuItemView";

OrvelleMenuItemView::OrvelleMenuItemView(views::MenuDelegate* delegate)
    : views::MenuItemView(delegate) {
  InitDefaultLook();
}

OrvelleMenuItemView::OrvelleMenuItemView(views::MenuItemView* parent, int item_id, Type type)
    : views::MenuItemView(parent, item_id, type) {
  // The cast gives null when the topmost item is a plain kit item. Otherwise only the colours are
  // copied below; font, images, border colour and width limits are read from the root when needed.
  const auto* root = dynamic_cast<const OrvelleMenuItemView*>(GetRootMenuItem());
  if (!root) {
    // Under a plain kit menu the item keeps a look of its own.
    InitDefaultLook();
    return;
  }
  std::copy(std::begin(root->text_colors_), std::end(root->text_colors_), text_colors_);
  std::copy(std::begin(root->background_colors_), std::end(root->background_colors_),
            background_colors_);
}

OrvelleMenuItemView::~OrvelleMenuItemView() = default;

// Leaves the width limits at their member defaults, 0 and -1, meaning no minimum and no maximum.
// The arrow is the same for normal and selected items until SetSubmenuArrowImages gives two.
void OrvelleMenuItemView::InitDefaultLook() {
  using Theme = ui::NativeTheme;
  font_list_ = gfx::FontList();
  border_color_ = NativeColor(Theme::kColorId_UnfocusedBorderColor);
  text_colors_[kStateNormal] = NativeColor(Theme::kColorId_ButtonEnabledColor);
  text_colors_[kStateSelected] = NativeColor(Theme::kColorId_ButtonHoverColor);
  text_colors_[kStatePressed] = NativeColor(Theme::kColorId_ButtonHighlightColor);
  text_colors_[kStateDisabled] = NativeColor(Theme::kColorId_ButtonDisabledColor);
  background_colors_[kStateNormal] = NativeColor(Theme::kColorId_MenuBackgroundColor);
  background_colors_[kStateSelected] = NativeColor(Theme::kColorId_HoverMenuItemBackgroundColor);
  background_colors_[kStatePressed] =
      NativeColor(Theme::kColorId_SelectedMenuItemForegroundColor);
  background_colors_[kStateDisabled] = NativeColor(Theme::kColorId_MenuBackgroundColor);
  submenu_arrow_image_ = submenu_arrow_selected_image_ = NamedImage(IDR_MENU_HIERARCHY_ARROW);
  check_image_ = NamedImage(IDR_MENU_CHECK);
  radio_unchecked_image_ = NamedImage(IDR_MENU_RADIO_EMPTY);
  radio_checked_image_ = NamedImage(IDR_MENU_RADIO_SELECTED);
}

views::MenuItemView* OrvelleMenuItemView::AddMenuItemAt(
    int index, int item_id, const base::string16& label, const base::string16& sublabel,
    const gfx::ImageSkia& icon, Type type, ui::MenuSeparatorType separator_style) {
  DCHECK(type != EMPTY);
  DCHECK(0 <= index);
  // The submenu has to exist before the index can be checked against its child count.
  if (!GetSubmenu())
    CreateSubmenu();
  DCHECK(GetSubmenu()->child_count() >= index);
  // Keeps the insertion in range where DCHECK is compiled out. With three children, 7 becomes 3
  // (append) and -1 becomes 0. Separators are children too, so they count in the index.
  index = std::clamp(index, 0, GetSubmenu()->child_count());
  if (type == SEPARATOR) {
    // The submenu view takes ownership of the separator, as it does of the item added below; the
    // pointer returned for an item is only borrowed.
    GetSubmenu()->AddChildViewAt(new views::MenuSeparator(this, separator_style), index);
    return nullptr;
  }
  // A virtual call, so a subclass can supply its own kind of item here.
  views::MenuItemView* item = AllocateMenuItemView(item_id, type);
  // An empty label means the delegate is asked for the text by item id. With neither, the title is
  // not set.
  if (!label.empty())
    item->SetTitle(label);
  else if (GetDelegate())
    item->SetTitle(GetDelegate()->GetLabel(item_id));
  item->SetSublabel(sublabel);
  if (!icon.isNull())
    item->SetIcon(icon);
  if (type == SUBMENU)
    item->CreateSubmenu();
  GetSubmenu()->AddChildViewAt(item, index);
  return item;
}

views::MenuItemView* OrvelleMenuItemView::AppendCheckItem(int item_id,
                                                          const base::string16& label) {
  return AppendMenuItemWithType(item_id, label, CHECKBOX);
}

views::MenuItemView* OrvelleMenuItemView::AppendMenuItemWithType(int item_id,
                                                                 const base::string16& label,
                                                                 Type type) {
  // Before the first item there is no submenu, so the end is 0; AddMenuItemAt then creates it.
  int end = GetSubmenu() ? GetSubmenu()->child_count() : 0;
  return AddMenuItemAt(end, item_id, label, base::string16(), gfx::ImageSkia(), type,
                       ui::NORMAL_SEPARATOR);
}

// A state outside 0 to 3 is ignored, since the arrays hold four colours; the getters do no such
// check. No repaint is scheduled.
void OrvelleMenuItemView::SetTextColor(int state, SkColor color) {
  if (state >= kStateNormal && state <= kStateDisabled)
    text_colors_[state] = color;
}

void OrvelleMenuItemView::SetBackgroundColor(int state, SkColor color) {
  if (state >= kStateNormal && state <= kStateDisabled)
    background_colors_[state] = color;
}

// OrvelleSubmenuView reads the colour when its bounds change, so set it before the menu is shown.
void OrvelleMenuItemView::SetBorderColor(SkColor color) {
  border_color_ = color;
}

void OrvelleMenuItemView::SetSubmenuArrowImages(const gfx::ImageSkia& normal,
                                                const gfx::ImageSkia& selected) {
  submenu_arrow_image_ = normal;
  submenu_arrow_selected_image_ = selected;
}

// For a root item the answer is the item itself. Under a plain kit root, each item falls back to
// its own look.
const OrvelleMenuItemView* OrvelleMenuItemView::GetLookSource() const {
  const auto* root = dynamic_cast<const OrvelleMenuItemView*>(GetRootMenuItem());
  return root ? root : this;
}

gfx::Size OrvelleMenuItemView::GetPreferredSize() {
  gfx::Size size = views::MenuItemView::GetPreferredSize();
  // The minimum is applied before the maximum, so the maximum wins if they conflict: a natural
  // width of 120 with minimum 200 and maximum 150 gives 150. The last step keeps any other
  // negative maximum from producing a negative width.
  int width = std::max(size.width(), min_width());
  if (max_width() != -1)
    width = std::min(width, max_width());
  size.set_width(std::max(0, width));
  return size;
}

const char* OrvelleMenuItemView::GetClassName() const {
  return kViewClassName;
}

views::SubmenuView* OrvelleMenuItemView::CreateSubmenu() {
  // Repeated calls return the same submenu. OrvelleSubmenuView copies the minimum width as it is
  // constructed, so the root's set_min_width must come before the first item is added.
  if (!GetSubmenu())
    SetSubmenu(std::make_unique<OrvelleSubmenuView>(this));
  return GetSubmenu();
}

const gfx::FontList& OrvelleMenuItemView::GetFontList() const {
  return GetLookSource()->font_list_;
}

// Keeps the whole tree in this class; a plain kit item would not read the root's look. The caller
// hands the new item to a submenu, which then owns it.
views::MenuItemView* OrvelleMenuItemView::AllocateMenuItemView(int item_id, Type type) {
  return new OrvelleMenuItemView(this, item_id, type);
}

int OrvelleMenuItemView::GetPaintState() const {
  // Tested first, so a disabled item looks disabled even while it is selected.
  if (!enabled())
    return kStateDisabled;
  return IsDrawnSelected() ? kStateSelected : kStateNormal;
}

// An unchecked checkbox gives null, which lets OnPaint show the item's icon instead; a radio item
// has an image either way. Without a delegate an item counts as unchecked. The pointer refers to a
// member of the look source, so it must not outlive that item.
const gfx::ImageSkia* OrvelleMenuItemView::GetMarkImage() const {
  const OrvelleMenuItemView* look = GetLookSource();
  const views::MenuDelegate* delegate = GetDelegate();
  bool checked = delegate && delegate->IsItemChecked(GetCommand());
  if (GetType() == CHECKBOX)
    return checked ? &look->check_image_ : nullptr;
  if (GetType() == RADIO)
    return checked ? &look->radio_checked_image_ : &look->radio_unchecked_image_;
  return nullptr;
}

void OrvelleMenuItemView::OnPaint(gfx::Canvas* canvas) {
  const views::MenuConfig& config = GetMenuConfig();
  const int state = GetPaintState();
  const SkColor color = text_color(state);
  // Filled first, because everything after it is drawn on top.
  canvas->FillRect(GetLocalBounds(), background_color(state));

  // The mark or icon, centred between the top and bottom margins.
  const int inner_height = height() - config.item_top_margin - config.item_bottom_margin;
  const gfx::ImageSkia* mark = GetMarkImage();
  if (!mark && !icon().isNull())
    mark = &icon();
  if (mark && !mark->isNull()) {
    // With height 30 and margins of 4, the inner height is 22, so a mark 16 high starts at 4 + 3 =
    // 7.
    canvas->DrawImageInt(*mark, config.item_left_margin,
                         config.item_top_margin + (inner_height - mark->height()) / 2);
  }

  const gfx::FontList& font = GetFontList();
  const int label_start = GetLabelStart();
  const views::MenuItemView* parent = GetParentMenuItem();
  // The widest minor text among the submenu's items, not this item's own, so titles in one menu
  // all stop short of the same column.
  const int minor_width = parent && parent->GetSubmenu()
                              ? parent->GetSubmenu()->GetMaxMinorTextWidth()
                              : 0;
  const int reserved = minor_width ? minor_width + config.label_to_minor_text_padding : 0;
  const int arrow_room = GetDelegate() ? GetItemRightMargin() : 0;
  // A 200 wide item with its label at 30, a right margin of 20 and 50 reserved leaves 100 for the
  // title. The floor of 0 covers items too narrow for any title.
  const int text_width = std::max(0, width() - label_start - arrow_room - reserved);
  const gfx::Rect text_bounds(label_start, config.item_top_margin, text_width, inner_height);
  canvas->DrawStringRectWithFlags(title(), font, color, text_bounds, GetDrawStringFlags());

  const base::string16 minor = GetMinorText();
  if (!minor.empty()) {
    const int w = font.GetStringWidth(minor);
    // The box is exactly as wide as the text and ends at the right margin, so minor texts line up
    // on their right edges.
    canvas->DrawStringRectWithFlags(
        minor, font, color,
        gfx::Rect(width() - GetItemRightMargin() - w, config.item_top_margin, w, inner_height),
        gfx::Canvas::TEXT_ALIGN_RIGHT);
  }

  // The root has no parent item and is not a row in a menu, so it gets no arrow even though it has
  // a submenu.
  if (HasSubmenu() && parent) {
    const OrvelleMenuItemView* look = GetLookSource();
    const gfx::ImageSkia& arrow = state == kStateSelected ? look->submenu_arrow_selected_image_
                                                          : look->submenu_arrow_image_;
    if (!arrow.isNull()) {
      canvas->DrawImageInt(arrow, width() - config.arrow_to_edge_padding - arrow.width(),
                           (height() - arrow.height()) / 2);
    }
  }
}

// OrvelleSubmenuView ------------------------------------------------------

OrvelleSubmenuView::OrvelleSubmenuView(OrvelleMenuItemView* parent)
    : views::SubmenuView(parent), item_(parent), min_width_(parent->min_width()) {}

OrvelleSubmenuView::~OrvelleSubmenuView() = default;

gfx::Size OrvelleSubmenuView::GetPreferredSize() {
  // A submenu without children asks for no space at all, not even its minimum width.
  if (!has_children())
    return gfx::Size();
  const gfx::Insets insets = GetInsets();
  int widest = 0, height = 0;
  for (int i = 0; i < child_count(); ++i) {
    views::View* child = child_at(i);
    // Hidden items take no height and do not widen the menu. Visible ones are stacked, so heights
    // add up while only the greatest width counts.
    if (!child->visible())
      continue;
    gfx::Size size = child->GetPreferredSize();
    widest = std::max(widest, size.width());
    height += size.height();
  }
  const int border = insets.width();
  return gfx::Size(std::max({widest, border, min_width_ - 2 * border}), insets.height() + height);
}

void OrvelleSubmenuView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  // Replaced on each change of bounds, so the current border colour is picked up, and before the
  // base class runs so that it already finds the new border in place.
  GetScrollViewContainer()->set_border(views::Border::CreateSolidBorder(1, item_->border_color()));
  views::SubmenuView::OnBoundsChanged(previous_bounds);
}
