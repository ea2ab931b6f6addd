/*
 * A combo box drawn as a button, with a label, an arrow and a pop-up list, and optionally an edit
 * that takes the label's place while the user types. A mouse press on the text of an editable box
 * opens the edit; other releases toggle the list through DoDropDown and CloseList. While the list
 * is open a timer watches for clicks elsewhere, and OnDropDownPopupDestroyed resets the open
 * state. A chosen row is traced back to its item by id in ChooseRow, which updates the label and
 * tells the delegate. Index -1 stands for the free item, whose text shows when no list item is
 * selected.
 */
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/drop_down_placement.h"
#include "orvelle/orvelle/ui/controls/pointer_buttons.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"

namespace {

// Sampling every 40 ms looks at the mouse buttons about 25 times a second while the list is open.
constexpr int kPollIntervalMs = 40;
constexpr int kSideSpacing = 12;
constexpr int kArrowSpacing = 5;
constexpr int kVerticalSpacing = 2;
constexpr int kBorderRadius = 4;

// Ids start at 1 and are shared by all combo boxes in the process, so an id names one item and not
// a position in a list.
int NextItemId() {
  static std::atomic<int> last_id{0};
  return ++last_id;
}

// Stacks the label and the edit over the same rectangle.
class TextHolder : public views::View {
 public:
  // Takes the larger width and height of the children, hidden ones included, so swapping label and
  // edit does not change the size asked for.
  gfx::Size GetPreferredSize() override {
    gfx::Size size;
    for (int i = 0; i < child_count(); ++i)
      size.SetToMax(child_at(i)->GetPreferredSize());
    return size;
  }
  void Layout() override {
    for (int i = 0; i < child_count(); ++i)
      child_at(i)->SetBoundsRect(GetContentsBounds());
  }
};

}  // namespace

OrvelleComboboxItem::OrvelleComboboxItem() : id(NextItemId()) {}

OrvelleComboboxItem::~OrvelleComboboxItem() = default;

const char OrvelleComboboxEx::kViewClassName[] = "OrvelleComboboxEx";

OrvelleComboboxEx::OrvelleComboboxEx(bool editable)
    : views::CustomButton(nullptr),
      editable_(editable),
      text_holder_(new TextHolder),
      label_(new views::Label),
      arrow_(new views::ImageView) {
  set_focusable(true);
  set_notify_enter_exit_on_child(true);
  label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  // Keeps the label to exactly the colours set here instead of letting it adjust them for
  // contrast.
  label_->SetAutoColorReadabilityEnabled(false);
  label_->SetFont(list_style_.font);
  label_->SetEnabledColor(list_style_.text_color);
  // Replaces the alpha with 0x4C, 76 of 255, so disabled text is about 30% opaque.
  label_->SetDisabledColor(SkColorSetA(list_style_.text_color, 0x4C));
  text_holder_->AddChildView(label_);
  // A box that is not editable has no edit at all, so edit_ stays null and code that can run for
  // either kind must check it.
  if (editable_) {
    edit_ = new TarkamiNativeEditView;
    edit_->SetVerticalAlignment(TarkamiNativeEditView::kAlignCenter);
    edit_->RemoveBorder();
    edit_->SetTextColor(list_style_.text_color);
    edit_->SetFont(list_style_.font);
    edit_->SetKeyCapture(true);
    edit_->set_controller(this);
    // Hidden until OnMousePressed swaps it in for the label; losing the focus swaps it back.
    edit_->SetVisible(false);
    text_holder_->AddChildView(edit_);
  }
  AddChildView(text_holder_);
  AddChildView(arrow_);
  StateChanged();
}

OrvelleComboboxEx::~OrvelleComboboxEx() {
  poll_timer_.Stop();
  popup_.Close();
}

// Items ---------------------------------------------------------------------------

int OrvelleComboboxEx::AddItem(const base::string16& text, const std::string& data) {
  auto item = std::make_unique<OrvelleComboboxItem>();
  item->text = text;
  item->data = data;
  return AddNewItem(std::move(item));
}

int OrvelleComboboxEx::AddItem(const base::string16& text, int64_t value) {
  auto item = std::make_unique<OrvelleComboboxItem>();
  item->text = text;
  item->value = value;
  return AddNewItem(std::move(item));
}

// Appends and returns the new index, 0 for the first item. Equal texts are accepted, and FindItem
// can step through them.
int OrvelleComboboxEx::AddNewItem(std::unique_ptr<OrvelleComboboxItem> item) {
  items_.push_back(std::move(item));
  return GetItemCount() - 1;
}

