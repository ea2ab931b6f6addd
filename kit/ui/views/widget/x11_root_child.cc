#include "ui/views/widget/x11_root_child.h"

namespace views {

::Window RootChildOf(Display* display, ::Window xid) {
  // A window manager nests a client a level or two deep; the bound only
  // keeps a server that answers nonsense from holding us here.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, xid, &root, &parent, &children, &count))
      return 0;
    if (children)
      XFree(children);
    if (!parent || parent == root)
      return xid;
    xid = parent;
  }
  return xid;
}

}  // namespace views
