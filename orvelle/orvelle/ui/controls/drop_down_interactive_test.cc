// The search list and the combobox in real windows on the test display:
// typed into, opened and chosen from with the keyboard and the mouse.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/drop_down_list.h"
#include "orvelle/orvelle/ui/controls/input_test_util.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/controls/pointer_buttons.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/tarkami_search_list_view.h"
#include "ui/base/events/event.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/label.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/widget.h"

// Last: X11 macros (None, Bool) clash with other headers.
#include <gdk/gdkx.h>

namespace {

using base::UTF16ToUTF8;
using base::UTF8ToUTF16;

// The position in this array becomes an item's first value and 100 plus it the second, so tests
// can tell which title was chosen. Titles 0, 1 and 3 contain "直播"; titles 0, 2 and 4 contain "间".
const char* const kRoomTitles[] = {"直播间一号", "周末直播", "夜间电台", "直播练习", "游戏时间"};

// Suggests the titles that contain the typed text, as a room-title box
// does with its history.
class FilteringDelegate : public TarkamiSearchListViewDelegate {
 public:
  // Rebuilds the list from scratch on each change. ClearItems gets false so that an open list
  // stays up while it is refilled; passing true closes it, as the test near the screen bottom
  // checks. With empty text or an unfocused edit the items stay cleared and DoDropDown is not
  // called.
  void ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) override {
    contents.push_back(UTF16ToUTF8(text));
    sender->ClearItems(false);
    if (text.empty() || !sender->edit()->IsFocused())
      return;
    for (int i = 0; i < static_cast<int>(std::size(kRoomTitles)); ++i) {
      if (UTF8ToUTF16(kRoomTitles[i]).find(text) != base::string16::npos)
        sender->AddItem(UTF8ToUTF16(kRoomTitles[i]), i, 100 + i);
    }
    sender->DoDropDown();
  }
  void OnItemSelected(TarkamiSearchListView* sender, const base::string16& text, int value1,
                      int value2) override {
    selected.push_back(UTF16ToUTF8(text));
    // Holds just the latest choice, while selected keeps them all.
    selected_values = {value1, value2};
  }
  void OnFocusGained(TarkamiSearchListView* sender) override { ++focus_gained; }
  void OnFocusLost(TarkamiSearchListView* sender, int reason) override {
    lost_reasons.push_back(reason);
  }
  void OnClickOutside(TarkamiSearchListView* sender, const gfx::Point& point) override {
    ++outside_clicks;
  }
  void OnDropDownShowing(TarkamiSearchListView* sender) override { ++showing; }
  void OnDropDownClosed(TarkamiSearchListView* sender) override { ++closed; }

  std::vector<std::string> contents;
  std::vector<std::string> selected;
  std::vector<int> selected_values;
  std::vector<int> lost_reasons;
  int focus_gained = 0;
  int outside_clicks = 0;
  int showing = 0;
  int closed = 0;
};

// Records what the combobox reports. OnEditFocusLost appends to edits and reasons together, so the
// same index in both describes one end of editing.
class RecordingComboboxDelegate : public OrvelleComboboxExDelegate {
 public:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override {
    selections.push_back(sender->selected_index());
  }
  void OnDropDownShowing(OrvelleComboboxEx* sender) override { ++showing; }
  void OnDropDownClosed(OrvelleComboboxEx* sender) override { ++closed; }
  void OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text,
                       int reason) override {
    edits.push_back(UTF16ToUTF8(text));
    reasons.push_back(reason);
  }

  std::vector<int> selections;
  std::vector<std::string> edits;
  std::vector<int> reasons;
  int showing = 0;
  int closed = 0;
};

// The real screen, with a pointer the test places.
class PointerScreen : public gfx::Screen {
 public:
  // Takes the current screen at construction, so it must be built before SetScreenInstance
  // installs this object; otherwise real_ could point back at itself.
  PointerScreen() : real_(gfx::Screen::GetNativeScreen()) {}
  gfx::Point GetCursorScreenPoint() override { return cursor; }
  int GetNumDisplays() override { return real_->GetNumDisplays(); }
  std::vector<gfx::Display> GetAllDisplays() override { return real_->GetAllDisplays(); }
  gfx::Display GetPrimaryDisplay() override { return real_->GetPrimaryDisplay(); }
  gfx::Display GetDisplayNearestPoint(const gfx::Point& p) override {
    return real_->GetDisplayNearestPoint(p);
  }
  gfx::Display GetDisplayMatching(const gfx::Rect& r) override {
    return real_->GetDisplayMatching(r);
  }
  gfx::Display GetDisplayNearestWindow(gfx::NativeView v) override {
    return real_->GetDisplayNearestWindow(v);
  }
  gfx::Point cursor;

