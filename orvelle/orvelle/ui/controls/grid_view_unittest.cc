/*
 * Tests the grid's geometry, view reuse, edge reports and reloads without a window. Build fills
 * model_, puts a grid in a scroll view of a fixed size and lays it out; a test then scrolls or
 * changes model_ and reloads, and reads back positions and shown views. The model, the views and
 * the factories count their calls in the fixture, which is how reuse and refills become visible.
 */
#include "orvelle/orvelle/ui/controls/grid_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "base/bind.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"

namespace {

// Two ids, so that created_ counts header views and item views apart.
constexpr int kHeaderType = 1;
constexpr int kItemType = 2;

// One section as TestModel reports it. With the default item of 100 x 50, the usual 250 px
// viewport holds two items per row.
struct Section {
  int header = 0;
  int count = 0;
  gfx::Size item{100, 50};
  bool show_empty = false;
  std::vector<int> heights;  // own heights, when not empty
};

// Keeps the section and index it was last filled for, so a reused view that wasn't filled again
// would show its old ones.
class TestItemView : public GridItemView {
 public:
  TestItemView(int type_id, GridView* grid, int* resets)
      : GridItemView(type_id, grid), resets_(resets) {}
  void Reset() override { ++*resets_; }
  int filled_section = -1;
  int filled_index = -1;

 private:
  // Points at the fixture's counter, shared by all the views it makes.
  int* resets_;
};

// Answers straight from sections, so a test can change them in place; the grid takes the change in
// at the next Reload.
class TestModel : public GridViewModel {
 public:
  int GetSectionCount() override { return static_cast<int>(sections.size()); }
  int GetSectionHeaderHeight(int s) override { return sections[s].header; }
  int GetItemCount(int s) override { return sections[s].count; }
  gfx::Size GetItemSize(int s) override { return sections[s].item; }
  int GetHeaderTypeId(int s) override { return kHeaderType; }
  int GetItemTypeId(int s, int i) override { return kItemType; }
  void UpdateItemView(GridItemView* view) override {
    // Holds because the factories registered in Build make nothing but TestItemView.
    auto* item = static_cast<TestItemView*>(view);
    item->filled_section = view->section();
    item->filled_index = view->index();
    ++updates;
  }
  bool ShowEmptySection(int s) override { return sections[s].show_empty; }
  bool HasItemsOfOwnHeight(int s) override { return !sections[s].heights.empty(); }
  gfx::Size GetItemSizeAt(int s, int i) override {
    // Keeps the section's item width, which ComputeSection checks for.
    return gfx::Size(sections[s].item.width(), sections[s].heights[i]);
  }
  // Only the direction is kept, one entry per report, so the size of the list is the number of
  // calls.
  void OnScrollNearTop(int, int direction, int) override { near_top.push_back(direction); }
  void OnScrollNearBottom(int, int direction, int) override { near_bottom.push_back(direction); }

  std::vector<Section> sections;
  int updates = 0;
  std::vector<int> near_top;
  std::vector<int> near_bottom;
};

// Without a window nothing is drawn, so the grid takes the part of it that
// its scroll view shows as its visible part.
class TestGridView : public GridView {
 public:
  explicit TestGridView(GridViewModel* model) : GridView(model) {}

 protected:
  gfx::Rect GetVisibleRectForItems() const override {
    // GetScrollView isn't const because it may create the scroll view, hence the cast.
    gfx::Rect visible = const_cast<TestGridView*>(this)->GetScrollView()->GetVisibleRect();
    // The viewport can be taller than the grid; a grid of height 0 then has an empty visible part
    // and shows nothing.
    visible.Intersect(GetLocalBounds());
    return visible;
  }
};

class GridViewTest : public testing::Test {
 protected:
  // The model is filled and the factories are registered before the layout, because showing an
  // item needs both. Tests read the shown views as soon as this returns.
  void Build(std::vector<Section> sections, gfx::Size viewport = {250, 120}) {
    model_.sections = std::move(sections);
    grid_ = new TestGridView(&model_);
    for (int type : {kHeaderType, kItemType}) {
      grid_->RegisterItemConstructor(type, base::Bind([this, type]() -> GridItemView* {
                                       ++created_[type];
                                       return new TestItemView(type, grid_, &resets_);
                                     }));
    }
    // The fixture owns the scroll view from here on, while grid_ stays a plain pointer to the grid
    // inside it.
    scroll_.reset(grid_->GetScrollView());
    scroll_->SetBounds(0, 0, viewport.width(), viewport.height());
    scroll_->Layout();
  }