// Closes the list before its items go, then falls back to the free item. The delegate is not told
// of the change of selection.
void OrvelleComboboxEx::ClearItems() {
  CloseList();
  items_.clear();
  selected_index_ = -1;
  label_->SetText(free_item_.text);
}

void OrvelleComboboxEx::SetFreeItem(const base::string16& text, const std::string& data) {
  free_item_.text = text;
  free_item_.data = data;
  // A selected list item keeps its text on the label; the new free text then appears once the
  // selection returns to -1.
  if (selected_index_ == -1)
    label_->SetText(text);
}

// Accepts -1 for the free item, unlike GetItem, which returns null for it. Other indexes out of
// range give an empty text.
base::string16 OrvelleComboboxEx::GetItemText(int index) const {
  if (index == -1)
    return free_item_.text;
  const OrvelleComboboxItem* item = GetItem(index);
  return item ? item->text : base::string16();
}

const OrvelleComboboxItem* OrvelleComboboxEx::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[index].get() : nullptr;
}

// Looks for an exact match from |start| on, treating a negative start as 0. Passing the last
// result plus 1 finds the next duplicate. The -1 for no match is also the index of the free item,
// so giving it straight to SetSelectedIndex selects that item.
int OrvelleComboboxEx::FindItem(const base::string16& text, int start) const {
  for (int i = std::max(0, start); i < GetItemCount(); ++i) {
    if (items_[i]->text == text)
      return i;
  }
  return -1;
}

// Selects from code, without the delegate call that ChooseRow makes. An index out of range, such
// as 5 with three items, leaves selection and label as they were.
void OrvelleComboboxEx::SetSelectedIndex(int index) {
  if (index == -1) {
    selected_index_ = -1;
    label_->SetText(free_item_.text);
  } else if (const OrvelleComboboxItem* item = GetItem(index)) {
    selected_index_ = index;
    label_->SetText(item->text);
  }
  OnSelectionChangedRelayout();
}

// The list ---------------------------------------------------------------------------

void OrvelleComboboxEx::DoDropDown() {
  // An empty box returns before the delegate is told, so the items must be there beforehand.
  if (items_.empty())
    return;
  if (delegate_)
    delegate_->OnDropDownShowing(this);
  list_open_ = true;
  StateChanged();
  std::vector<DropDownItem> rows;
  // Rows carry the item's id rather than its index, which lets ChooseRow find the right item even
  // if the vector has changed since.
  for (const auto& item : items_)
    rows.push_back({item->id, item->text, item->enabled});
  auto* list = new DropDownList(this, list_style_);
  list->SetItems(rows);
  popup_.Create(list, GetWidget());
  // Placed before it is shown, so it does not first appear somewhere else.
  PlaceList();
  popup_.Show();
  if (!poll_timer_.IsRunning()) {
    poll_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleComboboxEx::DoDropDown"),
                      base::TimeDelta::FromMilliseconds(kPollIntervalMs),
                      base::Bind(&OrvelleComboboxEx::PollOutsideClick, weak_factory_.GetWeakPtr()));
  }
}

void OrvelleComboboxEx::SetListBackgroundColor(SkColor color) {
  list_style_.background_color = color;
}

// Leaves list_open_ alone; OnDropDownPopupDestroyed clears it and restores the arrow.
void OrvelleComboboxEx::CloseList() {
  poll_timer_.Stop();
  popup_.Close();
}

// Sizes the list against the box and then positions it. The width settings come first because
// GetPreferredSize below depends on them.
void OrvelleComboboxEx::PlaceList() {
  DropDownList* list = popup_.list();
  if (!list)
    return;
  if (list_matches_width_) {
    list->set_fixed_width(width());
  } else {
    list->set_fixed_width(0);
    list->set_min_width(width());
  }
  gfx::Rect box = GetBoundsInScreen();
  // Uses the work area of the display that holds the box, so on several monitors the list is
  // fitted to the right one.
  gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetDisplayMatching(box).work_area();
  std::optional<gfx::Rect> bounds =
      PlaceDropDown(box, work_area, list->GetPreferredSize(), drop_down_direction_);
  // Without a result from PlaceDropDown the popup keeps the bounds it has.
  if (bounds)
    popup_.SetBounds(*bounds);
}

void OrvelleComboboxEx::OnDropDownPopupShown() {
  PlaceList();
}

