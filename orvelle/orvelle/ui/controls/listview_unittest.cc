/*
 * Drives a real ListView, hosted by a plain root view, with hand-made mouse and key events and
 * checks row order, bounds, selection and scroll offset. Build makes the list and names its rows
 * A, B, C, so that Order can show a whole arrangement as one string. Events go straight to the
 * rows, which pass them to the list, and the recording controller keeps what the list reports
 * back, in order. Two tests catch the text of a failed debug check through a log handler. A drag
 * needs its press first, because the press fixes where the row was taken.
 */
#include "orvelle/orvelle/ui/controls/listview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace {

constexpr int kRow = 32;

// Points at a vector local to the running test, so it must be null again before that test returns.
std::vector<std::string>* g_log_lines = nullptr;

// Dropping the first |start| characters leaves the message without its log prefix. Returning true
// marks the message as handled, which lets a test go on after a failed check.
bool CaptureLog(int severity, const char* file, int line, size_t start, const std::string& str) {
  if (g_log_lines)
    g_log_lines->push_back(str.substr(start));
  return true;
}

// Records every call as "selection:<by_api>" or "moved:<by_api>".
class RecordingController : public ListViewController {
 public:
  void OnSelectionChanged(bool by_api) override {
    events.push_back(std::string("selection:") + (by_api ? "api" : "mouse"));
  }
  void OnItemMoved(bool by_api) override {
    events.push_back(std::string("moved:") + (by_api ? "api" : "mouse"));
  }
  bool IsItemMatch(const base::string16& key, ListItemView* item) override;

  std::vector<std::string> events;
};

class NamedRow : public ListItemView {
 public:
  NamedRow(ListView* list, const std::string& name) : ListItemView(list), name_(name) {}
  const std::string& name() const { return name_; }
  int selected_changes = 0;

 protected:
  void OnSelectedChanged(bool by_api) override { ++selected_changes; }

 private:
  std::string name_;
};

// The cast holds because the rows searched through this controller are made by Build as NamedRow.
bool RecordingController::IsItemMatch(const base::string16& key, ListItemView* item) {
  return static_cast<NamedRow*>(item)->name() == base::UTF16ToUTF8(key);
}

// A row that reports another class name: not taken as a row.
class OtherView : public ListItemView {
 public:
  using ListItemView::ListItemView;
  // The list tells rows by this string and not by their C++ type, so even a subclass of
  // ListItemView fails the test.
  const char* GetClassName() const override { return "OtherView"; }
};

ui::MouseEvent Mouse(ui::EventType type, int y, int flags = ui::EF_LEFT_MOUSE_BUTTON) {
  return ui::MouseEvent(type, gfx::Point(10, y), gfx::Point(10, y), flags);
}

// Rows named A, B, C... in a list whose scroll view is 200 x 100.
class ListViewTest : public ::testing::Test {
 protected:
  void Build(int rows, bool reorder) {
    list_ = new ListView(&controller_);
    root_.AddChildView(list_->GetScrollView());
    root_.SetBounds(0, 0, 200, 100);
    list_->GetScrollView()->SetBounds(0, 0, 200, 100);
    for (int i = 0; i < rows; ++i)
      list_->AppendItem(new NamedRow(list_, std::string(1, static_cast<char>('A' + i))), true);
    list_->SetReorderEnabled(reorder);
  }
  std::string Order() const {
    std::string order;
    for (ListItemView* item : list_->GetItems(false))
      order += static_cast<NamedRow*>(item)->name();
    return order;
  }
  NamedRow* Row(int index) const { return static_cast<NamedRow*>(list_->GetItemAt(index)); }
  // A drag of row |index| pressed at list y |from| and moved through |to|;
  // the events are in the row's coordinates as the root view gives them.
  void PressRow(int index, int from) {
    // Row 1 lies at y 32, so a press at list y 40 reaches it as y 8.
    Row(index)->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, from - Row(index)->y()));
  }
  // Takes the row and not its index, since a drag changes the index. The row's y is read anew on
  // each call because the list moves the row between calls.
  void DragTo(NamedRow* row, int y) {
    row->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, y - row->y()));
  }

  // Members are destroyed in reverse order: the root view and the list under it go first, while
  // the controller and the message loop still exist.
  base::MessageLoop loop_;
  RecordingController controller_;
  views::View root_;
  ListView* list_ = nullptr;
};

TEST_F(ListViewTest, RowsStackInSlotsOfTheRowHeight) {
  Build(3, false);
  // Three rows make 96, less than the viewport's 100, so the list takes the height of its rows and
  // is not stretched.
  EXPECT_EQ(gfx::Size(200, 3 * kRow), list_->size());
  EXPECT_EQ(gfx::Rect(0, kRow, 200, kRow), Row(1)->bounds());
  gfx::Rect slot;
  EXPECT_TRUE(list_->GetItemBoundsAt(2, &slot));
  EXPECT_EQ(gfx::Rect(0, 2 * kRow, 200, kRow), slot);
  EXPECT_FALSE(list_->GetItemBoundsAt(3, &slot));
  // The rect is filled in even when the answer is false: slot 3 would begin at 3 * 32 = 96.
  EXPECT_EQ(gfx::Rect(0, 3 * kRow, 200, kRow), slot);
  // Rows are never narrower than the row width.
  list_->SetItemSize(gfx::Size(300, 20), true);
  EXPECT_EQ(gfx::Rect(0, 20, 300, 20), Row(1)->bounds());
}

