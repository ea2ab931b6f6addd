// The window of a bottom-bar popup: it covers the lower part of the tab
// area, just above the bar, as tall as its contents need (never taller
// than the pane), follows the main window, closes on Escape, on its title
// bar and on a close request of its type, and announces its showing and
// its closing. UI thread only.
#pragma once

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"

// OrvelleWidgetDelegate is a widget observer already: of its own widget,
// and here of the main window too.
class BottomBarPopupWindow : public OrvelleWidgetDelegate, public NotificationObserver {
 public:
  BottomBarPopupWindow(int type, views::View* contents);
  ~BottomBarPopupWindow() override;

  // The open popup of |type|, or null.
  static BottomBarPopupWindow* Find(int type);

  int type() const { return type_; }
  views::View* contents() const { return contents_; }
  // Over the tab area's pane, its bottom on the bar's top.
  void Place();

  // views::View:
  gfx::Size GetPreferredSize() override;
  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;
  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
  // OrvelleWidgetDelegate:
  void OnWidgetDestroying(views::Widget* widget) override;
  void OnThemeChanged() override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnFrameViewCreated(OrvelleFrameView* frame_view) override;

 private:
  views::Widget* MainWidget() const;

  const int type_;
  views::View* contents_;
  OrvelleFrameView* frame_view_ = nullptr;
  views::Widget* observed_main_ = nullptr;
  NotificationRegistrar registrar_;
};
