/*
 * Wraps the contents view so that the window can size and place it. Size questions go straight to
 * the contents view, and without one the answer is an empty size. Layout stretches it over the
 * whole client area, and it becomes a child when this view is itself added to a parent.
 */
#include "ui/views/window/client_view.h"

#include "ui/views/window/hit_test.h"

namespace views {

const char ClientView::kViewClassName[] = "ClientView";

ClientView::ClientView(Widget* widget, View* contents_view) : contents_view_(contents_view) {}

// bounds() is in the parent's coordinates, so |point| must be too.
int ClientView::NonClientHitTest(const gfx::Point& point) {
  return bounds().Contains(point) ? HTCLIENT : HTNOWHERE;
}

gfx::Size ClientView::GetPreferredSize() {
  return contents_view_ ? contents_view_->GetPreferredSize() : gfx::Size();
}

gfx::Size ClientView::GetMinimumSize() {
  return contents_view_ ? contents_view_->GetMinimumSize() : gfx::Size();
}

gfx::Size ClientView::GetMaximumSize() {
  return contents_view_ ? contents_view_->GetMaximumSize() : gfx::Size();
}

void ClientView::Layout() {
  if (contents_view_)
    contents_view_->SetBounds(0, 0, width(), height());
  View::Layout();
}

const char* ClientView::GetClassName() const {
  return kViewClassName;
}

void ClientView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The contents view joins this view once this view is in a widget.
  if (details.is_add && details.child == this && contents_view_ && !contents_view_->parent())
    AddChildView(contents_view_);
}

}  // namespace views
