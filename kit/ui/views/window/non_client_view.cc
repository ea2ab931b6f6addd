/*
 * Stacks a window's frame view and client view and passes the window's questions on to them. Sizes
 * start from the client view and are widened by the frame; layout runs the other way, from the
 * full window through the frame to the client's rectangle. Hit tests and icon, title and mask
 * updates go to the frame, while closing is decided by the client view. Either view may be absent,
 * and each method then has a fallback.
 */
#include "ui/views/window/non_client_view.h"

#include "ui/gfx/path.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"

namespace views {

const char NonClientFrameView::kViewClassName[] = "NonClientFrameView";
const char NativeFrameView::kViewClassName[] = "NativeFrameView";
const char NonClientView::kViewClassName[] = "NonClientView";

// Tests the left and right strips first, then the top and bottom ones, so a corner is reached from
// both directions. Take a 200x100 view with borders of 4 and corners of 16: (2, 10) lies in the
// left strip above 16 and gives HTTOPLEFT, (10, 2) lies in the top strip left of 16 and gives
// HTTOPLEFT too, and (2, 50) gives HTLEFT.
int NonClientFrameView::GetHTComponentForFrame(const gfx::Point& point,
                                               int top_resize_border_height,
                                               int resize_border_thickness,
                                               int top_resize_corner_height,
                                               int resize_corner_width, bool can_resize) {
  int component;
  if (point.x() < resize_border_thickness) {
    // On the side strips the top corner reaches down by its own height, but the bottom corner is
    // just as tall as the border: with the numbers above, (2, 90) is still HTLEFT and (2, 97) is
    // HTBOTTOMLEFT.
    if (point.y() < top_resize_corner_height)
      component = HTTOPLEFT;
    else if (point.y() >= height() - resize_border_thickness)
      component = HTBOTTOMLEFT;
    else
      component = HTLEFT;
  } else if (point.x() >= width() - resize_border_thickness) {
    if (point.y() < top_resize_corner_height)
      component = HTTOPRIGHT;
    else if (point.y() >= height() - resize_border_thickness)
      component = HTBOTTOMRIGHT;
    else
      component = HTRIGHT;
  } else if (point.y() < top_resize_border_height) {
    if (point.x() < resize_corner_width)
      component = HTTOPLEFT;
    else if (point.x() >= width() - resize_corner_width)
      component = HTTOPRIGHT;
    else
      component = HTTOP;
  } else if (point.y() >= height() - resize_border_thickness) {
    if (point.x() < resize_corner_width)
      component = HTBOTTOMLEFT;
    else if (point.x() >= width() - resize_corner_width)
      component = HTBOTTOMRIGHT;
    else
      component = HTBOTTOM;
  } else {
    // Leaves before |can_resize| is looked at, so a point inside the edges does not turn into
    // HTBORDER.
    return HTNOWHERE;
  }
  // A window that cannot resize still has its edges, but they do nothing.
  return can_resize ? component : HTBORDER;
}

const char* NonClientFrameView::GetClassName() const {
  return kViewClassName;
}

gfx::Rect NativeFrameView::GetBoundsForClientView() const {
  return gfx::Rect(size());
}

gfx::Rect NativeFrameView::GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const {
  return client_bounds;
}

int NativeFrameView::NonClientHitTest(const gfx::Point& point) {
  return GetLocalBounds().Contains(point) ? HTCLIENT : HTNOWHERE;
}

const char* NativeFrameView::GetClassName() const {
  return kViewClassName;
}

NonClientView::NonClientView() = default;

// Members are destroyed before the View base, so the frame must leave the child list while it
// still exists.
NonClientView::~NonClientView() {
  // The frame view is owned here, not by the tree.
  if (frame_view_)
    RemoveChildView(frame_view_.get());
}

// |frame_view| must not be null. The old frame leaves the tree before reset() deletes it. A frame
// set before this view has a parent is added later, by ViewHierarchyChanged.
void NonClientView::SetFrameView(NonClientFrameView* frame_view) {
  if (frame_view_)
    RemoveChildView(frame_view_.get());
  frame_view_.reset(frame_view);
  // Keeps the view tree from deleting a frame that the unique_ptr already owns.
  frame_view_->set_owned_by_client();
  if (parent())
    AddChildViewAt(frame_view_.get(), 0);
}

bool NonClientView::CanClose() {
  return !client_view_ || client_view_->CanClose();
}

void NonClientView::WindowClosing() {
  if (client_view_)
    client_view_->WidgetClosing();
}

int NonClientView::NonClientHitTest(const gfx::Point& point) {
  // Without a frame there are no edges or caption, so any point counts as client area.
  if (!frame_view_)
    return HTCLIENT;
  return frame_view_->NonClientHitTest(point);
}

void NonClientView::GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) {
  if (frame_view_)
    frame_view_->GetWindowMask(size, window_mask);
}

void NonClientView::UpdateFrame() {
  Layout();
  SchedulePaint();
}

void NonClientView::ResetWindowControls() {
  if (frame_view_)
    frame_view_->ResetWindowControls();
}

void NonClientView::UpdateWindowIcon() {
  if (frame_view_)
    frame_view_->UpdateWindowIcon();
}

void NonClientView::UpdateWindowTitle() {
  if (frame_view_)
    frame_view_->UpdateWindowTitle();
}

// The client's size is placed at the origin and the frame answers with the window bounds around
// it, of which just the size matters. A 300x200 client stays 300x200 under NativeFrameView.
gfx::Size NonClientView::GetPreferredSize() {
  gfx::Rect client(client_view_ ? client_view_->GetPreferredSize() : gfx::Size());
  return frame_view_ ? frame_view_->GetWindowBoundsForClientBounds(client).size()
                     : client.size();
}

gfx::Size NonClientView::GetMinimumSize() {
  gfx::Rect client(client_view_ ? client_view_->GetMinimumSize() : gfx::Size());
  return frame_view_ ? frame_view_->GetWindowBoundsForClientBounds(client).size()
                     : client.size();
}

gfx::Size NonClientView::GetMaximumSize() {
  return client_view_ ? client_view_->GetMaximumSize() : gfx::Size();
}

void NonClientView::Layout() {
  // The frame is sized first because its client bounds may depend on its own size, as in
  // NativeFrameView. In the opposite order the client view would get the bounds of the previous
  // layout.
  if (frame_view_)
    frame_view_->SetBoundsRect(GetLocalBounds());
  if (client_view_)
    client_view_->SetBoundsRect(frame_view_ ? frame_view_->GetBoundsForClientView()
                                            : GetLocalBounds());
  View::Layout();
}

const char* NonClientView::GetClassName() const {
  return kViewClassName;
}

void NonClientView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The frame goes under the client view once this view is in a widget.
  if (details.is_add && details.child == this) {
    // The parent checks keep a view from being added twice. Index 0 puts the frame below the
    // client view whichever of them joined first.
    if (frame_view_ && !frame_view_->parent())
      AddChildViewAt(frame_view_.get(), 0);
    if (client_view_ && !client_view_->parent())
      AddChildView(client_view_);
  }
}

}  // namespace views
