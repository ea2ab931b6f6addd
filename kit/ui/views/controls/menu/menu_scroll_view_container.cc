/*
 * Frames one submenu: border and background colors come from the config of the item the submenu
 * opens from, and the submenu fills the space inside the border. Size is worked out from the
 * submenu outward, layout from the frame inward.
 */
#include "ui/views/controls/menu/menu_scroll_view_container.h"

#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/submenu_view.h"

namespace views {

const char MenuScrollViewContainer::kViewClassName[] = "MenuScrollViewContainer";

MenuScrollViewContainer::MenuScrollViewContainer(SubmenuView* content_view)
    : content_view_(content_view) {
  // SubmenuView holds this container in a unique_ptr, so the view tree must not delete it as well.
  set_owned_by_client();
  const MenuConfig& config = content_view->GetMenuItem()->GetMenuConfig();
  set_border(Border::CreateSolidBorder(1, config.border_color));
  set_background(Background::CreateSolidBackground(config.background_color));
  AddChildView(content_view);
}

gfx::Size MenuScrollViewContainer::GetPreferredSize() {
  gfx::Size size = content_view_->GetPreferredSize();
  const gfx::Insets insets = GetInsets();
  // The border of 1 on each side adds 2 both ways: a 100x50 submenu asks for 102x52.
  size.Enlarge(insets.width(), insets.height());
  return size;
}

void MenuScrollViewContainer::Layout() {
  content_view_->SetBoundsRect(GetContentsBounds());
  content_view_->Layout();
}

const char* MenuScrollViewContainer::GetClassName() const {
  return kViewClassName;
}

}  // namespace views