  void ScrollTo(int y) { scroll_->SetScrollBarOffset(true, y, 3); }

  // (section, index) of every shown view, in order.
  std::vector<std::pair<int, int>> Shown() {
    std::vector<std::pair<int, int>> shown;
    for (GridItemView* view : grid_->GetShownViews())
      shown.emplace_back(view->section(), view->index());
    return shown;
  }

  TestModel model_;
  TestGridView* grid_ = nullptr;
  std::unique_ptr<ScrollViewWithFloatingScrollbar> scroll_;
  // Factory calls per type id; views that come from a pool don't count.
  std::map<int, int> created_;
  int resets_ = 0;
};

TEST_F(GridViewTest, EmptySectionWithoutShowingTakesNoRoom) {
  Build({{.header = 30, .count = 0}});
  EXPECT_EQ(0, grid_->height());
  EXPECT_TRUE(grid_->GetShownViews().empty());
  EXPECT_TRUE(created_.empty());
  int section = -1, index = -1;
  EXPECT_FALSE(grid_->GetFirstVisibleEntry(&section, &index));

  // The same section now keeps its header: 30 px high, with one entry of index -1.
  model_.sections[0].show_empty = true;
  grid_->Reload(GridView::kScrollToTop);
  EXPECT_EQ(30, grid_->height());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, -1}}), Shown());
}

//  250 px wide, items 100 x 50, centred: x0 = (250 - 200) / 2 = 25
//  +-------header 20-------+
//  |  [0,0]  [0,1]         |   y 20
//  |  [0,2]  [0,3]         |   y 70
//  |  [0,4]                |   y 120
//  +-----------------------+   section 1 starts at 170
TEST_F(GridViewTest, RowsFillTheWidthAndSectionsStack) {
  // Section 0 is 20 + 3 rows of 50 = 170 px; section 1 has no header and two rows, 100 px.
  Build({{.header = 20, .count = 5}, {.header = 0, .count = 3}});
  EXPECT_EQ(170 + 100, grid_->height());
  EXPECT_EQ(gfx::Rect(0, 0, 250, 170), grid_->GetSectionBounds(0));
  EXPECT_EQ(gfx::Rect(0, 170, 250, 100), grid_->GetSectionBounds(1));
  EXPECT_EQ(2u, grid_->GetSectionRects().size());
  // Item 4 opens the third row: 20 + 2 * 50 = 120.
  EXPECT_EQ(120, grid_->GetItemTop(0, 4));
  EXPECT_EQ(170 + 50, grid_->GetItemTop(1, 2));
  // Section 0 ends at index 4, so 5 is out of range and gives 0.
  EXPECT_EQ(0, grid_->GetItemTop(0, 5));

  // 120 px visible: the header and the rows at 20 and 70.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}), Shown());
  std::vector<GridItemView*> views = grid_->GetShownViews();
  // The header is as wide as the row of two items, 200 px, not as the viewport.
  EXPECT_EQ(gfx::Rect(25, 0, 200, 20), views[0]->bounds());
  // Entry 0 is the header, so views[2] is item 1: x = 25 + 100.
  EXPECT_EQ(gfx::Rect(125, 20, 100, 50), views[2]->bounds());
  EXPECT_EQ(0, static_cast<TestItemView*>(views[3])->filled_section);
  EXPECT_EQ(2, static_cast<TestItemView*>(views[3])->filled_index);
}

TEST_F(GridViewTest, ScrollingReusesViewsFromThePools) {
  Build({{.count = 40}});  // 20 rows of 50 px, 120 px visible: 3 rows at a time
  ASSERT_EQ(6u, grid_->GetShownViews().size());
  std::vector<GridItemView*> before = grid_->GetShownViews();

  // Visible is now 50 to 170. Row 0 ends at 50 and is out; row 3 starts at 150 and is in.
  ScrollTo(50);  // rows 1-3 now: row 1 stays, row 0 goes to the pool
  std::vector<GridItemView*> after = grid_->GetShownViews();
  ASSERT_EQ(6u, after.size());
  EXPECT_EQ(before[2], after[0]);
  EXPECT_EQ(before[3], after[1]);
  // The two views of row 0 were reset on their way to the pool.
  EXPECT_EQ(2, resets_);
  int made = created_[kItemType];

  for (int y = 100; y <= 800; y += 50)
    ScrollTo(y);
  EXPECT_EQ(made, created_[kItemType]);  // warm pools: no factory calls
  // 800 / 50 is row 16, whose first item is 16 * 2 = 32.
  EXPECT_EQ((std::pair<int, int>{0, 32}), Shown().front());
  // Rows 16-18 are in sight; the pools hold what the first scroll freed.
  EXPECT_EQ(6, grid_->child_count());
}

