/*
 * Bridges GTK's drag signals on a widget's drawing area to a view's drop methods. While the
 * pointer moves, OnDragMotion turns the view's answer into the status the drag source sees. On
 * release OnDragDrop notes the point and asks for the data, and OnDragDataReceived later offers
 * both to the view and ends the drag. The handlers get this object as plain user data, so it has
 * to outlive its connections.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_drop_target.h"

#include <gtk/gtk.h>

#include "ui/base/dragdrop/drag_drop_types.h"
#include "ui/base/dragdrop/os_exchange_data.h"
#include "ui/base/events/event.h"
#include "ui/views/view.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

MainViewDropTarget::MainViewDropTarget(views::Widget* widget, views::View* view)
    : area_(widget->native_widget()->drawing_area()), view_(view) {
  // No default flags and no targets yet: without GTK's default behaviour the handlers below must
  // set the status, fetch the data and finish the drag themselves.
  gtk_drag_dest_set(area_, static_cast<GtkDestDefaults>(0), nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(area_);
  gtk_drag_dest_add_text_targets(area_);
  g_signal_connect(area_, "drag-motion", G_CALLBACK(&MainViewDropTarget::OnDragMotion), this);
  g_signal_connect(area_, "drag-drop", G_CALLBACK(&MainViewDropTarget::OnDragDrop), this);
  g_signal_connect(area_, "drag-data-received", G_CALLBACK(&MainViewDropTarget::OnDragDataReceived), this);
  g_signal_connect(area_, "drag-leave", G_CALLBACK(&MainViewDropTarget::OnDragLeave), this);
}

MainViewDropTarget::~MainViewDropTarget() {
  if (!area_)
    return;
  g_signal_handlers_disconnect_by_data(area_, this);
  gtk_drag_dest_unset(area_);
}

gfx::Point MainViewDropTarget::ToView(int x, int y) const {
  gfx::Point point(x, y);
  views::View::ConvertPointFromWidget(view_, &point);
  return point;
}

// static
gboolean MainViewDropTarget::OnDragMotion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                                          MainViewDropTarget* self) {
  // The data is not known before the drop; the place decides the offer.
  ui::OSExchangeData none;
  const gfx::Point point = self->ToView(x, y);
  ui::DropTargetEvent event(none, point, point, ui::DragDropTypes::DRAG_COPY);
  const bool copy = (self->view_->OnDragUpdated(event) & ui::DragDropTypes::DRAG_COPY) != 0;
  // A status of 0 tells the source that a drop here is refused; TRUE is returned either way,
  // because an answer has been given.
  gdk_drag_status(context, copy ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
  return TRUE;
}

// static
gboolean MainViewDropTarget::OnDragDrop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time,
                                        MainViewDropTarget* self) {
  GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
  // No common format: the drag is finished as failed at once, so that the source is not left
  // waiting.
  if (target == GDK_NONE) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  self->drop_point_ = self->ToView(x, y);
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

// static
void MainViewDropTarget::OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                            GtkSelectionData* selection, unsigned info, unsigned time,
                                            MainViewDropTarget* self) {
  ui::OSExchangeData data;
  data.ReadFromSelection(selection);
  ui::DropTargetEvent event(data, self->drop_point_, self->drop_point_, ui::DragDropTypes::DRAG_COPY);
  const bool dropped = self->view_->CanDrop(data) && self->view_->OnPerformDrop(event) != ui::DragDropTypes::DRAG_NONE;
  // The FALSE asks the source not to delete its data, as this is a copy.
  gtk_drag_finish(context, dropped, FALSE, time);
}

// static
void MainViewDropTarget::OnDragLeave(GtkWidget* widget, GdkDragContext* context, unsigned time,
                                     MainViewDropTarget* self) {
  // GTK also sends drag-leave just before drag-drop, so the view may be told of an exit and then
  // still get the drop.
  self->view_->OnDragExited();
}