TEST_F(ListViewTest, ItemsFindAndRemove) {
  Build(3, false);
  std::vector<ListItemView*> reversed = list_->GetItems(true);
  ASSERT_EQ(3u, reversed.size());
  EXPECT_EQ("C", static_cast<NamedRow*>(reversed[0])->name());
  EXPECT_EQ("A", static_cast<NamedRow*>(reversed[2])->name());

  EXPECT_EQ(1, list_->FindItem(u"B", 0));
  EXPECT_EQ(-1, list_->FindItem(u"B", 2));
  // A negative start searches from the first row.
  EXPECT_EQ(0, list_->FindItem(u"A", -5));
  EXPECT_EQ(-1, list_->FindItem(u"Z", 0));

  EXPECT_EQ(nullptr, list_->RemoveItemAt(3));
  EXPECT_EQ(nullptr, list_->RemoveItemAt(-1));
  // A removed row belongs to the caller, hence the unique_ptr.
  std::unique_ptr<ListItemView> removed(list_->RemoveItemAt(0));
  ASSERT_TRUE(removed);
  EXPECT_EQ("BC", Order());
  EXPECT_EQ(gfx::Rect(0, 0, 200, kRow), Row(0)->bounds());
  // A row of another list, or one already in this list, is not appended.
  ListView other(nullptr);
  NamedRow stranger(&other, "X");
  list_->AppendItem(&stranger, true);
  list_->AppendItem(Row(0), true);
  EXPECT_EQ("BC", Order());
}

TEST_F(ListViewTest, ViewsOfAnotherClassNameAreNotRows) {
  Build(1, false);
  std::vector<std::string> lines;
  logging::SetDCheckEnabled(true);
  logging::SetLogMessageHandler(&CaptureLog);
  g_log_lines = &lines;
  list_->AddItemAt(new OtherView(list_), 1, true);
  g_log_lines = nullptr;
  logging::SetLogMessageHandler(nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::string::npos, lines[0].find("Check failed: IsListItemView(view). "));
  // The failed check does not stop the insertion: the view counts as a child, but the calls that
  // return rows leave it out.
  EXPECT_EQ(2, list_->GetItemCount());
  EXPECT_EQ(nullptr, list_->GetItemAt(1));
  EXPECT_EQ(1u, list_->GetItems(false).size());
  EXPECT_EQ(nullptr, list_->RemoveItemAt(1));
}

TEST_F(ListViewTest, OneRowAtATimeIsSelectedAndTheControllerHearsHow) {
  Build(3, false);
  PressRow(0, 5);
  EXPECT_EQ(0, list_->GetFirstSelectedIndex());
  // A ctrl-click on another row replaces the selection.
  Row(2)->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5,
                               ui::EF_LEFT_MOUSE_BUTTON | ui::EF_CONTROL_DOWN));
  EXPECT_EQ(2, list_->GetFirstSelectedIndex());
  EXPECT_EQ(1, list_->GetSelectedCount());
  EXPECT_FALSE(Row(0)->IsSelected());
  // Row 0 changed twice, selected by the first press and unselected by the second. With row 2's
  // own change that makes the three events below.
  EXPECT_EQ(2, Row(0)->selected_changes);
  EXPECT_EQ((std::vector<std::string>{"selection:mouse", "selection:mouse", "selection:mouse"}),
            controller_.events);

  controller_.events.clear();
  Row(1)->SetSelected(true);
  Row(0)->SetSelected(false);
  EXPECT_EQ(1, list_->GetFirstSelectedIndex());
  // Selecting row 1 also unselects row 2, which gives two events. Row 0 was not selected, so
  // unselecting it reports nothing.
  EXPECT_EQ((std::vector<std::string>{"selection:api", "selection:api"}), controller_.events);
}

TEST_F(ListViewTest, PressBelowTheLastRowClearsTheSelection) {
  Build(2, false);
  Row(1)->SetSelected(true);
  controller_.events.clear();
  ScrollViewWithFloatingScrollbar* scroll_view = list_->GetScrollView();
  // Two rows end at y 64, so 90 is in the empty space under them.
  EXPECT_TRUE(scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 90)));
  EXPECT_EQ(0, list_->GetSelectedCount());
  EXPECT_EQ((std::vector<std::string>{"selection:mouse"}), controller_.events);
  // The press reaches the scroll view through the viewport, as the root
  // view hands it up from the view under the pointer.
  EXPECT_EQ(scroll_view->contents_viewport(), root_.GetEventHandlerForPoint(gfx::Point(10, 90)));
}

