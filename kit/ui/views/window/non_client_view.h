#ifndef UI_VIEWS_WINDOW_NON_CLIENT_VIEW_H_
#define UI_VIEWS_WINDOW_NON_CLIENT_VIEW_H_

#include <memory>

#include "ui/views/view.h"

namespace gfx {
class Path;
}

namespace views {

class ClientView;

// The frame around a window's client area: title bar, edges, buttons. It
// answers hit tests with HT* codes; the window moves on HTCAPTION and
// resizes on the edge codes.
class NonClientFrameView : public View {
 public:
  static const char kViewClassName[];

  // The edge or corner code of |point| (HTNOWHERE inside the edges); with
  // |can_resize| false the edges answer HTBORDER, which does nothing.
  int GetHTComponentForFrame(const gfx::Point& point, int top_resize_border_height,
                             int resize_border_thickness, int top_resize_corner_height,
                             int resize_corner_width, bool can_resize);

  // Client bounds in this view's coordinates.
  virtual gfx::Rect GetBoundsForClientView() const = 0;
  virtual gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const = 0;
  virtual int NonClientHitTest(const gfx::Point& point) = 0;
  // The window's shape for |size| (left empty for a rectangle).
  virtual void GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) = 0;
  virtual void ResetWindowControls() = 0;
  virtual void UpdateWindowIcon() = 0;
  virtual void UpdateWindowTitle() = 0;
  // The window became active or inactive.
  virtual void ShouldPaintAsActiveChanged() {}

  // View:
  const char* GetClassName() const override;

 protected:
  NonClientFrameView() = default;
};

// The frame the window system draws: the client area is the whole view.
class NativeFrameView : public NonClientFrameView {
 public:
  static const char kViewClassName[];

  gfx::Rect GetBoundsForClientView() const override;
  gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const override;
  int NonClientHitTest(const gfx::Point& point) override;
  void GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) override {}
  void ResetWindowControls() override {}
  void UpdateWindowIcon() override {}
  void UpdateWindowTitle() override {}
  const char* GetClassName() const override;
};

// The contents of a framed window: the frame view underneath, the client
// view inside the frame's client bounds.
class NonClientView : public View {
 public:
  static const char kViewClassName[];

  NonClientView();
  ~NonClientView() override;

  // Takes ownership of both.
  void SetFrameView(NonClientFrameView* frame_view);
  NonClientFrameView* frame_view() const { return frame_view_.get(); }
  void set_client_view(ClientView* client_view) { client_view_ = client_view; }
  ClientView* client_view() const { return client_view_; }

  bool CanClose();
  void WindowClosing();
  // The frame's hit test, or the client's inside the client bounds.
  int NonClientHitTest(const gfx::Point& point);
  void GetWindowMask(const gfx::Size& size, gfx::Path* window_mask);
  void UpdateFrame();
  void ResetWindowControls();
  void UpdateWindowIcon();
  void UpdateWindowTitle();

  gfx::Size GetPreferredSize() override;
  gfx::Size GetMinimumSize() override;
  gfx::Size GetMaximumSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  std::unique_ptr<NonClientFrameView> frame_view_;
  ClientView* client_view_ = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_WINDOW_NON_CLIENT_VIEW_H_
