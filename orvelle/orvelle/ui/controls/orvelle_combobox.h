// The program's drop-down choice box: shows the selected item's text with
// an arrow, opens the list of items in a popup under (or above) itself,
// and, when editable, turns its text into a native edit for free input on
// a click into the text.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/controls/drop_down_list.h"
#include "orvelle/orvelle/ui/controls/drop_down_popup.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "ui/views/controls/button/custom_button.h"

class TarkamiNativeEditView;
class OrvelleComboboxEx;

namespace views {
class ImageView;
class Label;
}

// A caller may hand in a subclass through AddItem(std::unique_ptr). The box holds items by
// pointers to this base, so the virtual destructor is what lets the subclass be destroyed whole.
struct OrvelleComboboxItem {
  OrvelleComboboxItem();
  virtual ~OrvelleComboboxItem();

  int id;
  base::string16 text;
  bool enabled = true;
  int64_t value = 0;
  std::string data;
  base::string16 second_text;
};

// Only OnSelectedIndexChanged has to be implemented; the other calls have default bodies. Each
// call passes its sender, so one delegate can serve several boxes and tell them apart.
class OrvelleComboboxExDelegate {
 public:
  // Why the edit lost the focus.
  enum FocusLostReason { kReasonNone = 0, kReasonEnter = 1, kReasonTabOrEscape = 2, kReasonItemChosen = 3 };

  virtual ~OrvelleComboboxExDelegate() = default;
  // The user chose a row.
  virtual void OnSelectedIndexChanged(OrvelleComboboxEx* sender) = 0;
  // A press that does not start editing.
  virtual void OnComboboxPressed(OrvelleComboboxEx* sender) {}
  virtual void OnDropDownShowing(OrvelleComboboxEx* sender) {}
  virtual void OnDropDownClosed(OrvelleComboboxEx* sender) {}
  virtual void ContentsChanged(OrvelleComboboxEx* sender, const base::string16& text) {}
  // reason is a plain int that carries a FocusLostReason value, 0 to 3.
  virtual void OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text, int reason) {}
  // The text the edit starts with when editing begins.
  virtual base::string16 GetTextForEdit(OrvelleComboboxEx* sender, const base::string16& label_text) {
    // By default editing starts from the very text the label was showing.
    return label_text;
  }
};