TEST_F(GridViewTest, TellsTheModelNearTheEdges) {
  Build({{.count = 40}});
  // The first layout starts at the top and may have reported that edge already.
  model_.near_top.clear();
  // One px beyond the default edge distance of 10.
  ScrollTo(11);
  EXPECT_TRUE(model_.near_top.empty());
  // The same rows are in sight as at 11, so this also shows that the edge is reported when no view
  // changes.
  ScrollTo(10);
  ASSERT_EQ(1u, model_.near_top.size());
  EXPECT_EQ(1, model_.near_top[0]);  // moved up

  // 20 rows of 50 are 1000 px. At 869 the visible part ends at 989, 11 px short of the bottom; one
  // px further is within the distance.
  ScrollTo(1000 - 120 - 11);
  EXPECT_TRUE(model_.near_bottom.empty());
  ScrollTo(1000 - 120 - 10);
  ASSERT_EQ(1u, model_.near_bottom.size());
  EXPECT_EQ(2, model_.near_bottom[0]);  // moved down
}

TEST_F(GridViewTest, ReloadKeepsTheFirstVisibleItemInPlace) {
  Build({{.header = 30, .count = 20}, {.count = 20}});
  // Item 6 opens row 3, at 30 + 3 * 50 = 180, and reaches down to 230.
  ScrollTo(170 + 25);  // section 0 is 30 + 10 rows = 530 px
  int section = -1, index = -1;
  ASSERT_TRUE(grid_->GetFirstVisibleEntry(&section, &index));
  EXPECT_EQ(0, section);
  EXPECT_EQ(6, index);  // the row at 180 is partly visible from 195
  // 180 - 195 = -15: the item starts above the visible top.
  int distance = grid_->GetItemTop(0, 6) - 195;

  model_.sections[0].header = 130;  // 100 px more above the item
  grid_->Reload(GridView::kKeepFirstVisible);
  ASSERT_TRUE(grid_->GetFirstVisibleEntry(&section, &index));
  EXPECT_EQ(0, section);
  EXPECT_EQ(6, index);
  // The item moves from 180 to 280, and the visible top must follow from 195 to 295 to keep the
  // -15.
  EXPECT_EQ(195 + 100, scroll_->GetVisibleRect().y());
  EXPECT_EQ(distance, grid_->GetItemTop(0, 6) - scroll_->GetVisibleRect().y());

  grid_->Reload(GridView::kScrollToBottom);
  EXPECT_EQ(grid_->height() - 120, scroll_->GetVisibleRect().y());
  grid_->Reload(GridView::kScrollToTop);
  EXPECT_EQ(0, scroll_->GetVisibleRect().y());
}

TEST_F(GridViewTest, ItemsOfOwnHeightSitInTheirRowByAlignment) {
  // Two items per row: 20 and 60 share row 0, and 40 is alone in row 1. The 300 px viewport shows
  // all three at once.
  Build({{.count = 3, .heights = {20, 60, 40}}}, {250, 300});
  EXPECT_EQ(60 + 40, grid_->height());  // row 0 as tall as its tallest item
  std::vector<GridItemView*> top = grid_->GetShownViews();
  EXPECT_EQ(0, top[0]->y());
  // The setter leaves the cached geometry alone, so the new alignment shows only after a Reload.
  grid_->set_row_alignment(GridView::kCenter);
  grid_->Reload(GridView::kScrollToTop);
  std::vector<GridItemView*> centred = grid_->GetShownViews();
  EXPECT_EQ((60 - 20) / 2, centred[0]->y());
  EXPECT_EQ(0, centred[1]->y());
  // Alone in its row, the item is as tall as the row and stays at the row's top.
  EXPECT_EQ(60, centred[2]->y());
}

TEST_F(GridViewTest, UpdateItemRefillsOnlyAShownView) {
  Build({{.count = 40}});
  int updates = model_.updates;
  grid_->UpdateItem(0, 1);
  EXPECT_EQ(updates + 1, model_.updates);
  // Item 30 is in row 15, at 750 px, far below the 120 px in sight.
  grid_->UpdateItem(0, 30);  // not shown
  EXPECT_EQ(updates + 1, model_.updates);
}

}  // namespace
