/*
 * Checks the edit view's size and inset arithmetic, and that it holds text, without putting it in
 * a widget. Sizes are expected relative to the font height, so they hold for whichever font the
 * machine supplies.
 */
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"

#include <gtest/gtest.h>

namespace {

class FixedSizeView : public views::View {
 public:
  explicit FixedSizeView(const gfx::Size& size) : size_(size) {}
  gfx::Size GetPreferredSize() override { return size_; }

 private:
  gfx::Size size_;
};

TEST(NativeEditViewTest, DefaultPreferredSizeIsTheFontHeightPlusInsets) {
  TarkamiNativeEditView edit;
  int h = edit.font().GetHeight();
  EXPECT_EQ(gfx::Size(h + 4, h + 6), edit.GetPreferredSize());
}

TEST(NativeEditViewTest, BorderColourBringsBackTheConfiguredInsets) {
  TarkamiNativeEditView edit;
  edit.SetHorizontalInsets(8, 5);
  edit.RemoveBorder();
  int left = -1, right = -1;
  edit.GetHorizontalInsets(&left, &right);
  EXPECT_EQ(0, left);
  EXPECT_EQ(0, right);
  int h = edit.font().GetHeight();
  EXPECT_EQ(gfx::Size(h, h + 2), edit.GetPreferredSize());

  edit.SetBorderColor(0xFF112233, 0xFF445566);
  edit.GetHorizontalInsets(&left, &right);
  EXPECT_EQ(8, left);
  EXPECT_EQ(5, right);
  // 13 is the configured 8 + 5, not the default total of 4, so RemoveBorder must set the insets
  // aside instead of overwriting them.
  EXPECT_EQ(gfx::Size(h + 13, h + 6), edit.GetPreferredSize());
}

TEST(NativeEditViewTest, SideViewsWidenOrHeightenThePreferredSize) {
  struct Case {
    int position;
    gfx::Size side;
    int extra_width;
    int extra_height;
  };
  TarkamiNativeEditView probe;
  int h = probe.font().GetHeight();
  // Beside the text, a side view adds its width and the taller of the two sets the height: h + 10
  // gives h + 16 in total. Below it, the side view adds its height and the wider one sets the
  // width, so a width of 4 adds nothing.
  const Case kCases[] = {
      {TarkamiNativeEditView::kSideRight, gfx::Size(16, 10), 16, 0},
      {TarkamiNativeEditView::kSideLeft, gfx::Size(16, h + 10), 16, 10},
      {TarkamiNativeEditView::kSideBottom, gfx::Size(h + 30, 20), 30, 20},
      {TarkamiNativeEditView::kSideBottom, gfx::Size(4, 20), 0, 20},
  };
  for (const Case& c : kCases) {
    auto* side = new FixedSizeView(c.side);
    TarkamiNativeEditView edit(side, c.position);
    EXPECT_EQ(gfx::Size(h + 4 + c.extra_width, h + 6 + c.extra_height), edit.GetPreferredSize())
        << "position " << c.position;
  }
}

TEST(NativeEditViewTest, TextBeforeTheWindowIsKept) {
  TarkamiNativeEditView edit;
  edit.SetText(u"房间标题");
  EXPECT_EQ(u"房间标题", edit.GetText());
  EXPECT_FALSE(edit.IsFocused());
}

}  // namespace