void OrvelleComboboxEx::OnDropDownPopupDestroyed(bool was_visible) {
  poll_timer_.Stop();
  // The state is reset before the delegate hears of it, so a delegate that opens the list again
  // from OnDropDownClosed is not overwritten by this cleanup.
  list_open_ = false;
  StateChanged();
  SchedulePaint();
  if (delegate_)
    delegate_->OnDropDownClosed(this);
}

// Timer callback that closes the list when the left or right button is down outside both box and
// list.
void OrvelleComboboxEx::PollOutsideClick() {
  if (!popup_.exists()) {
    poll_timer_.Stop();
    return;
  }
  // Dragging the list's scroll bar may leave the list.
  if (popup_.list()->IsScrollBarPressed())
    return;
  if (!(GetPointerButtonsDown() & (ui::EF_LEFT_MOUSE_BUTTON | ui::EF_RIGHT_MOUSE_BUTTON)))
    return;
  // The cursor position is converted to DIPs to be comparable with the view and popup bounds
  // below.
  gfx::Point point =
      gfx::ScreenToDIPPoint(gfx::Screen::GetNativeScreen()->GetCursorScreenPoint());
  // A press on the box itself is left to OnMouseReleased, which toggles the list. Closing it here
  // would make that release open it again.
  if (GetBoundsInScreen().Contains(point) || popup_.GetBoundsInScreen().Contains(point))
    return;
  CloseList();
}

// The edit ------------------------------------------------------------------------------

base::string16 OrvelleComboboxEx::GetEditText() const {
  return edit_ ? edit_->GetText() : base::string16();
}

bool OrvelleComboboxEx::IsEditFocused() const {
  return edit_ && edit_->IsFocused();
}

// Sets both properties on each call, so a flag left out is switched off. Has no effect on a box
// that is not editable.
void OrvelleComboboxEx::SetEditFlags(int flags) {
  if (!edit_)
    return;
  edit_->SetInputFlags(flags & kEditNumberOnly, false, false);
  edit_->SetPassword(flags & kEditPassword);
}

bool OrvelleComboboxEx::EditVisibleAndFocused() const {
  return edit_ && edit_->visible() && edit_->IsFocused();
}

void OrvelleComboboxEx::ContentsChanged(TarkamiNativeEditView* sender,
                                        const base::string16& text) {
  if (delegate_)
    delegate_->ContentsChanged(this, text);
}

bool OrvelleComboboxEx::PreHandleMessage(TarkamiNativeEditView* sender,
                                         const NativeEditMessage& message) {
  switch (message.type) {
    case NativeEditMessageType::kSetFocus:
      SchedulePaint();
      break;
    case NativeEditMessageType::kKillFocus: {
      // Ends editing whatever the cause. The typed text is not copied to the label; it goes to the
      // delegate, which decides what to do with it.
      label_->SetVisible(true);
      edit_->SetVisible(false);
      // Taken and reset before the delegate runs, so a later loss of focus that did not come
      // through LeaveEditFor reports kReasonNone and not an old reason.
      int reason = focus_lost_reason_;
      focus_lost_reason_ = OrvelleComboboxExDelegate::kReasonNone;
      if (delegate_)
        delegate_->OnEditFocusLost(this, edit_->GetText(), reason);
      SchedulePaint();
      break;
    }
    case NativeEditMessageType::kKeyDown:
      if (message.key_code == ui::VKEY_TAB || message.key_code == ui::VKEY_ESCAPE)
        LeaveEditFor(OrvelleComboboxExDelegate::kReasonTabOrEscape);
      else if (message.key_code == ui::VKEY_RETURN)
        LeaveEditFor(OrvelleComboboxExDelegate::kReasonEnter);
      break;
    default:
      break;
  }
  return true;
}

// The reason must be stored before the focus moves, because the focus loss may be handled before
// RequestFocus returns.
void OrvelleComboboxEx::LeaveEditFor(int reason) {
  focus_lost_reason_ = reason;
  // Taking the focus back to the box makes the edit give up the keyboard,
  // which reports the loss with |reason|.
  RequestFocus();
}

// Rows ---------------------------------------------------------------------------------

void OrvelleComboboxEx::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // The cast is unchecked, so this box may be set as listener for DropDownRow buttons and no
  // others.
  ChooseRow(static_cast<DropDownRow*>(sender));
}

