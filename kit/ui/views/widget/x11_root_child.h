// The window X stacks for one of ours: the frame a window manager put around
// it, or the window itself when nobody frames it.
#ifndef UI_VIEWS_WIDGET_X11_ROOT_CHILD_H_
#define UI_VIEWS_WIDGET_X11_ROOT_CHILD_H_

// X11 macros (None, Bool) clash with other headers: include this one last.
#include <X11/Xlib.h>

namespace views {

// The ancestor of |xid| that is a child of the root window, or 0 when the
// server does not know |xid|.
::Window RootChildOf(Display* display, ::Window xid);

}  // namespace views

#endif  // UI_VIEWS_WIDGET_X11_ROOT_CHILD_H_
