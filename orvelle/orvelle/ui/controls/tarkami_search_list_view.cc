/*
 * Joins a native edit with a popup list and turns their events into delegate calls. Attaching to a
 * widget creates the popup; DoDropDown copies the items into its rows, places it and starts a poll
 * that looks for presses outside. Edit messages arrive through PreHandleMessage and row clicks
 * through ButtonPressed, and both ways of picking a row end in ActivateRow. Leaving the box by key
 * first stores a reason and then clears the focus; the kill-focus message that follows closes the
 * list and reports that reason.
 */
#include "orvelle/orvelle/ui/controls/tarkami_search_list_view.h"

#include <atomic>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/drop_down_placement.h"
#include "orvelle/orvelle/ui/controls/pointer_buttons.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "ui/base/events/event_constants.h"
#include "ui/gfx/screen.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kPollIntervalMs = 40;
constexpr SkColor kRowTextColor = 0xFF798CA7;
constexpr SkColor kRowHighlightColor = 0xFF23AEE6;
constexpr SkColor kListBorderColor = 0xFFEEEEEE;

// The counter is shared by all views of the process and starts at 1, so an item's default id 0 is
// not handed out, and ids do not start over after ClearItems as indexes do.
int NextItemId() {
  static std::atomic<int> last_id{0};
  return ++last_id;
}

}  // namespace

const char TarkamiSearchListView::kViewClassName[] = "TarkamiSearchListView";

TarkamiSearchListView::TarkamiSearchListView(TarkamiSearchListViewDelegate* delegate,
                                             views::View* side_view, int side_position)
    : delegate_(delegate), edit_(new TarkamiNativeEditView(side_view, side_position)) {
  list_style_.tall_rows = true;
  list_style_.text_color = kRowTextColor;
  list_style_.highlight_color = kRowHighlightColor;
  list_style_.border_color = kListBorderColor;
  edit_->set_controller(this);
  edit_->SetKeyCapture(true);
  AddChildView(edit_);
  set_notify_enter_exit_on_child(true);
}

// The popup is closed here and not left to its own destructor: poll_timer_ is declared after
// popup_, so it is destroyed first, yet the popup's callbacks stop that timer.
TarkamiSearchListView::~TarkamiSearchListView() {
  StopObservingWidget();
  StopPoll();
  popup_.Close();
}

// Items ----------------------------------------------------------------------

int TarkamiSearchListView::AddItem(const base::string16& text, int value1, int value2) {
  auto item = std::make_unique<TarkamiSearchListItem>();
  item->id = NextItemId();
  item->text = text;
  item->value1 = value1;
  item->value2 = value2;
  items_.push_back(std::move(item));
  return GetItemCount() - 1;
}

// With |close| false the rows on screen stay until the next DoDropDown, so an owner can refill an
// open list without hiding it. A row picked in between has no item any more, and ActivateRow then
// reports its text with both values 0.
void TarkamiSearchListView::ClearItems(bool close) {
  if (close)
    CloseDropDown();
  items_.clear();
}

base::string16 TarkamiSearchListView::GetItemText(int index) const {
  if (index < 0 || index >= GetItemCount())
    return base::string16();
  return items_[index]->text;
}

// The list --------------------------------------------------------------------

void TarkamiSearchListView::DoDropDown() {
  if (!popup_.exists()) {
    DCHECK(false);
    return;
  }
  if (items_.empty()) {
    CloseDropDown();
    return;
  }
  // The delegate is told only when the list goes from hidden to shown, and before the rows are
  // copied, so items it adds during this call still appear.
  if (!popup_.IsVisible() && delegate_)
    delegate_->OnDropDownShowing(this);
  std::vector<DropDownItem> rows;
  for (const auto& item : items_)
    rows.push_back({item->id, item->text, item->enabled});
  int left = 0, right = 0;
  edit_->GetHorizontalInsets(&left, &right);
  list_style_.row_left_spacing = left;
  list_style_.row_right_spacing = right;
  popup_.list()->SetItems(rows);
  PlaceDropDownList();
  popup_.Show();
  // Calling this again while the list is open refreshes the rows and leaves the running poll
  // alone. The weak pointer keeps a tick from reaching a destroyed view.
  if (!poll_timer_.IsRunning()) {
    poll_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kPollIntervalMs),
                      base::Bind(&TarkamiSearchListView::PollOutsideClick,
                                 weak_factory_.GetWeakPtr()));
  }
}

void TarkamiSearchListView::CloseDropDown() {
  StopPoll();
  popup_.Hide();
}

// The edit ----------------------------------------------------------------------

base::string16 TarkamiSearchListView::GetText() const {
  return edit_->GetText();
}

void TarkamiSearchListView::SetText(const base::string16& text) {
  edit_->SetText(text);
}

void TarkamiSearchListView::SelectAll() {
  edit_->SelectAll();
}

void TarkamiSearchListView::SetTextColor(SkColor color) {
  edit_->SetTextColor(color);
}