 private:
  // Borrowed from gfx::Screen and not deleted here.
  gfx::Screen* real_;
};

// Gives each test one host window. ShowWindow fills widget_ and contents_, the tests add their
// control to contents_, and TearDown closes the window if the test has not done so.
class DropDownTest : public InputWindowTest {
 protected:
  void ShowWindow(const gfx::Rect& bounds = gfx::Rect(40, 40, 420, 400)) {
    widget_ = ShowHostWindow(bounds, &contents_);
  }

  void CloseWindow() {
    if (widget_)
      widget_->CloseNow();
    // Cleared so that the call from TearDown does nothing after a test has closed the window
    // itself.
    widget_ = nullptr;
  }

  void TearDown() override {
    CloseWindow();
    // Lets the message loop run briefly between closing the window and taking down the base
    // fixture.
    RunFor(20);
    InputWindowTest::TearDown();
  }

  // Waits until the GTK widget behind the edit exists and, if the edit is visible, is mapped. A
  // hidden edit, such as that of an editable combobox before editing starts, is accepted unmapped,
  // since waiting for it to be mapped would time out. A failed ASSERT leaves only this helper; the
  // calling test goes on.
  void WaitForEdit(TarkamiNativeEditView* edit) {
    ASSERT_TRUE(RunUntil([&] {
      return edit->native_edit() && (!edit->visible() || gtk_widget_get_mapped(edit->native_edit()));
    }));
    RunFor(50);
  }

  // A window with a search box at (20, 20, 260, 30).
  TarkamiSearchListView* ShowSearchList(TarkamiSearchListViewDelegate* delegate) {
    // The window comes first and the box is added to it before the wait, because WaitForEdit needs
    // the native edit to have been created.
    ShowWindow();
    auto* search = new TarkamiSearchListView(delegate, nullptr, 1);
    search->SetBounds(20, 20, 260, 30);
    contents_->AddChildView(search);
    WaitForEdit(search->edit());
    return search;
  }

  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
};

