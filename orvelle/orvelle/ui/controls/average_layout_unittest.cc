#include "orvelle/orvelle/ui/controls/average_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/views/border.h"
#include "ui/views/view.h"

namespace {

// A child that prefers a fixed size, and twice its width as height for a
// width (to tell GetHeightForWidth from the preferred height).
class SizedView : public views::View {
 public:
  explicit SizedView(gfx::Size size) : size_(size) {}
  gfx::Size GetPreferredSize() override { return size_; }
  int GetHeightForWidth(int width) override { return width / 2; }

 private:
  gfx::Size size_;
};

std::vector<int> Lengths(views::View* host, bool horizontal) {
  std::vector<int> lengths;
  for (int i = 0; i < host->child_count(); ++i)
    lengths.push_back(horizontal ? host->child_at(i)->width() : host->child_at(i)->height());
  return lengths;
}

views::View* MakeHost(int children, AverageLayout* layout) {
  auto* host = new views::View;
  for (int i = 0; i < children; ++i)
    host->AddChildView(new SizedView(gfx::Size(10 + i, 5)));
  host->SetLayoutManager(layout);
  return host;
}

// Which children of n get the r pixels that do not divide evenly:
//   n=5, 103 px: |20|21|21|21|20|   a centred run
//   n=4, 102 px: |25|26|26|25|
//   n=5, 102 px: |21|20|20|20|21|   both ends
//   n=4, 103 px: |26|26|25|26|      one more at the front
TEST(AverageLayoutTest, SharesTheLengthSymmetrically) {
  struct Case {
    int children;
    int length;
    std::vector<int> expected;
  } cases[] = {
      {5, 103, {20, 21, 21, 21, 20}}, {4, 102, {25, 26, 26, 25}},
      {5, 102, {21, 20, 20, 20, 21}}, {4, 103, {26, 26, 25, 26}},
      {1, 77, {77}},                  {3, 90, {30, 30, 30}},
      {6, 64, {10, 11, 11, 11, 11, 10}}, {7, 75, {10, 11, 11, 11, 11, 11, 10}},
  };
  for (const Case& c : cases) {
    for (bool horizontal : {true, false}) {
      std::unique_ptr<views::View> host(MakeHost(
          c.children, new AverageLayout(horizontal ? 0 : 1, true, 0)));
      host->SetBounds(0, 0, horizontal ? c.length : 40, horizontal ? 40 : c.length);
      host->Layout();
      EXPECT_EQ(c.expected, Lengths(host.get(), horizontal))
          << c.children << " in " << c.length << (horizontal ? " across" : " down");
    }
  }
}

TEST(AverageLayoutTest, SpacingComesOnTopAndHiddenChildrenTakePart) {
  std::unique_ptr<views::View> host(MakeHost(3, new AverageLayout(0, true, 4)));
  host->set_border(views::Border::CreateEmptyBorder(2, 5, 3, 1));
  host->child_at(1)->SetVisible(false);
  host->SetBounds(0, 0, 66, 30);  // contents 60 x 25 at (5, 2)
  host->Layout();
  EXPECT_EQ(gfx::Rect(5, 2, 20, 25), host->child_at(0)->bounds());
  EXPECT_EQ(gfx::Rect(29, 2, 20, 25), host->child_at(1)->bounds());
  EXPECT_EQ(gfx::Rect(53, 2, 20, 25), host->child_at(2)->bounds());
}

TEST(AverageLayoutTest, PlainModeKeepsOwnLengths) {
  std::unique_ptr<views::View> across(MakeHost(3, new AverageLayout(0, false, 2)));
  across->SetBounds(0, 0, 200, 30);
  across->Layout();
  EXPECT_EQ(gfx::Rect(0, 0, 10, 30), across->child_at(0)->bounds());
  EXPECT_EQ(gfx::Rect(12, 0, 11, 30), across->child_at(1)->bounds());
  EXPECT_EQ(gfx::Rect(25, 0, 12, 30), across->child_at(2)->bounds());

  std::unique_ptr<views::View> down(MakeHost(2, new AverageLayout(1, false, 3)));
  down->SetBounds(0, 0, 40, 200);
  down->Layout();
  EXPECT_EQ(gfx::Rect(0, 0, 40, 20), down->child_at(0)->bounds());  // height for width 40
  EXPECT_EQ(gfx::Rect(0, 23, 40, 20), down->child_at(1)->bounds());
}

TEST(AverageLayoutTest, PreferredSizeCountsSpacingOncePerChild) {
  std::unique_ptr<views::View> across(MakeHost(3, new AverageLayout(0, true, 2)));
  across->set_border(views::Border::CreateEmptyBorder(1, 2, 3, 4));
  // widths 10 + 11 + 12, three spacings of 2, insets 6 x 4; height 5 + 4.
  EXPECT_EQ(gfx::Size(33 + 6 + 6, 9), across->GetPreferredSize());

  std::unique_ptr<views::View> down(MakeHost(2, new AverageLayout(1, false, 3)));
  // widest child 11; heights for width 11 are 5 each, plus two spacings.
  EXPECT_EQ(gfx::Size(11, 16), down->GetPreferredSize());

  std::unique_ptr<views::View> empty(MakeHost(0, new AverageLayout(0, true, 5)));
  empty->SetBounds(0, 0, 100, 10);
  empty->Layout();
  EXPECT_EQ(gfx::Size(), empty->GetPreferredSize());
}

}  // namespace
