#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/kessamo/colive/colive_crop_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_peer_context_menu.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_record_lists.h"
#include "base/strings/utf_string_conversions.h"
#include "resources/orvelle_resource_ids.h"

namespace {

TEST(PkOwnBarWidthTest, TheOwnPartFollowsTheScoresWithinTheSideMinimum) {
  const struct {
    int64_t own, peer;
    int expected;
  } cases[] = {
      {0, 0, 150},        // equal: exactly half
      {100, 100, 150},
      {100, 0, 196},      // min(150, trunc(10 ln 101) = 46)
      {0, 100, 104},
      {1, 0, 156},        // min(150, trunc(10 ln 2) = 6)
      {1000000, 0, 260},  // held at the bar width less the side minimum
      {0, 1000000, 40},
      // Scores above 2^31 are counted whole: the share is even, so the
      // offset is 0.
      {int64_t{3000000000}, int64_t{2999999999}, 150},
      {int64_t{3000000000}, 0, 260},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PkOwnBarWidth(c.own, c.peer, 300, 40), c.expected) << c.own << " : " << c.peer;
}

TEST(PlaceColiveToastTest, ToastsStackUpFromTheBottomRightOfTheWorkArea) {
  const gfx::Rect work_area(0, 0, 1280, 740);
  // None open: 10 px in from the right and above the bottom.
  EXPECT_EQ(PlaceColiveToast(work_area, gfx::Size(390, 140), gfx::Rect()), gfx::Rect(880, 590, 390, 140));
  // Above a toast still listed, 10 px higher, as wide as it.
  EXPECT_EQ(PlaceColiveToast(work_area, gfx::Size(390, 100), gfx::Rect(880, 590, 390, 140)),
            gfx::Rect(880, 480, 390, 100));
  // A work area that does not start at the origin.
  EXPECT_EQ(PlaceColiveToast(gfx::Rect(100, 50, 800, 600), gfx::Size(390, 140), gfx::Rect()),
            gfx::Rect(500, 500, 390, 140));
}

TEST(ColiveCropAreaTest, TheFrameIsHalfTheCanvasPictureAndStaysInIt) {
  ColiveCropArea area;
  area.set_aspect_for_testing(16.f / 9.f);
  area.SetBounds(0, 0, 400, 400);
  area.Layout();
  // A square area fits a 16:9 canvas picture with whole-number halving.
  EXPECT_EQ(area.fit_rect(), gfx::Rect(0, 87, 400, 225));
  EXPECT_EQ(area.frame()->width(), 200);
  // The default crop is the right half.
  EXPECT_EQ(area.frame()->x(), 200);
  area.DragFrameTo(-50);
  EXPECT_EQ(area.frame()->x(), 0);
  area.DragFrameTo(1000);
  EXPECT_EQ(area.frame()->x(), 200);
  area.DragFrameTo(100);
  EXPECT_EQ(area.frame()->x(), 100);
}

}  // namespace

namespace {

TEST(ColiveRecordListsTest, RateResultIconsAndPeerMenuItems) {
  const std::pair<const char*, const char*> rates[] = {{"37.5%", "37.5"}, {"37.5", "37.5"}, {"0%", "0"},
                                                       {"%100%", "100%"}, {"", ""}};
  for (const auto& [rate, shown] : rates)
    EXPECT_EQ(ColiveRateValueText(rate), base::UTF8ToUTF16(shown)) << rate;
  const std::pair<int, int> icons[] = {{0, IDR_COLIVE_PK_RESULT_LOSE}, {1, IDR_COLIVE_PK_RESULT_DRAW},
                                       {2, IDR_COLIVE_PK_RESULT_WIN}, {5, 0}, {-1, 0}};
  for (const auto& [result, image] : icons)
    EXPECT_EQ(ColivePKResultImageId(result), image) << result;
  EXPECT_EQ(ColivePeerContextMenu::ItemsFor(true), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(ColivePeerContextMenu::ItemsFor(false), (std::vector<int>{1, 3, 4}));
}

}  // namespace
