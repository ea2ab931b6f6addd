// The popup window of a drop-down list: never activated (the box keeps
// the keyboard), without a frame, above its owner's window. The list is
// the popup's contents and lives as long as the popup.
//
// UI thread only.
#pragma once

#include "ui/gfx/rect.h"
#include "ui/views/widget/widget_observer.h"

class DropDownList;

namespace views {
class Widget;
}

class DropDownPopup : public views::WidgetObserver {
 public:
  class Observer {
   public:
    virtual void OnDropDownPopupShown() = 0;
    virtual void OnDropDownPopupHidden() = 0;
    // The popup went away; the list with it.
    virtual void OnDropDownPopupDestroyed(bool was_visible) = 0;

   protected:
    virtual ~Observer() = default;
  };

  explicit DropDownPopup(Observer* observer);
  ~DropDownPopup() override;

  // Makes the (hidden) popup with |list| as its contents, owned by
  // |owner|'s window.
  void Create(DropDownList* list, views::Widget* owner);
  // Closes the popup at once.
  void Close();

  bool exists() const { return widget_ != nullptr; }
  bool IsVisible() const;
  void Show();
  void Hide();
  void SetBounds(const gfx::Rect& screen_bounds);
  gfx::Rect GetBoundsInScreen() const;
  DropDownList* list() const { return list_; }
  views::Widget* widget() const { return widget_; }

  // views::WidgetObserver:
  void OnWidgetVisibilityChanged(views::Widget* widget, bool visible) override;
  void OnWidgetDestroying(views::Widget* widget) override;

 private:
  Observer* observer_;
  views::Widget* widget_ = nullptr;
  DropDownList* list_ = nullptr;
  bool visible_ = false;
};
