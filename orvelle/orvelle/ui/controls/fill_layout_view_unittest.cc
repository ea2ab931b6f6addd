/*
 * Checks that stacked children share the full bounds, that the largest child size wins, that a
 * size change reaches the parent, and that a hidden view reports its stored size. SizedView
 * supplies sizes known in advance.
 */
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/kessamo_hidden_size_view.h"

namespace {

class SizedView : public views::View {
 public:
  explicit SizedView(gfx::Size size) : size_(size) {}
  gfx::Size GetPreferredSize() override { return size_; }
  // Depends on the width passed in, so a test can tell that the width reached the child.
  int GetHeightForWidth(int width) override { return size_.height() + width; }
  void SetPreferred(gfx::Size size) {
    size_ = size;
    PreferredSizeChanged();
  }

 private:
  gfx::Size size_;
};

// Counts how often a child told it that its preferred size changed.
class CountingParent : public views::View {
 public:
  int changes = 0;

 protected:
  void ChildPreferredSizeChanged(views::View* child) override { ++changes; }
};

TEST(FillLayoutViewTest, ChildrenTakeTheWholeBoundsAndSizesAreTheLargest) {
  FillLayoutView fill;
  auto* wide = new SizedView(gfx::Size(150, 20));
  auto* tall = new SizedView(gfx::Size(40, 60));
  fill.AddChildView(wide);
  fill.AddChildView(tall);
  // Hidden, yet its height of 60 must still count: the expected size joins the width of one child
  // to the height of the other.
  tall->SetVisible(false);
  EXPECT_EQ(gfx::Size(150, 60), fill.GetPreferredSize());
  EXPECT_EQ(60 + 30, fill.GetHeightForWidth(30));
  fill.SetBounds(3, 4, 90, 50);
  fill.Layout();
  EXPECT_EQ(gfx::Rect(0, 0, 90, 50), wide->bounds());
  EXPECT_EQ(gfx::Rect(0, 0, 90, 50), tall->bounds());
  EXPECT_STREQ("FillLayoutView", fill.GetClassName());
}

TEST(FillLayoutViewTest, PassesChildSizeChangesUp) {
  CountingParent parent;
  auto* fill = new FillLayoutView;
  auto* child = new SizedView(gfx::Size(1, 1));
  parent.AddChildView(fill);
  fill->AddChildView(child);
  // The child tells the fill view, which tells the parent; one change must give exactly one
  // notice.
  child->SetPreferred(gfx::Size(5, 5));
  EXPECT_EQ(1, parent.changes);
}

TEST(KessamoHiddenSizeViewTest, HiddenKeepsTheStoredSize) {
  KessamoHiddenSizeView view;
  view.AddChildView(new SizedView(gfx::Size(30, 10)));
  view.SetHiddenSize(gfx::Size(80, 24));
  EXPECT_EQ(view.views::View::GetPreferredSize(), view.GetPreferredSize());
  view.SetVisible(false);
  EXPECT_EQ(gfx::Size(80, 24), view.GetPreferredSize());
  // The stored height comes back whatever width is asked for.
  EXPECT_EQ(24, view.GetHeightForWidth(500));
}

}  // namespace
