/*
 * Supplies the default height for a width, which ignores the width.
 */
#include "ui/views/layout/layout_manager.h"

namespace views {

int LayoutManager::GetPreferredHeightForWidth(View* host, int width) {
  return GetPreferredSize(host).height();
}

}  // namespace views