// Row 1 fills y 32 to 64 and the pointer is measured from that lower edge: 79 is 15 past it and
// changes nothing, 80 is 16 past it, half of 32, and moves the row. At 150 the slot is 150 / 32 =
// 4, and 5000 ends at the last slot, 5.
TEST_F(ListViewTest, DraggedRowMovesOnceThePointerPassesHalfARow) {
  struct Case {
    int to;  // list y the pointer is dragged to from y 40 (row 1)
    std::string order;
    int moves;
  } cases[] = {
      {50, "ABCDEF", 0},
      {79, "ABCDEF", 0},  // 15 past the slot: less than half a row
      {80, "ACBDEF", 1},  // half a row past it
      {150, "ACDEBF", 1},  // straight to the slot under the pointer
      {5000, "ACDEFB", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // Deletes the list of the previous case, so each case starts from fresh rows in their first
    // order.
    root_.RemoveAllChildViews(true);
    controller_.events.clear();
    Build(6, true);
    PressRow(1, 40);
    NamedRow* dragged = Row(1);
    DragTo(dragged, c.to);
    EXPECT_TRUE(list_->is_dragging());
    EXPECT_EQ(c.order, Order());
    size_t moves = 0;
    // The press also records a selection event, so moves are counted apart.
    for (const std::string& e : controller_.events)
      moves += e == "moved:mouse" ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(c.moves), moves);
    dragged->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 0));
    EXPECT_FALSE(list_->is_dragging());
    // The release lays the rows out in their slots again.
    for (int i = 0; i < list_->GetItemCount(); ++i)
      EXPECT_EQ(i * kRow, Row(i)->y()) << i;
  }
}

TEST_F(ListViewTest, EscapePutsTheDraggedRowBack) {
  Build(6, true);
  PressRow(1, 40);
  NamedRow* dragged = Row(1);
  DragTo(dragged, 150);
  ASSERT_EQ("ACDEBF", Order());
  EXPECT_TRUE(list_->OnKeyPressed(ui::KeyEvent(ui::ET_KEY_PRESSED, ui::VKEY_ESCAPE, 0, false)));
  EXPECT_EQ("ABCDEF", Order());
  EXPECT_FALSE(list_->is_dragging());
  int moves = 0;
  for (const std::string& e : controller_.events)
    moves += e == "moved:mouse" ? 1 : 0;
  // One move went out to slot 4 and one came back; the controller hears of both as mouse moves.
  EXPECT_EQ(2, moves);
  // The cancelled drag goes no further.
  DragTo(dragged, 150);
  EXPECT_EQ("ABCDEF", Order());
  EXPECT_FALSE(list_->OnKeyPressed(ui::KeyEvent(ui::ET_KEY_PRESSED, ui::VKEY_A, 0, false)));
}

TEST_F(ListViewTest, NoReorderWithoutTheFlagOrWithTheRightButton) {
  Build(4, false);
  PressRow(1, 40);
  DragTo(Row(1), 120);
  EXPECT_EQ("ABCD", Order());
  EXPECT_FALSE(list_->is_dragging());

  list_->SetReorderEnabled(true);
  Row(1)->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 8, ui::EF_RIGHT_MOUSE_BUTTON));
  // False means that the list did not take the drag.
  EXPECT_FALSE(
      Row(1)->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 80, ui::EF_RIGHT_MOUSE_BUTTON)));
  EXPECT_EQ("ABCD", Order());
}

TEST_F(ListViewTest, DraggingNearTheBottomScrollsByARow) {
  // Six rows of 32 in a viewport of 100: range 92.
  Build(6, true);
  PressRow(0, 10);
  NamedRow* dragged = Row(0);
  DragTo(dragged, 75);
  // The pointer at 75 nears the bottom of the 100 high viewport while moving down, so the list
  // scrolls one row. List y 110 is then 110 - 32 = 78 in the viewport and scrolls again to 64.
  // List y 80 is 80 - 64 = 16 from the top, moving up, which scrolls back to 32.
  EXPECT_EQ(32, list_->GetScrollView()->GetScrollOffset().y());
  DragTo(dragged, 110);
  EXPECT_EQ(64, list_->GetScrollView()->GetScrollOffset().y());
  // Moving up near the top edge scrolls back.
  DragTo(dragged, 80);
  EXPECT_EQ(32, list_->GetScrollView()->GetScrollOffset().y());
}

TEST_F(ListViewTest, ZeroRowHeightIsReportedAndStored) {
  Build(2, false);
  std::vector<std::string> lines;
  logging::SetDCheckEnabled(true);
  logging::SetLogMessageHandler(&CaptureLog);
  g_log_lines = &lines;
  list_->SetItemSize(gfx::Size(120, 0), true);
  g_log_lines = nullptr;
  logging::SetLogMessageHandler(nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::string::npos, lines[0].find("Check failed: size.height() > 0. "));
  // The check reports the size but the list still uses it, so both rows lose their height.
  EXPECT_EQ(0, Row(0)->height());
  EXPECT_EQ(0, Row(1)->height());
}

}  // namespace
