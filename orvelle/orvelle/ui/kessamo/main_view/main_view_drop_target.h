// Makes a widget's window a GTK drag destination for files and text and
// hands each drag to one view: it asks OnDragUpdated while the pointer
// moves (the answer decides whether the drop is offered as a copy) and,
// on the drop, CanDrop and then OnPerformDrop with the data received.
// UI thread only; remove it before the widget goes.
#pragma once

#include <glib.h>

#include "ui/gfx/point.h"

typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;
typedef struct _GtkWidget GtkWidget;

namespace views {
class View;
class Widget;
}

class MainViewDropTarget {
 public:
  MainViewDropTarget(views::Widget* widget, views::View* view);
  MainViewDropTarget(const MainViewDropTarget&) = delete;
  MainViewDropTarget& operator=(const MainViewDropTarget&) = delete;
  ~MainViewDropTarget();

 private:
  static gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                               MainViewDropTarget* self);
  static gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                             MainViewDropTarget* self);
  static void OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                 GtkSelectionData* selection, unsigned info, unsigned time,
                                 MainViewDropTarget* self);
  static void OnDragLeave(GtkWidget* widget, GdkDragContext* context, unsigned time, MainViewDropTarget* self);

  // |x|, |y| in the drawing area, as a point in the view.
  gfx::Point ToView(int x, int y) const;

  GtkWidget* area_;
  views::View* view_;
  gfx::Point drop_point_;
};