// Follows one search from typing to choosing, then checks that two presses of Escape do two
// different things. Input goes through the real window, so results are awaited with RunUntil
// instead of being read straight after a key or click.
TEST_F(DropDownTest, TypingFiltersTheSearchListAndTheKeysChooseARow) {
  FilteringDelegate delegate;
  TarkamiSearchListView* search = ShowSearchList(&delegate);

  // Without items nothing opens.
  search->DoDropDown();
  EXPECT_EQ(0, delegate.showing);
  EXPECT_FALSE(search->IsDropDownShown());

  ClickAt(search->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return search->edit()->IsFocused(); }));
  EXPECT_EQ(1, delegate.focus_gained);

  Type("直播");
  ASSERT_TRUE(RunUntil([&] { return search->GetText() == u"直播"; }));
  ASSERT_TRUE(RunUntil([&] { return search->IsDropDownShown(); }));
  // The rows are titles 0, 1 and 3 in that order, so row 1 is "周末直播". Indexes 3 and -1 lie just
  // outside the list and give an empty string.
  EXPECT_EQ(3, search->GetItemCount());
  EXPECT_EQ(u"周末直播", search->GetItemText(1));
  EXPECT_EQ(u"", search->GetItemText(3));
  EXPECT_EQ(u"", search->GetItemText(-1));
  EXPECT_EQ(1, delegate.showing);  // told once, though the list was rebuilt

  // The list opens right under the box, at least as wide.
  gfx::Rect box = search->GetBoundsInScreen();
  // The window's bounds may settle some time after it is shown, so all three conditions are polled
  // together.
  ASSERT_TRUE(RunUntil([&] {
    gfx::Rect list = search->drop_down_widget()->GetWindowBoundsInScreen();
    return list.y() == box.bottom() && list.x() == box.x() && list.width() >= box.width();
  }));
  RunFor(100);
  SaveScreenshot(widget_->GetNativeWindow(), "search_list_box");
  SaveScreenshot(search->drop_down_widget()->GetNativeWindow(), "search_list_open");

  // Up on the first row stays there; Down moves on.
  Keys("Down Up Up Down");
  // Starting from no selection (-1), the keys lead to 0, 0, 0 and 1: the second and third are held
  // at the first row.
  ASSERT_TRUE(RunUntil([&] { return search->drop_down_list()->selected_index() == 1; }));
  Keys("Return");
  ASSERT_TRUE(RunUntil([&] { return delegate.selected.size() == 1; }));
  EXPECT_EQ("周末直播", delegate.selected[0]);
  // Row 1 is title 1, which the delegate added with the values 1 and 101.
  EXPECT_EQ((std::vector<int>{1, 101}), delegate.selected_values);
  EXPECT_EQ(u"周末直播", search->GetText());
  EXPECT_FALSE(search->IsDropDownShown());
  // Choosing a row keeps the focus in the box, which the Escape steps below rely on.
  EXPECT_TRUE(search->edit()->IsFocused());

  // Escape with the list open only closes it; then Escape leaves the box.
  search->AddItem(u"夜间电台", 2, 102);
  search->DoDropDown();
  ASSERT_TRUE(search->IsDropDownShown());
  // Choosing the row has closed the list already, so the check below compares with this count and
  // not with zero.
  int closed = delegate.closed;
  Keys("Escape");
  ASSERT_TRUE(RunUntil([&] { return !search->IsDropDownShown(); }));
  EXPECT_EQ(closed + 1, delegate.closed);
  EXPECT_TRUE(search->edit()->IsFocused());
  // The first Escape must not count as leaving the box; otherwise the wait after the second one
  // would be met at once.
  EXPECT_TRUE(delegate.lost_reasons.empty());
  Keys("Escape");
  ASSERT_TRUE(RunUntil([&] { return !delegate.lost_reasons.empty(); }));
  EXPECT_EQ(TarkamiSearchListViewDelegate::kReasonEscape, delegate.lost_reasons[0]);
  EXPECT_FALSE(search->edit()->IsFocused());
}

// Whether a window manager runs on the test display (it owns WM_S0).
bool WindowManagerRuns() {
  // Passing False makes XInternAtom create the atom if no one has yet, so the query is valid on a
  // bare display too. The owner is 0 when nobody holds the selection.
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != 0;
}

// Leaves the box in two ways, by Return with no row selected and by a press outside the window,
// and checks that neither is taken for a choice.
TEST_F(DropDownTest, EnterWithoutASelectedRowAndClicksOutsideLeaveTheSearchBox) {
  FilteringDelegate delegate;
  TarkamiSearchListView* search = ShowSearchList(&delegate);

  ClickAt(search->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return search->edit()->IsFocused(); }));
  // Three titles match, so the list opens, but no arrow key is pressed and no row is selected.
  // Return then ends the editing with kReasonEnter and OnItemSelected is not called.
  Type("间");
  ASSERT_TRUE(RunUntil([&] { return search->IsDropDownShown(); }));
  Keys("Return");
  ASSERT_TRUE(RunUntil([&] { return !delegate.lost_reasons.empty(); }));
  EXPECT_EQ(TarkamiSearchListViewDelegate::kReasonEnter, delegate.lost_reasons[0]);
  EXPECT_FALSE(search->IsDropDownShown());
  EXPECT_TRUE(delegate.selected.empty());

  // A press in the window away from the box and the open list.
  ClickAt(search->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return search->edit()->IsFocused(); }));
  // Nothing is typed this time: the click alone has to bring the list back.
  ASSERT_TRUE(RunUntil([&] { return search->IsDropDownShown(); }));
  // Outside the window (a click inside it would move the focus first);
  // held long enough for the 40 ms poll to see it.
  // A window manager may take the focus from the window at the press, which
  // closes the list before the poll sees the press: either way the box is
  // left, and never told twice.
  RunXdoTool({"mousemove", "--sync", "900", "100", "mousedown", "1", "sleep", "0.2",
                     "mouseup", "1"});
  // Without a window manager nothing else takes the focus, so the poll has to report the press.
  // With one, both zero and one report are accepted.
  if (!WindowManagerRuns())
    ASSERT_TRUE(RunUntil([&] { return delegate.outside_clicks == 1; }));
  ASSERT_TRUE(RunUntil([&] { return !search->edit()->IsFocused(); }));
  EXPECT_FALSE(search->IsDropDownShown());
  // Long enough for several 40 ms polls, so a press reported twice would show up in the count.
  RunFor(200);
  EXPECT_LE(delegate.outside_clicks, 1);  // once per press
  if (!WindowManagerRuns())
    EXPECT_EQ(1, delegate.outside_clicks);
}