// Used for mouse clicks and for Return. Selection and label are updated before the delegate is
// called, so it reads the new state; picking the row already selected notifies it again.
void OrvelleComboboxEx::ChooseRow(DropDownRow* row) {
  int id = row->item_id();
  auto it = std::find_if(items_.begin(), items_.end(),
                         [id](const auto& item) { return item->id == id; });
  // The item has gone since the rows were made: nothing is selected and the list stays open.
  if (it == items_.end())
    return;
  selected_index_ = static_cast<int>(it - items_.begin());
  label_->SetText((*it)->text);
  OnSelectionChangedRelayout();
  if (delegate_)
    delegate_->OnSelectedIndexChanged(this);
  // The delegate therefore gets OnSelectedIndexChanged first and OnEditFocusLost with
  // kReasonItemChosen after it.
  if (IsEditFocused())
    LeaveEditFor(OrvelleComboboxExDelegate::kReasonItemChosen);
  CloseList();
}

// Look ------------------------------------------------------------------------------

void OrvelleComboboxEx::SetFont(const gfx::Font& font) {
  list_style_.font = font;
  label_->SetFont(font);
  if (edit_)
    edit_->SetFont(font);
}

void OrvelleComboboxEx::SetTextColor(SkColor text, SkColor row_highlight) {
  list_style_.text_color = text;
  list_style_.highlight_color = row_highlight;
  label_->SetEnabledColor(text);
  label_->SetDisabledColor(SkColorSetA(text, 0x4C));
  if (edit_)
    edit_->SetTextColor(text);
}

void OrvelleComboboxEx::SetBorderColors(SkColor normal, SkColor highlighted,
                                        SkColor list_border) {
  border_color_ = normal;
  highlighted_border_color_ = highlighted;
  list_style_.border_color = list_border;
  SchedulePaint();
}

void OrvelleComboboxEx::SetDefaultWidthInChars(int count, const base::string16& sample) {
  default_width_in_chars_ = count;
  width_sample_text_ = sample;
  InvalidateLayout();
}

void OrvelleComboboxEx::OnSelectionChangedRelayout() {
  InvalidateLayout();
  Layout();
}

// An open list or active edit outranks the button state, so the highlight stays when the pointer
// moves away.
SkColor OrvelleComboboxEx::GetCurrentBorderColor() const {
  if (list_open_ || EditVisibleAndFocused())
    return highlighted_border_color_;
  switch (state()) {
    case STATE_DISABLED:
      return SkColorSetA(border_color_, 0x4C);
    case STATE_HOVERED:
    case STATE_PRESSED:
      return highlighted_border_color_;
    default:
      return border_color_;
  }
}

// views::CustomButton ---------------------------------------------------------------

gfx::Size OrvelleComboboxEx::GetPreferredSize() {
  gfx::Size holder = text_holder_->GetPreferredSize();
  gfx::Size arrow = arrow_->GetPreferredSize();
  int width = kSideSpacing + holder.width() + kArrowSpacing + arrow.width() + kSideSpacing;
  int height = kVerticalSpacing + std::max(holder.height(), arrow.height()) + kVerticalSpacing;
  int sample = list_style_.font.GetStringWidth(width_sample_text_) * default_width_in_chars_;
  // Widens the box so the text area holds the sample width plus 2 pixels. With label and holder 40
  // wide, an arrow of 10 and a sample of 8 times 10 characters, the base width is 79 and the extra
  // 80 - 40 + 2 = 42, giving 121. A label already wide enough adds nothing.
  width += std::max(0, sample - label_->GetPreferredSize().width() + 2);
  return gfx::Size(width, height);
}

// Gives the arrow its preferred width at the right and the text the rest. At a width of 121 the
// inner area is 97, which leaves 97 - 10 - 5 = 82 for the text.
void OrvelleComboboxEx::Layout() {
  gfx::Rect area = GetContentsBounds();
  area.Inset(kSideSpacing, kVerticalSpacing, kSideSpacing, kVerticalSpacing);
  int arrow_width = arrow_->GetPreferredSize().width();
  arrow_->SetBounds(area.right() - arrow_width, area.y(), arrow_width, area.height());
  text_holder_->SetBounds(area.x(), area.y(),
                          std::max(0, area.width() - arrow_width - kArrowSpacing), area.height());
  // Setting bounds that have not changed need not lay out the children, so the label and edit are
  // placed explicitly.
  text_holder_->Layout();
}

gfx::NativeCursor OrvelleComboboxEx::GetCursor(const ui::MouseEvent& event) {
  // The same area in which OnMousePressed opens the edit.
  if (editable_ && enabled() && text_holder_->bounds().Contains(event.location()))
    return ui::kCursorIBeam;
  return views::CustomButton::GetCursor(event);
}