void TarkamiSearchListView::SetBackgroundColor(SkColor color) {
  edit_->SetBackgroundColor(color);
}

void TarkamiSearchListView::SetPlaceholder(const base::string16& text) {
  edit_->SetPlaceholder(text);
}

void TarkamiSearchListView::SetPlaceholderColor(SkColor color) {
  edit_->SetPlaceholderColor(color);
}

void TarkamiSearchListView::SetHorizontalInsets(int left, int right) {
  edit_->SetHorizontalInsets(left, right);
}

void TarkamiSearchListView::SetMaxLength(int length) {
  edit_->SetMaxLength(length);
}

void TarkamiSearchListView::SetBorderColors(SkColor normal, SkColor highlighted,
                                            SkColor list_border) {
  list_style_.border_color = list_border;
  edit_->SetBorderColor(normal, highlighted);
}

void TarkamiSearchListView::SetFont(const gfx::Font& font) {
  list_style_.font = font;
  edit_->SetFont(font);
}

// views::View ---------------------------------------------------------------------

void TarkamiSearchListView::Layout() {
  edit_->SetBoundsRect(GetLocalBounds());
}

void TarkamiSearchListView::RequestFocus() {
  edit_->RequestFocus();
}

void TarkamiSearchListView::OnFocus() {
  edit_->RequestFocus();
}

const char* TarkamiSearchListView::GetClassName() const {
  return kViewClassName;
}

void TarkamiSearchListView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  views::View::OnBoundsChanged(previous_bounds);
  if (popup_.IsVisible())
    PlaceDropDownList();
}

void TarkamiSearchListView::OnEnabledChanged() {
  views::View::OnEnabledChanged();
  edit_->SetEnabled(enabled());
  if (!enabled())
    CloseDropDown();
}

void TarkamiSearchListView::VisibilityChanged(views::View* starting_from, bool is_visible) {
  if (!is_visible)
    CloseDropDown();
}

// Also runs when an ancestor is added or removed, hence the Contains test. Being added to a parent
// that is not in a widget yet does nothing; the later add that brings a widget makes the popup.
// Removal undoes all of it, so a move to another window builds a fresh popup.
void TarkamiSearchListView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.child->Contains(this))
    return;
  if (details.is_add) {
    views::Widget* widget = GetWidget();
    if (!widget || popup_.exists())
      return;
    popup_.Create(new DropDownList(this, list_style_), widget);
    popup_.list()->set_min_width(width());
    observed_widget_ = widget;
    widget->AddObserver(this);
    return;
  }
  StopObservingWidget();
  StopPoll();
  popup_.Close();
}

// TarkamiNativeEditController -------------------------------------------------------

void TarkamiSearchListView::ContentsChanged(TarkamiNativeEditView* sender,
                                            const base::string16& text) {
  if (delegate_)
    delegate_->ContentsChanged(this, text);
}

bool TarkamiSearchListView::PreHandleMessage(TarkamiNativeEditView* sender,
                                             const NativeEditMessage& message) {
  switch (message.type) {
    case NativeEditMessageType::kSetFocus:
      // Each focus period starts without a reason, so an Enter or Escape from an earlier one is
      // not reported when the focus is next lost to a click.
      focus_lost_reason_ = TarkamiSearchListViewDelegate::kReasonNone;
      if (delegate_)
        delegate_->OnFocusGained(this);
      break;
    case NativeEditMessageType::kKillFocus:
      CloseDropDown();
      if (delegate_)
        delegate_->OnFocusLost(this, focus_lost_reason_);
      break;
    case NativeEditMessageType::kKeyDown:
      if (message.key_code == ui::VKEY_RETURN) {
        // Enter picks the selected row of an open list and does not clear the focus; with no such
        // row it leaves the box. The reason has to be stored before ClearFocus, because the
        // kill-focus case reads it.
        DropDownRow* row = popup_.IsVisible() ? popup_.list()->selected_row() : nullptr;
        if (row) {
          ActivateRow(row);
        } else {
          focus_lost_reason_ = TarkamiSearchListViewDelegate::kReasonEnter;
          ClearFocus();
        }
      } else if (message.key_code == ui::VKEY_ESCAPE) {
        // The first Escape only closes an open list; it takes a second one to leave the box.
        if (popup_.IsVisible()) {
          CloseDropDown();
        } else {
          focus_lost_reason_ = TarkamiSearchListViewDelegate::kReasonEscape;
          ClearFocus();
        }
      } else if (message.key_code == ui::VKEY_UP || message.key_code == ui::VKEY_DOWN) {
        if (popup_.IsVisible())
          popup_.list()->MoveSelection(message.key_code == ui::VKEY_DOWN ? 1 : -1);
      }
      break;
    case NativeEditMessageType::kLeftButtonDown:
      left_button_down_in_edit_ = true;
      DoDropDown();
      break;
    case NativeEditMessageType::kLeftButtonUp:
      left_button_down_in_edit_ = false;
      break;
    case NativeEditMessageType::kRightButtonDown:
      right_button_down_in_edit_ = true;
      break;
    case NativeEditMessageType::kRightButtonUp:
      right_button_down_in_edit_ = false;
      break;
    default:
      break;
  }
  return true;
}