TEST_F(DropDownTest, ListOpensAboveNearTheBottomOfTheScreen) {
  // The box is asked for at about y 660 to 690, so a list of 300 px below it would need a screen
  // reaching down to 990.
  ShowWindow(gfx::Rect(40, 600, 420, 120));
  FilteringDelegate delegate;
  auto* search = new TarkamiSearchListView(&delegate, nullptr, 1);
  search->SetBounds(20, 60, 260, 30);
  contents_->AddChildView(search);
  WaitForEdit(search->edit());
  for (int i = 0; i < 40; ++i)
    search->AddItem(u"房间 " + UTF8ToUTF16(std::to_string(i)), i, 0);
  search->DoDropDown();
  gfx::Rect box = search->GetBoundsInScreen();
  ASSERT_TRUE(RunUntil([&] {
    // The bottom of a gfx::Rect is exclusive, so equality means the list touches the box without
    // covering it.
    return search->drop_down_widget()->GetWindowBoundsInScreen().bottom() == box.y();
  }));
  // Forty rows want more than the height limit, so the list stops at 300 and scrolls.
  EXPECT_EQ(300, search->drop_down_widget()->GetWindowBoundsInScreen().height());
  // With true the open list is closed as well as emptied.
  search->ClearItems(true);
  EXPECT_FALSE(search->IsDropDownShown());
  EXPECT_EQ(0, search->GetItemCount());
}

// Checks the combobox's index handling first, with the list closed, then opens it and chooses with
// real keys, and last makes sure that a disabled box ignores clicks.
TEST_F(DropDownTest, ComboboxIsChosenFromWithTheKeyboard) {
  ShowWindow();
  RecordingComboboxDelegate delegate;
  auto* box = new OrvelleComboboxEx(false);
  box->set_delegate(&delegate);
  for (const char* title : kRoomTitles)
    box->AddItem(UTF8ToUTF16(title), std::string(title));
  box->SetBounds(20, 20, 200, 30);
  contents_->AddChildView(box);
  RunFor(50);

  // Only indexes 0 to 4 exist, so the request is refused and the box stays without a selection or
  // a label text.
  box->SetSelectedIndex(7);
  EXPECT_EQ(-1, box->selected_index());
  EXPECT_EQ(u"", box->label()->text());
  EXPECT_EQ(u"", box->GetItemText(5));
  // The title is item 2. A search that starts at 3 does not wrap round to it, while one from 0
  // finds it.
  EXPECT_EQ(-1, box->FindItem(u"夜间电台", 3));
  EXPECT_EQ(2, box->FindItem(u"夜间电台", 0));

  ClickAt(box->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return box->is_list_open(); }));
  EXPECT_EQ(1, delegate.showing);
  EXPECT_EQ(0xFFFF709Eu, box->GetCurrentBorderColor());
  RunFor(100);
  SaveScreenshot(box->drop_down_widget()->GetNativeWindow(), "combobox_open");

  Keys("Down Down Down Up");
  // The keys go from -1 to 0, 1, 2 and back to 1. The list pointer is tested first because this
  // condition runs repeatedly while the list may not exist.
  ASSERT_TRUE(RunUntil([&] { return box->drop_down_list() && box->drop_down_list()->selected_index() == 1; }));
  Keys("Return");
  ASSERT_TRUE(RunUntil([&] { return delegate.selections.size() == 1; }));
  EXPECT_EQ(1, delegate.selections[0]);
  EXPECT_EQ(u"周末直播", box->label()->text());
  ASSERT_TRUE(RunUntil([&] { return !box->is_list_open(); }));
  EXPECT_EQ(1, delegate.closed);
  SaveScreenshot(widget_->GetNativeWindow(), "combobox_chosen");

  // A second click closes the list again; Escape too.
  ClickAt(box->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return box->is_list_open(); }));
  Keys("Escape");
  ASSERT_TRUE(RunUntil([&] { return !box->is_list_open(); }));
  // Still the one choice from before: closing with Escape reports no selection.
  EXPECT_TRUE(delegate.selections.size() == 1);

  box->SetEnabled(false);
  // The top byte is the alpha, 0x4C or about 30 percent, so the disabled border is see-through.
  EXPECT_EQ(0x4CE4E4E4u, box->GetCurrentBorderColor());
  ClickAt(box->GetBoundsInScreen().CenterPoint(), widget_);
  // There is no event to wait for when nothing should happen, so a fixed time is given for a
  // wrongly opened list to appear.
  RunFor(150);
  EXPECT_FALSE(box->is_list_open());
}