// A disabled box is not hit at all, so mouse events pass to what lies behind it.
bool OrvelleComboboxEx::HitTestRect(const gfx::Rect& rect) const {
  return enabled() && views::CustomButton::HitTestRect(rect);
}

bool OrvelleComboboxEx::OnMousePressed(const ui::MouseEvent& event) {
  // Starts editing. The label's text is the default, and the delegate may supply another, for
  // instance a plain value in place of a formatted one.
  if (editable_ && text_holder_->bounds().Contains(event.location())) {
    label_->SetVisible(false);
    base::string16 text = label_->text();
    if (delegate_)
      text = delegate_->GetTextForEdit(this, text);
    edit_->SetText(text);
    edit_->SetVisible(true);
    text_holder_->Layout();
    edit_->SelectAll();
    edit_->RequestFocus();
    // Returning here skips both OnComboboxPressed and the base class's press handling, so a click
    // on the text does not count as a press of the button.
    return true;
  }
  if (delegate_)
    delegate_->OnComboboxPressed(this);
  return views::CustomButton::OnMousePressed(event);
}

void OrvelleComboboxEx::OnMouseReleased(const ui::MouseEvent& event) {
  views::CustomButton::OnMouseReleased(event);
  // Keeps the release of the click that opened the edit from dropping the list too. The arrow
  // still toggles the list during editing.
  if (IsEditFocused() && !arrow_->bounds().Contains(event.location()))
    return;
  if (!list_open_)
    DoDropDown();
  else
    CloseList();
}

// Return, Escape and the up and down keys act on the list while one exists. Without a list, or on
// Return with no row selected, the base class handles the key.
bool OrvelleComboboxEx::OnKeyPressed(const ui::KeyEvent& event) {
  DropDownList* list = popup_.list();
  switch (event.key_code()) {
    case ui::VKEY_RETURN:
      if (list && list->selected_row()) {
        ChooseRow(list->selected_row());
        return true;
      }
      break;
    case ui::VKEY_ESCAPE:
      if (list) {
        CloseList();
        return true;
      }
      break;
    case ui::VKEY_UP:
    case ui::VKEY_DOWN:
      if (list) {
        list->MoveSelection(event.key_code() == ui::VKEY_DOWN ? 1 : -1);
        return true;
      }
      break;
    default:
      break;
  }
  return views::CustomButton::OnKeyPressed(event);
}

const char* OrvelleComboboxEx::GetClassName() const {
  return kViewClassName;
}

// Picks the arrow image, with the open list taking precedence over hover. Code that changes
// list_open_ must call this itself, since that flag is not part of the button state.
void OrvelleComboboxEx::StateChanged() {
  int id = IDR_COMBOBOX_ARROW;
  if (list_open_)
    id = IDR_COMBOBOX_ARROW_OPEN;
  else if (state() == STATE_HOVERED || state() == STATE_PRESSED)
    id = IDR_COMBOBOX_ARROW_HOVER;
  arrow_->SetImage(GetImageSkiaNamed(id));
  SchedulePaint();
}

void OrvelleComboboxEx::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  // The popup is placed in screen coordinates and would not follow the box, so a move or resize
  // closes it.
  CloseList();
  views::CustomButton::OnBoundsChanged(previous_bounds);
}

void OrvelleComboboxEx::OnVisibleBoundsChanged() {
  CloseList();
}

void OrvelleComboboxEx::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::CustomButton::ViewHierarchyChanged(details);
  // Contains is true for the view itself as well, so this covers removal of the box or of an
  // ancestor but not of its own children.
  if (!details.is_add && details.child->Contains(this))
    CloseList();
}

void OrvelleComboboxEx::VisibilityChanged(views::View* starting_from, bool is_visible) {
  // An ancestor being hidden arrives here too, and the popup must not outlast the box on screen.
  if (!is_visible)
    CloseList();
}

void OrvelleComboboxEx::OnEnabledChanged() {
  views::CustomButton::OnEnabledChanged();
  label_->SetEnabled(enabled());
  if (edit_)
    edit_->SetEnabled(enabled());
}

void OrvelleComboboxEx::OnPaintBackground(gfx::Canvas* canvas) {
  views::CustomButton::OnPaintBackground(canvas);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(GetCurrentBorderColor());
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), kBorderRadius, paint);
}

void OrvelleComboboxEx::OnBlur() {
  views::CustomButton::OnBlur();
  // The list's keys arrive through this box's OnKeyPressed, so a list left open without the focus
  // could not be worked from the keyboard.
  if (list_open_)
    CloseList();
}
