// The popups attached to the co-streaming window: the records popup (type
// 0, left edge on the window's left edge) and the invite search (type 1,
// right edge on the window's right edge). Each is as high as the window,
// follows it when it moves or resizes and is enabled or disabled with it.
#pragma once

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

class ColivePopupView : public OrvelleWidgetDelegate, public WidgetEnabledObserver {
 private:
  // Follows the parent window; kept apart from the popup's own widget.
  class ParentObserver : public views::WidgetObserver {
   public:
    explicit ParentObserver(ColivePopupView* popup) : popup_(popup) {}
    void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
    void OnWidgetClosing(views::Widget* widget) override;

   private:
    ColivePopupView* popup_;
  };


 public:
  ColivePopupView(views::Widget* parent, int type, views::View* contents);
  ~ColivePopupView() override;

  int type() const { return type_; }
  int popup_width() const;
  // Where the popup goes for the parent's window bounds |parent|.
  gfx::Rect PlaceFor(const gfx::Rect& parent) const;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // Moves the popup to the parent's place.
  void FollowParent();
  // WidgetEnabledObserver:
  void OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) override;
  // views::WidgetDelegate:
  void WindowClosing() override;

 private:
  void StopObserving();

  views::Widget* parent_;
  const int type_;
  views::View* contents_;
  ParentObserver parent_observer_{this};
  bool observing_ = false;
};

// Opens the popup of |type| over |parent|; false for another type.
bool ShowColivePopup(views::Widget* parent, int type);
// The open popup of |type|, or null.
ColivePopupView* GetColivePopup(int type);
