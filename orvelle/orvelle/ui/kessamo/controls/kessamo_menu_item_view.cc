/*
 * Gives menus the program's look. The public constructor makes the root and sets font, colours and
 * arrows on it; the protected one makes items and sets none of these. AllocateMenuItemView keeps
 * the items in this class, so the fixed height and the frame settings hold at each level of the
 * menu.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/menu/menu_config.h"

namespace {

constexpr SkColor kTextColor = 0xFF8D9AA4;
constexpr SkColor kActiveTextColor = 0xFF0EBEFF;
constexpr SkColor kDisabledTextColor = 0x4C8D9AA4;
constexpr SkColor kBackgroundColor = 0xFFFFFFFF;
constexpr SkColor kDisabledBackgroundColor = 0x4CFFFFFF;
constexpr SkColor kSubmenuBorderColor = 0xFFD0D7DD;

// Falls back to an empty image when the lookup gives null, so callers can pass the result on by
// value.
gfx::ImageSkia NamedImage(int id) {
  const gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? *image : gfx::ImageSkia();
}

}  // namespace

KessamoMenuItemView::KessamoMenuItemView(views::MenuDelegate* delegate)
    : OrvelleMenuItemView(delegate) {
  set_font(kFontPrimary);
  SetBorderColor(kSubmenuBorderColor);
  SetTextColor(kStateNormal, kTextColor);
  SetTextColor(kStateSelected, kActiveTextColor);
  SetTextColor(kStatePressed, kActiveTextColor);
  SetTextColor(kStateDisabled, kDisabledTextColor);
  SetBackgroundColor(kStateNormal, kBackgroundColor);
  SetBackgroundColor(kStateSelected, kBackgroundColor);
  SetBackgroundColor(kStatePressed, kBackgroundColor);
  SetBackgroundColor(kStateDisabled, kDisabledBackgroundColor);
  SetSubmenuArrowImages(NamedImage(IDR_MENU_SUBMENU_ARROW),
                        NamedImage(IDR_MENU_SUBMENU_ARROW_SELECTED));
}

KessamoMenuItemView::KessamoMenuItemView(views::MenuItemView* parent, int item_id, Type type)
    : OrvelleMenuItemView(parent, item_id, type) {}

KessamoMenuItemView::~KessamoMenuItemView() = default;

const views::MenuConfig& KessamoMenuItemView::GetMenuConfig() const {
  // A copy, so that the kit's own menus keep their frame.
  static const views::MenuConfig config = [] {
    views::MenuConfig c = views::MenuConfig::instance();
    c.menu_vertical_border_size = 1;
    c.submenu_horizontal_inset = -3;
    return c;
  }();
  return config;
}

gfx::Size KessamoMenuItemView::GetPreferredSize() {
  gfx::Size size = OrvelleMenuItemView::GetPreferredSize();
  size.set_height(kCtrlHeight);
  return size;
}

// The width plays no part; the height must match GetPreferredSize so that both queries agree.
int KessamoMenuItemView::GetHeightForWidth(int width) {
  return kCtrlHeight;
}

// Called on the parent, which is why it passes itself to the new item.
views::MenuItemView* KessamoMenuItemView::AllocateMenuItemView(int item_id, Type type) {
  return new KessamoMenuItemView(this, item_id, type);
}
