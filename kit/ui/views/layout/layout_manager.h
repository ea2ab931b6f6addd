#ifndef UI_VIEWS_LAYOUT_LAYOUT_MANAGER_H_
#define UI_VIEWS_LAYOUT_LAYOUT_MANAGER_H_

#include "ui/gfx/size.h"

namespace views {

class View;

// Sizes and places a host view's children.
class LayoutManager {
 public:
  virtual ~LayoutManager() = default;

  virtual void Installed(View* host) {}
  virtual void Uninstalled(View* host) {}
  virtual void Layout(View* host) = 0;
  virtual gfx::Size GetPreferredSize(View* host) = 0;
  // The preferred size's height by default.
  virtual int GetPreferredHeightForWidth(View* host, int width);
  virtual void ViewAdded(View* host, View* view) {}
  virtual void ViewRemoved(View* host, View* view) {}
};

}  // namespace views

#endif  // UI_VIEWS_LAYOUT_LAYOUT_MANAGER_H_
