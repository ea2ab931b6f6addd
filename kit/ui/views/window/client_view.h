#ifndef UI_VIEWS_WINDOW_CLIENT_VIEW_H_
#define UI_VIEWS_WINDOW_CLIENT_VIEW_H_

#include "ui/views/view.h"

namespace views {

class Widget;

// The window's client area: it holds the delegate's contents view and
// decides whether the window may close.
class ClientView : public View {
 public:
  static const char kViewClassName[];

  ClientView(Widget* widget, View* contents_view);

  // False keeps the window open (asked on Close).
  virtual bool CanClose() { return true; }
  virtual void WidgetClosing() {}
  // HTCLIENT inside, HTNOWHERE outside.
  virtual int NonClientHitTest(const gfx::Point& point);

  View* contents_view() { return contents_view_; }

  // View:
  gfx::Size GetPreferredSize() override;
  gfx::Size GetMinimumSize() override;
  gfx::Size GetMaximumSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  View* contents_view_;
};

}  // namespace views

#endif  // UI_VIEWS_WINDOW_CLIENT_VIEW_H_