// Ends editing in three ways, by Return, by Escape and by choosing a row, and expects one report
// with its own reason for each. The label and the edit take turns: one is visible while the other
// is hidden.
TEST_F(DropDownTest, EditableComboboxReportsWhyEditingEnded) {
  ShowWindow();
  RecordingComboboxDelegate delegate;
  auto* box = new OrvelleComboboxEx(true);
  box->set_delegate(&delegate);
  box->AddItem(u"720p", int64_t{720});
  box->AddItem(u"1080p", int64_t{1080});
  box->SetSelectedIndex(0);
  box->SetBounds(20, 20, 200, 30);
  contents_->AddChildView(box);
  // The edit is hidden until editing starts, so this waits just for its native widget to exist.
  WaitForEdit(box->edit());

  // Shared by all three rounds. Each one needs the edit focused again, since the round before
  // ended the editing.
  auto start_editing = [&] {
    gfx::Rect bounds = box->GetBoundsInScreen();
    ClickAt(gfx::Point(bounds.x() + 40, bounds.CenterPoint().y()), widget_);
    ASSERT_TRUE(RunUntil([&] { return box->IsEditFocused(); }));
  };

  start_editing();
  EXPECT_EQ(u"720p", box->GetEditText());
  EXPECT_FALSE(box->label()->visible());
  // The edit starts out with "720p", and the report must be "900p" alone, so typing has to replace
  // the old text. The new text matches no item and is still reported.
  Type("900p");
  Keys("Return");
  ASSERT_TRUE(RunUntil([&] { return delegate.reasons.size() == 1; }));
  EXPECT_EQ(OrvelleComboboxExDelegate::kReasonEnter, delegate.reasons[0]);
  EXPECT_EQ("900p", delegate.edits[0]);
  EXPECT_TRUE(box->label()->visible());
  EXPECT_FALSE(box->edit()->visible());

  start_editing();
  Keys("Escape");
  ASSERT_TRUE(RunUntil([&] { return delegate.reasons.size() == 2; }));
  EXPECT_EQ(OrvelleComboboxExDelegate::kReasonTabOrEscape, delegate.reasons[1]);

  // Choosing a row while editing ends the editing with reason 3.
  start_editing();
  box->DoDropDown();
  ASSERT_TRUE(box->is_list_open());
  // With two rows the selection is held at the last one, so this ends on row 1, "1080p", whether
  // it starts from -1 or from 0.
  box->drop_down_list()->MoveSelection(2);
  // Calls the listener directly with a made-up Return, so the key does not pass through the
  // focused edit, where it would mean kReasonEnter.
  box->ButtonPressed(box->drop_down_list()->selected_row(), ui::KeyEvent(ui::ET_KEY_PRESSED, ui::VKEY_RETURN, 0, false));
  ASSERT_TRUE(RunUntil([&] { return delegate.reasons.size() == 3; }));
  EXPECT_EQ(OrvelleComboboxExDelegate::kReasonItemChosen, delegate.reasons[2]);
  EXPECT_EQ(1, box->selected_index());
  EXPECT_EQ(u"1080p", box->label()->text());
  EXPECT_FALSE(box->is_list_open());
}

