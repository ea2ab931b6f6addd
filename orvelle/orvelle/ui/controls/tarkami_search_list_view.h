// A text box with a drop-down list of suggestions under it (search
// results, recent room titles). The owner fills the list and opens it; the
// user picks a row with the mouse, or with the arrow keys and Enter, and
// the owner hears the choice, every text change, and how the focus left
// the box (Enter, Escape, a click elsewhere).
//
// The list lives in a popup window made while the view is in a widget.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/controls/drop_down_list.h"
#include "orvelle/orvelle/ui/controls/drop_down_popup.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget_observer.h"

class TarkamiNativeEditView;
class TarkamiSearchListView;

struct TarkamiSearchListItem {
  int id = 0;
  base::string16 text;
  int value1 = 0;
  int value2 = 0;
  bool enabled = true;
};

class TarkamiSearchListViewDelegate {
 public:
  enum FocusLostReason { kReasonNone = 0, kReasonEscape = 1, kReasonEnter = 2 };

  // A row was chosen; the edit shows its text already.
  virtual void OnItemSelected(TarkamiSearchListView* sender, const base::string16& text,
                              int value1, int value2) {}
  virtual void ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) {}
  virtual void OnFocusGained(TarkamiSearchListView* sender) {}
  // A press began outside the box and the open list (screen DIPs).
  virtual void OnClickOutside(TarkamiSearchListView* sender, const gfx::Point& screen_point) {}
  virtual void OnFocusLost(TarkamiSearchListView* sender, int reason) {}
  virtual void OnDropDownShowing(TarkamiSearchListView* sender) {}
  virtual void OnDropDownClosed(TarkamiSearchListView* sender) {}

 protected:
  virtual ~TarkamiSearchListViewDelegate() = default;
};

class TarkamiSearchListView : public views::View,
                              public TarkamiNativeEditController,
                              public views::ButtonListener,
                              public views::WidgetObserver,
                              public DropDownPopup::Observer {
 public:
  static const char kViewClassName[];

  TarkamiSearchListView(TarkamiSearchListViewDelegate* delegate, views::View* side_view,
                        int side_position);
  ~TarkamiSearchListView() override;

  // Items --------------------------------------------------------------------
  int AddItem(const base::string16& text, int value1, int value2);
  void ClearItems(bool close);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  base::string16 GetItemText(int index) const;

  // The list ----------------------------------------------------------------
  void DoDropDown();
  void CloseDropDown();
  bool IsDropDownShown() const { return popup_.IsVisible(); }
  void set_drop_down_direction(int direction) { drop_down_direction_ = direction; }
  DropDownList* drop_down_list() const { return popup_.list(); }
  views::Widget* drop_down_widget() const { return popup_.widget(); }

  // The edit ------------------------------------------------------------------
  TarkamiNativeEditView* edit() const { return edit_; }
  base::string16 GetText() const;
  void SetText(const base::string16& text);
  void SelectAll();
  void SetTextColor(SkColor color);
  void SetBackgroundColor(SkColor color);
  void SetPlaceholder(const base::string16& text);
  void SetPlaceholderColor(SkColor color);
  void SetHorizontalInsets(int left, int right);
  void SetMaxLength(int length);
  void SetBorderColors(SkColor normal, SkColor highlighted, SkColor list_border);
  void SetFont(const gfx::Font& font);
  // How the coming focus loss is to be reported.
  void SetFocusLostReason(int reason) { focus_lost_reason_ = reason; }

  // views::View:
  void Layout() override;
  void RequestFocus() override;
  const char* GetClassName() const override;

  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override;

  // views::ButtonListener (the rows):
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::WidgetObserver (the top-level window):
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;

  // DropDownPopup::Observer:
  void OnDropDownPopupShown() override;
  void OnDropDownPopupHidden() override;
  void OnDropDownPopupDestroyed(bool was_visible) override;

  // The outside-click check the poll runs every 40 ms (public for tests).
  void PollOutsideClick();

 protected:
  // views::View:
  void OnFocus() override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnEnabledChanged() override;
  void VisibilityChanged(views::View* starting_from, bool is_visible) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void PlaceDropDownList();
  void ActivateRow(DropDownRow* row);
  void StopPoll();
  void ClearFocus();
  void StopObservingWidget();
  const TarkamiSearchListItem* FindItem(int id) const;

  TarkamiSearchListViewDelegate* delegate_;
  TarkamiNativeEditView* edit_;
  DropDownPopup popup_{this};
  int drop_down_direction_ = 0;
  bool left_button_down_in_edit_ = false;
  bool right_button_down_in_edit_ = false;
  bool press_started_inside_ = false;
  // The press held now was reported as an outside click already.
  bool outside_press_told_ = false;
  int focus_lost_reason_ = 0;
  DropDownListStyle list_style_;
  std::vector<std::unique_ptr<TarkamiSearchListItem>> items_;
  base::RepeatingTimer poll_timer_;
  views::Widget* observed_widget_ = nullptr;

  base::WeakPtrFactory<TarkamiSearchListView> weak_factory_{this};
};