// The box is its own listener for the three things it works with: the rows report presses to it as
// a ButtonListener, the edit reports text and messages to it as its controller, and the popup
// reports its life to it as an observer. The overrides below are grouped by these roles.
class OrvelleComboboxEx : public views::CustomButton,
                          public TarkamiNativeEditController,
                          public views::ButtonListener,
                          public DropDownPopup::Observer {
 public:
  static const char kViewClassName[];

  // Bits that can be joined: a numbers-only password field is 1 | 2 = 3.
  enum EditFlags { kEditNumberOnly = 1 << 0, kEditPassword = 1 << 1 };

  explicit OrvelleComboboxEx(bool editable);
  ~OrvelleComboboxEx() override;

  // The delegate is not owned. It starts as null, so a box may have none.
  void set_delegate(OrvelleComboboxExDelegate* delegate) { delegate_ = delegate; }

  // Items ----------------------------------------------------------------------
  int AddItem(const base::string16& text, const std::string& data);
  // A literal 0 as second argument picks this overload: turning an int into int64_t ranks above
  // building a std::string from a null pointer.
  int AddItem(const base::string16& text, int64_t value);
  // Takes ownership; the caller's pointer is empty afterwards, so anything still needed from the
  // item must be read before the call.
  int AddItem(std::unique_ptr<OrvelleComboboxItem> item) { return AddNewItem(std::move(item)); }
  void ClearItems();
  // The box's own entry (index -1): what it shows while no item is chosen.
  void SetFreeItem(const base::string16& text, const std::string& data);
  // The free item is not counted. With three items the indexes run from 0 to 2, and -1 stands for
  // the free item. The cast to int keeps comparisons with such signed indexes from turning -1 into
  // a huge unsigned number.
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // -1 gives the free item's text.
  base::string16 GetItemText(int index) const;
  // The box keeps ownership. Growth of items_ moves the unique_ptrs and not the items, so a
  // pointer to a listed item outlives later additions, but not the item's removal.
  const OrvelleComboboxItem* GetItem(int index) const;
  int FindItem(const base::string16& text, int start) const;
  void SetSelectedIndex(int index);
  int selected_index() const { return selected_index_; }

  // The list ----------------------------------------------------------------------
  void DoDropDown();
  bool is_list_open() const { return list_open_; }
  DropDownList* drop_down_list() const { return popup_.list(); }
  views::Widget* drop_down_widget() const { return popup_.widget(); }
  // Only stores the value: the call itself does not move a list that is already open. The same
  // holds for SetDropDownMatchWidth.
  void set_drop_down_direction(int direction) { drop_down_direction_ = direction; }
  void SetDropDownMatchWidth(bool match) { list_matches_width_ = match; }
  void SetListBackgroundColor(SkColor color);

  // The edit -----------------------------------------------------------------------
  base::string16 GetEditText() const;
  bool IsEditFocused() const;
  void SetEditFlags(int flags);
  // Starts as null, so callers have to check it before use.
  TarkamiNativeEditView* edit() const { return edit_; }

  // Look ------------------------------------------------------------------------
  void SetFont(const gfx::Font& font);
  void SetTextColor(SkColor text, SkColor row_highlight);
  void SetBorderColors(SkColor normal, SkColor highlighted, SkColor list_border);
  void SetDefaultWidthInChars(int count, const base::string16& sample);
  void OnSelectionChangedRelayout();
  SkColor GetCurrentBorderColor() const;
  const views::Label* label() const { return label_; }

  // views::CustomButton:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  // True for every key, Tab and Escape included: views then skips its own handling, such as focus
  // traversal, and lets OnKeyPressed decide.
  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) override { return true; }
  const char* GetClassName() const override;

  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override;

  // views::ButtonListener (the rows):
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // DropDownPopup::Observer:
  void OnDropDownPopupShown() override;
  void OnDropDownPopupHidden() override {}
  void OnDropDownPopupDestroyed(bool was_visible) override;

  // The outside-click check the poll runs every 40 ms (public for tests).
  void PollOutsideClick();

 protected:
  // views::CustomButton:
  void StateChanged() override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnVisibleBoundsChanged() override;
  // Views sends OnVisibleBoundsChanged just to views that ask for it here; without this the
  // override above would not be called.
  bool NeedsNotificationWhenVisibleBoundsChange() const override { return true; }
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void VisibilityChanged(views::View* starting_from, bool is_visible) override;
  void OnEnabledChanged() override;
  void OnPaintBackground(gfx::Canvas* canvas) override;
  void OnBlur() override;

 private:
  int AddNewItem(std::unique_ptr<OrvelleComboboxItem> item);
  void CloseList();
  void PlaceList();
  void ChooseRow(DropDownRow* row);
  void LeaveEditFor(int reason);
  bool EditVisibleAndFocused() const;

  bool editable_;
  bool list_matches_width_ = false;
  // Holds a FocusLostReason; 0 is kReasonNone.
  int focus_lost_reason_ = 0;
  OrvelleComboboxExDelegate* delegate_ = nullptr;
  views::View* text_holder_;
  views::Label* label_;
  TarkamiNativeEditView* edit_ = nullptr;
  views::ImageView* arrow_;
  // Kept by value outside items_, so it exists even when the list is empty and does not shift the
  // indexes of the real items.
  OrvelleComboboxItem free_item_;
  int drop_down_direction_ = 0;
  bool list_open_ = false;
  DropDownListStyle list_style_;
  // Colours are alpha, red, green, blue: 0xFFE4E4E4 is an opaque light grey, and 0xFFFF709E below
  // an opaque pink.
  SkColor border_color_ = 0xFFE4E4E4;
  SkColor highlighted_border_color_ = 0xFFFF709E;
  int default_width_in_chars_ = 0;
  base::string16 width_sample_text_ = u" ";
  std::vector<std::unique_ptr<OrvelleComboboxItem>> items_;
  // -1 from the start, so a new box has the free item as its choice.
  int selected_index_ = -1;
  // Members are destroyed in reverse order, so the popup goes before items_ and list_style_, which
  // are declared above it. It gets this while the box is still being built, when the members below
  // do not exist yet.
  DropDownPopup popup_{this};
  // Declared after popup_, so the timer is destroyed first and cannot fire into a popup that is
  // already gone.
  base::RepeatingTimer poll_timer_;

  // Has to stay the last member: it is then destroyed first, and weak pointers turn null before
  // any other member goes.
  base::WeakPtrFactory<OrvelleComboboxEx> weak_factory_{this};
};