// Rows ---------------------------------------------------------------------------------

void TarkamiSearchListView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  ActivateRow(static_cast<DropDownRow*>(sender));
}

// Text and values are copied before any call out, because a delegate that clears the items would
// leave |item| dangling. Hiding comes last: the popup's hidden callback stops the poll and reports
// the closing, so the delegate hears of the choice first.
void TarkamiSearchListView::ActivateRow(DropDownRow* row) {
  const TarkamiSearchListItem* item = FindItem(row->item_id());
  base::string16 text = row->item_text();
  int value1 = item ? item->value1 : 0;
  int value2 = item ? item->value2 : 0;
  edit_->SetText(text);
  if (delegate_)
    delegate_->OnItemSelected(this, text, value1, value2);
  popup_.Hide();
}

const TarkamiSearchListItem* TarkamiSearchListView::FindItem(int id) const {
  for (const auto& item : items_) {
    if (item->id == id)
      return item.get();
  }
  return nullptr;
}

// Popup ------------------------------------------------------------------------------

void TarkamiSearchListView::OnWidgetBoundsChanged(views::Widget* widget,
                                                  const gfx::Rect& new_bounds) {
  // The popup is a window of its own, so it has to be moved along when the top-level window moves,
  // even though this view's bounds within its parent stay the same.
  if (popup_.IsVisible())
    PlaceDropDownList();
}

void TarkamiSearchListView::OnDropDownPopupShown() {
  PlaceDropDownList();
}

void TarkamiSearchListView::OnDropDownPopupHidden() {
  StopPoll();
  if (delegate_)
    delegate_->OnDropDownClosed(this);
}

void TarkamiSearchListView::OnDropDownPopupDestroyed(bool was_visible) {
  StopPoll();
  // A popup hidden earlier has already reported its closing through OnDropDownPopupHidden, so only
  // one destroyed while still on screen is reported here.
  if (was_visible && delegate_)
    delegate_->OnDropDownClosed(this);
}

void TarkamiSearchListView::PlaceDropDownList() {
  if (!popup_.exists())
    return;
  gfx::Rect box = GetBoundsInScreen();
  gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetDisplayMatching(box).work_area();
  popup_.list()->set_min_width(width());
  std::optional<gfx::Rect> bounds = PlaceDropDown(
      box, work_area, popup_.list()->GetPreferredSize(), drop_down_direction_);
  // Without a result from the placement the popup keeps its present bounds.
  if (bounds)
    popup_.SetBounds(*bounds);
}

// Works from the button state sampled at each tick, so presses that send this view no event are
// noticed too. A press first seen outside is told once and clears the focus; while it is held,
// later ticks find outside_press_told_ set, and the release resets it. A left press that began
// inside and is dragged out does not count, since press_started_inside_ stays set until that
// button is up.
void TarkamiSearchListView::PollOutsideClick() {
  if (!popup_.exists()) {
    StopPoll();
    return;
  }
  int buttons = GetPointerButtonsDown();
  if (buttons & (ui::EF_LEFT_MOUSE_BUTTON | ui::EF_RIGHT_MOUSE_BUTTON)) {
    gfx::Point point =
        gfx::ScreenToDIPPoint(gfx::Screen::GetNativeScreen()->GetCursorScreenPoint());
    bool inside = GetBoundsInScreen().Contains(point) ||
                  (popup_.IsVisible() && popup_.GetBoundsInScreen().Contains(point));
    if (inside || left_button_down_in_edit_ || right_button_down_in_edit_) {
      press_started_inside_ = true;
    } else if (!press_started_inside_ && !outside_press_told_) {
      // Told once per press, not on every poll while it is held.
      outside_press_told_ = true;
      if (delegate_)
        delegate_->OnClickOutside(this, point);
      ClearFocus();
    }
  } else {
    outside_press_told_ = false;
  }
  if (!(buttons & ui::EF_LEFT_MOUSE_BUTTON))
    press_started_inside_ = false;
  // The button may be released over another window, where the edit gets no up message, so the flag
  // is also cleared from the sampled state.
  if (right_button_down_in_edit_ && !(buttons & ui::EF_RIGHT_MOUSE_BUTTON))
    right_button_down_in_edit_ = false;
}

void TarkamiSearchListView::StopPoll() {
  poll_timer_.Stop();
}

void TarkamiSearchListView::ClearFocus() {
  if (views::FocusManager* focus_manager = GetFocusManager())
    focus_manager->ClearFocus();
}

// Clearing the pointer makes a second call do nothing, which matters because removal from the
// widget and the destructor both come here.
void TarkamiSearchListView::StopObservingWidget() {
  if (observed_widget_)
    observed_widget_->RemoveObserver(this);
  observed_widget_ = nullptr;
}
