/*
 * Checks the preferred size of the view, how often it has its parent laid out, and the pixels it
 * paints. Sizes and alignments run as tables with a fresh view per case, and a counting parent
 * stands in for a real container. The paint tests draw offscreen and sample pixels at the edges of
 * the expected picture and just outside them. Solid colours show which item painted a pixel.
 * Pictures are set directly, so no download is involved.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "ui/views/border.h"

namespace {

using orvelle::SolidImage;
using orvelle_test::PaintOffscreen;

constexpr SkColor kClear = 0;

bool IsClear(const SkBitmap& bitmap, int x, int y) {
  // The top byte of an SkColor is its alpha, and zero means that nothing was painted there.
  return (bitmap.getColor(x, y) >> 24) == 0;
}

// Lays its children out at their preferred size and counts the times.
class LayoutCountingParent : public views::View {
 public:
  void Layout() override {
    ++layouts;
    // Gives each child its new size, which the test then reads from the view.
    for (int i = 0; i < child_count(); ++i)
      child_at(i)->SizeToPreferredSize();
  }
  int layouts = 0;
};

TEST(KessamoImageViewLayoutTest, PreferredSizeCoversEveryItem) {
  struct Case {
    const char* name;
    std::function<void(KessamoImageView*)> setup;
    gfx::Size expected;
  } cases[] = {
      {"nothing", [](KessamoImageView*) {}, {0, 0}},
      {"the largest of each side",
       [](KessamoImageView* v) {
         // Each side comes from another item: the width 30 from key 0, the height 25 from key 1.
         v->SetImage(SolidImage(30, 10, SK_ColorRED), 0);
         v->SetDecodedImage(SolidImage(12, 25, SK_ColorRED), 1);
       },
       {30, 25}},
      {"static and dynamic of one key",
       [](KessamoImageView* v) {
         // Both pictures of a key count, although only the dynamic one would be painted: the
         // larger of 40 and 8 by the larger of 5 and 16.
         v->SetImage(SolidImage(40, 5, SK_ColorRED), 0);
         v->SetDecodedImage(SolidImage(8, 16, SK_ColorRED), 0);
       },
       {40, 16}},
      {"an item's own size instead of its images",
       [](KessamoImageView* v) {
         // Without the own size this picture would make the view 64 x 64.
         v->SetImage(SolidImage(64, 64, SK_ColorRED), 0);
         v->SetItemSize(gfx::Size(20, 18), 0);
       },
       {20, 18}},
      {"a fixed size wins",
       [](KessamoImageView* v) {
         v->SetImage(SolidImage(64, 64, SK_ColorRED), 0);
         v->SetImageSize(gfx::Size(16, 16));
       },
       {16, 16}},
      {"plus the insets",
       [](KessamoImageView* v) {
         // The border's sides are top, left, bottom and right, so the width is 10 + 2 + 4 = 16 and
         // the height 10 + 1 + 3 = 14.
         v->SetImage(SolidImage(10, 10, SK_ColorRED), 0);
         v->set_border(views::Border::CreateEmptyBorder(1, 2, 3, 4));
       },
       {16, 14}},
  };
  for (const Case& c : cases) {
    // A new view per case, so that no item or fixed size carries over.
    KessamoImageView view(nullptr);
    c.setup(&view);
    EXPECT_EQ(c.expected, view.GetPreferredSize()) << c.name;
  }
}

TEST(KessamoImageViewLayoutTest, AGrowingPictureRelaysTheParentOut) {
  LayoutCountingParent parent;
  // The parent owns its child views and deletes them, so the test does not.
  auto* view = new KessamoImageView(nullptr);
  parent.AddChildView(view);
  view->SetImage(SolidImage(10, 10, SK_ColorRED), 0);
  // The preferred size went from 0 x 0 to 10 x 10, which is the one layout counted so far.
  EXPECT_EQ(1, parent.layouts);
  EXPECT_EQ(gfx::Size(10, 10), view->size());
  // The same size again needs no new layout.
  view->SetImage(SolidImage(10, 10, SK_ColorBLUE), 0);
  EXPECT_EQ(1, parent.layouts);
  view->SetDecodedImage(SolidImage(20, 12, SK_ColorBLUE), 3);
  // Key 3 is a new item, larger on both sides than key 0, so the preferred size grows to 20 x 12.
  EXPECT_EQ(2, parent.layouts);
  EXPECT_EQ(gfx::Size(20, 12), view->size());
  // With a fixed size only SetImageSize lays the parent out.
  view->SetImageSize(gfx::Size(8, 8));
  EXPECT_EQ(3, parent.layouts);
  // Without the fixed size this picture would make the view grow and cause a fourth layout.
  view->SetImage(SolidImage(50, 50, SK_ColorBLUE), 0);
  EXPECT_EQ(3, parent.layouts);
}

// A 10 x 6 picture in a 40 x 30 view, by its alignments:
//
//   +----------------------------------------+  leading:  (0, 0)
//   |                                        |  centre:   (15, 12)
//   |                                        |  trailing: (30, 24)
//   +----------------------------------------+
TEST(KessamoImageViewLayoutTest, ItemsArePlacedByTheirAlignments) {
  struct Case {
    // Values of KessamoImageView::Alignment: 0 leading, 1 centre, 2 trailing. The mixed pairs show
    // that the two directions do not affect each other.
    int horizontal;
    int vertical;
    gfx::Point origin;
  } cases[] = {
      {0, 0, {0, 0}}, {1, 1, {15, 12}}, {2, 2, {30, 24}}, {0, 2, {0, 24}}, {2, 0, {30, 0}},
  };
  for (const Case& c : cases) {
    KessamoImageView view(nullptr);
    // There is no parent to size the view, so the test sets its bounds itself.
    view.SetBoundsRect(gfx::Rect(0, 0, 40, 30));
    view.SetImage(SolidImage(10, 6, SK_ColorBLUE), 0);
    view.SetItemHorizontalAlignment(c.horizontal, 0);
    view.SetItemVerticalAlignment(c.vertical, 0);
    SkBitmap painted = PaintOffscreen(&view);
    std::string where = std::to_string(c.horizontal) + "," + std::to_string(c.vertical);
    EXPECT_EQ(SK_ColorBLUE, painted.getColor(c.origin.x(), c.origin.y())) << where;
    // The last pixel of the picture, 9 columns and 5 rows past the first for a size of 10 x 6.
    EXPECT_EQ(SK_ColorBLUE, painted.getColor(c.origin.x() + 9, c.origin.y() + 5)) << where;
    // Where the picture touches an edge there is no pixel beyond it to sample, so each outside
    // check has a guard.
    if (c.origin.x() > 0)
      EXPECT_TRUE(IsClear(painted, c.origin.x() - 1, c.origin.y())) << where;
    if (c.origin.x() + 10 < 40)
      EXPECT_TRUE(IsClear(painted, c.origin.x() + 10, c.origin.y())) << where;
    if (c.origin.y() > 0)
      EXPECT_TRUE(IsClear(painted, c.origin.x(), c.origin.y() - 1)) << where;
  }
}

// A fixed 16 x 16 area centred in a 40 x 40 view; a 64 x 32 picture fits
// it at 16 x 8, centred in the area:
//
//   (12,12)+----------------+
//          |                |
//   (12,16)|################|  rows 16-23
//          |                |
//          +----------------+(28,28)
TEST(KessamoImageViewLayoutTest, AFixedSizeFitsPicturesCentredInItsArea) {
  KessamoImageView view(nullptr);
  view.SetBoundsRect(gfx::Rect(0, 0, 40, 40));
  view.SetImageSize(gfx::Size(16, 16));
  // The width limits the scale: 16 / 64 is a quarter, which makes the height 8. The first row is
  // then 12 + (16 - 8) / 2 = 16.
  view.SetImage(SolidImage(64, 32, SK_ColorRED), 0);
  SkBitmap painted = PaintOffscreen(&view);
  EXPECT_EQ(SK_ColorRED, painted.getColor(12, 16));
  EXPECT_EQ(SK_ColorRED, painted.getColor(27, 23));
  // These four points lie one pixel outside the picture on the left, right, top and bottom.
  EXPECT_TRUE(IsClear(painted, 11, 20));
  EXPECT_TRUE(IsClear(painted, 28, 20));
  EXPECT_TRUE(IsClear(painted, 20, 15));
  EXPECT_TRUE(IsClear(painted, 20, 24));
}

TEST(KessamoImageViewLayoutTest, OwnSizesAndKeyOrderDecideWhatShowsOnTop) {
  KessamoImageView view(nullptr);
  view.SetBoundsRect(gfx::Rect(0, 0, 30, 30));
  // Key 0: a full-size background. Key 1: a badge fitted into 10 x 10 at
  // the bottom-right corner.
  view.SetImage(SolidImage(30, 30, SK_ColorBLUE), 0);
  view.SetImage(SolidImage(40, 40, SK_ColorRED), 1);
  // The square picture fills the 10 x 10 size, so at the trailing corner it covers 20 to 29 in
  // both directions.
  view.SetItemSize(gfx::Size(10, 10), 1);
  view.SetItemHorizontalAlignment(2, 1);
  view.SetItemVerticalAlignment(2, 1);
  SkBitmap painted = PaintOffscreen(&view);
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(5, 5));
  // One pixel left of the badge, where the background must still show.
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(19, 25));
  EXPECT_EQ(SK_ColorRED, painted.getColor(20, 20));
  EXPECT_EQ(SK_ColorRED, painted.getColor(29, 29));

  // A decoded picture replaces the static one of its key.
  view.SetDecodedImage(SolidImage(30, 30, SK_ColorGREEN), 0);
  painted = PaintOffscreen(&view);
  EXPECT_EQ(SK_ColorGREEN, painted.getColor(5, 5));
  // The badge stays on top although key 0 was set later, because painting goes by key and not by
  // the order of the calls.
  EXPECT_EQ(SK_ColorRED, painted.getColor(25, 25));
  EXPECT_NE(kClear, painted.getColor(0, 0));
}

}  // namespace
