// The grid view in a real window: what it shows follows the part of it
// that is on screen as its scroll view moves, with no help from the test.
#include <gtest/gtest.h>

#include "base/bind.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// 30 rows of three 100 x 40 items, each painted in a shade of its index.
class ListModel : public GridViewModel {
 public:
  int GetSectionCount() override { return 1; }
  int GetSectionHeaderHeight(int section) override { return 0; }
  int GetItemCount(int section) override { return 90; }
  gfx::Size GetItemSize(int section) override { return gfx::Size(100, 40); }
  int GetHeaderTypeId(int section) override { return 0; }
  int GetItemTypeId(int section, int index) override { return 1; }
  void UpdateItemView(GridItemView* view) override {
    int shade = 40 + (view->index() * 2) % 200;
    view->set_background(views::Background::CreateSolidBackground(SkColorSetRGB(shade, 120, 220)));
  }
};

class GridViewWindowTest : public ProgramWindowTest {};

TEST_F(GridViewWindowTest, ShowsWhatIsOnScreenAsItScrolls) {
  views::View* contents = nullptr;
  views::Widget* host = ShowHostWindow(gfx::Rect(50, 50, 300, 200), &contents);
  ListModel model;
  auto* grid = new GridView(&model);
  int made = 0;
  grid->RegisterItemConstructor(1, base::Bind([grid, &made]() -> GridItemView* {
                                  ++made;
                                  return new GridItemView(1, grid);
                                }));
  contents->SetLayoutManager(new views::FillLayout);
  contents->AddChildView(grid->GetScrollView());
  contents->Layout();
  ASSERT_TRUE(RunUntil([grid] { return !grid->GetShownViews().empty(); }));
  EXPECT_EQ(30 * 40, grid->height());
  EXPECT_EQ(15u, grid->GetShownViews().size());  // five rows of 40 in 200 px

  grid->GetScrollView()->SetScrollBarOffset(true, 400, 3);
  ASSERT_TRUE(RunUntil([grid] { return grid->GetShownViews().front()->index() == 30; }));
  EXPECT_EQ(15u, grid->GetShownViews().size());
  EXPECT_LE(made, 18);  // a row may be half in sight while it turns over
  RunFor(100);
  SaveScreenshot(host->GetNativeWindow(), "grid_view_scrolled");
  host->CloseNow();
}

}  // namespace