// Drives PollOutsideClick by hand with a pretended pointer and button state, which makes the
// position at each poll exact. What counts is where the pointer was when the button went down, not
// where it is later.
TEST_F(DropDownTest, OnlyPressesThatBeginOutsideCountAsOutsideClicks) {
  FilteringDelegate delegate;
  TarkamiSearchListView* search = ShowSearchList(&delegate);
  search->AddItem(u"周末直播", 1, 101);
  search->DoDropDown();
  ASSERT_TRUE(search->IsDropDownShown());
  PointerScreen screen;
  gfx::Screen::SetScreenInstance(&screen);
  gfx::Point inside = search->GetBoundsInScreen().CenterPoint();
  gfx::Point outside(1100, 700);

  // Pressed inside the box, then dragged out: no outside click.
  screen.cursor = inside;
  SetPointerButtonsDownForTesting(ui::EF_LEFT_MOUSE_BUTTON);
  // This poll sees the press begin over the box. The later ones see the same button still down, so
  // moving outside does not turn it into an outside click.
  search->PollOutsideClick();
  screen.cursor = outside;
  search->PollOutsideClick();
  search->PollOutsideClick();
  EXPECT_EQ(0, delegate.outside_clicks);
  SetPointerButtonsDownForTesting(0);
  // A poll with no button down ends the first press. Without it the right button could pass for a
  // continuation of the press that began inside.
  search->PollOutsideClick();

  // A right press that begins outside counts, once.
  SetPointerButtonsDownForTesting(ui::EF_RIGHT_MOUSE_BUTTON);
  search->PollOutsideClick();
  search->PollOutsideClick();
  EXPECT_EQ(1, delegate.outside_clicks);
  SetPointerButtonsDownForTesting(-1);
  // The installed screen is a local object, so it has to be taken out before the test returns.
  gfx::Screen::SetScreenInstance(nullptr);
  CloseWindow();  // while the delegate is alive
}

// Polls by hand with one button held throughout and only the pointer moving, from the list to the
// box and then away from both.
TEST_F(DropDownTest, ComboboxListClosesOnAPressOutsideButNotOverItself) {
  ShowWindow();
  RecordingComboboxDelegate delegate;
  auto* box = new OrvelleComboboxEx(false);
  box->set_delegate(&delegate);
  for (int i = 0; i < 40; ++i)
    box->AddItem(u"项目 " + UTF8ToUTF16(std::to_string(i)), int64_t{i});
  box->SetBounds(20, 20, 200, 30);
  contents_->AddChildView(box);
  // Opened by a call instead of a click, so no real press or pointer position is involved.
  box->DoDropDown();
  ASSERT_TRUE(box->is_list_open());
  // The pointer is placed at the centre of the list window, so its final height has to be in place
  // first.
  ASSERT_TRUE(RunUntil([&] {
    return box->drop_down_widget()->GetWindowBoundsInScreen().height() == 300;
  }));

  PointerScreen screen;
  gfx::Screen::SetScreenInstance(&screen);
  SetPointerButtonsDownForTesting(ui::EF_LEFT_MOUSE_BUTTON);
  screen.cursor = box->drop_down_widget()->GetWindowBoundsInScreen().CenterPoint();
  box->PollOutsideClick();
  screen.cursor = box->GetBoundsInScreen().CenterPoint();
  box->PollOutsideClick();
  // Neither the list nor the box counts as outside, even though the list is a window of its own.
  EXPECT_TRUE(box->is_list_open());
  screen.cursor = gfx::Point(1100, 700);
  // The button has not been released since the first poll, yet the list closes now. Unlike the
  // search list, the combobox does not excuse a press that began inside.
  box->PollOutsideClick();
  EXPECT_FALSE(box->is_list_open());
  EXPECT_EQ(1, delegate.closed);
  // Closing this way reports the close once and chooses nothing.
  EXPECT_TRUE(delegate.selections.empty());
  SetPointerButtonsDownForTesting(-1);
  gfx::Screen::SetScreenInstance(nullptr);
  CloseWindow();  // while the delegate is alive
}

}  // namespace
