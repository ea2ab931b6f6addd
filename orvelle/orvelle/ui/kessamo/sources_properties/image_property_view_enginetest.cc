// The image editor on a real image source: opacity, turns and mirrors act
// at once on the item; the file waits for OK; Cancel returns the opacity
// and the whole transform.
#include "orvelle/orvelle/ui/kessamo/sources_properties/image_property_view.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <obs.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"

namespace {

using obs_proxy::SceneItemType;
using obs_proxy::SceneItemTransform;

// Each test gets an image item whose 40 by 20 picture is already loaded and whose position is
// known, and works the real page through clicks, drags and typing.
class ImagePropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so it has to be asked for here
    // before the item is made.
    if (HasFatalFailure())
      return;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvelle-image-property-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    image_ = WriteImage("a.png", 40, 20);
    item_ = AddItem(SceneItemType::Image, "picture");
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "file", image_.c_str());
    obs_source_update(item_->GetSource(), settings);
    obs_data_release(settings);
    // The source reports the width once the picture is loaded. Without this wait the item might
    // still have no size, and a turn pressed in a test would be held back for OK.
    ASSERT_TRUE(RunUntil([this] { return obs_source_get_width(item_->GetSource()) == 40; }));
    // A position off the origin lets Same notice a Cancel that loses x or y.
    SceneItemTransform start;
    start.x = 30;
    start.y = 10;
    item_->SetTransform(start);
  }
  void TearDown() override {
    // The base goes first, so that the pictures stay on disk while it is torn down. If SetUp
    // stopped before the folder was made, dir_ is empty and rm -f without an operand removes
    // nothing.
    SourcePropertyEngineTest::TearDown();
    std::system(("rm -rf " + dir_).c_str());
  }

  std::string WriteImage(const std::string& name, int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x3080C0FF);
    const std::string path = dir_ + "/" + name;
    // The first nullptr declines the error report, the second ends the list of save options.
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return path;
  }

  // ASSERT_NE returns without a value and so compiles only in void functions; this one returns the
  // page and uses EXPECT_NE.
  ImagePropertyView* OpenView() {
    EXPECT_NE(Open(item_), nullptr);
    return content<ImagePropertyView>();
  }

  // Compares the angle as a plain number: 0 and 360 degrees count as different here, although they
  // look alike.
  static bool Same(const SceneItemTransform& a, const SceneItemTransform& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 0.01f; };
    return near(a.rotation, b.rotation) && near(a.x, b.x) && near(a.y, b.y) && near(a.scale_x, b.scale_x) &&
           near(a.scale_y, b.scale_y);
  }

  std::string dir_;
  std::string image_;
  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(ImagePropertyViewTest, FourRightTurnsAreTheIdentityAndAnUnselectedItemDoesNotTurn) {
  item_->SetSelected(true);
  ImagePropertyView* view = OpenView();
  const SceneItemTransform start = item_->GetTransform();
  // The page's buttons are the property pages' function buttons.
  for (views::View* button : {view->browse_button(), view->rotate_right_button(), view->rotate_left_button(),
                              view->flip_horizontal_button(), view->flip_vertical_button()})
    EXPECT_STREQ(button->GetClassName(), "KessamoFunctionLabelButton");
  Click(view->rotate_right_button());
  EXPECT_NEAR(item_->GetTransform().rotation, 90.f, 0.01f);
  for (int i = 0; i < 3; ++i)
    Click(view->rotate_right_button());
  // Takes 0 and 360 alike as a full turn: 0 + 360 and 360 + 360 both leave 0 after fmod.
  EXPECT_NEAR(std::fmod(item_->GetTransform().rotation + 360.f, 360.f), 0.f, 0.01f);

  // Deselected while the page is open, so the press has to go by the selection of that moment and
  // not by the one at opening.
  item_->SetSelected(false);
  const SceneItemTransform unselected = item_->GetTransform();
  Click(view->rotate_left_button());
  EXPECT_TRUE(Same(item_->GetTransform(), unselected)) << "a turn needs the item selected";
  Click(view->flip_vertical_button());
  EXPECT_LT(item_->GetTransform().scale_y, 0.f) << "a mirror does not";
  (void)start;
}

// The order of the two presses matters. With no turn the screen's horizontal is the item's own and
// a mirror would negate scale_x; after 90 degrees it has to negate scale_y.
TEST_F(ImagePropertyViewTest, AHorizontalMirrorAtAQuarterTurnMirrorsOnScreen) {
  item_->SetSelected(true);
  ImagePropertyView* view = OpenView();
  Click(view->rotate_right_button());
  Click(view->flip_horizontal_button());
  // At an odd quarter turn the screen's horizontal is the item's vertical.
  EXPECT_GT(item_->GetTransform().scale_x, 0.f);
  EXPECT_LT(item_->GetTransform().scale_y, 0.f);
}

TEST_F(ImagePropertyViewTest, CancelReturnsOpacityAndTransformAndTheFileWaitsForOk) {
  // Needed for the right turn below to act; otherwise Cancel would have no rotation to take back.
  item_->SetSelected(true);
  // Taken before the page opens. Comparing the whole state afterwards also catches a filter or
  // setting that Cancel leaves behind.
  const std::string before = SourceState(item_);
  const SceneItemTransform transform = item_->GetTransform();
  ImagePropertyView* view = OpenView();
  Drag(view->opacity_slider(), 0.3f);
  Click(view->rotate_right_button());
  Click(view->flip_horizontal_button());
  const std::string other = WriteImage("b.png", 10, 10);
  Type(view->file_edit(), other);
  // The opacity shows in the source as a colour filter, so finding one before OK proves that the
  // drag acted at once.
  EXPECT_NE(SourceState(item_).find("color_filter"), std::string::npos);
  EXPECT_EQ(SourceState(item_).find("b.png"), std::string::npos) << "the file is written on OK only";
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_EQ(SourceState(item_), before);
  EXPECT_TRUE(Same(item_->GetTransform(), transform));

  // The second half shows that the same typed path does reach the source through OK, so its
  // absence above was not a failure of the typing.
  view = OpenView();
  Type(view->file_edit(), other);
  PressOk();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_NE(SourceState(item_).find("b.png"), std::string::npos);
}

// A new image, as the materials add it: no file yet, not selected. The
// turn and mirror chosen before OK are the item's once OK gives it the
// picture; Cancel drops them.
TEST_F(ImagePropertyViewTest, TurnsChosenBeforeANewItemHasItsPictureTakeEffectOnOk) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "ok" : "cancel");
    obs_proxy::SceneItem* item = AddItem(SceneItemType::Image, confirm ? "new ok" : "new cancel");
    // With the first test's rule a turn would do nothing on an unselected item; here it has to be
    // kept and still take effect on OK.
    item->SetSelected(false);
    const SceneItemTransform start = item->GetTransform();
    ASSERT_NE(Open(item, 0), nullptr);
    ImagePropertyView* view = content<ImagePropertyView>();
    Click(view->rotate_right_button());
    Click(view->flip_horizontal_button());
    // Typed after the turn and the mirror, so both are pressed while the item has no picture.
    Type(view->file_edit(), image_);
    if (!confirm) {
      PressCancel();
      ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
      EXPECT_TRUE(Same(item->GetTransform(), start));
      continue;
    }
    PressOk();
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
    // The engine sizes the picture a frame after OK wrote the file.
    EXPECT_TRUE(RunUntil([item] { return std::fabs(item->GetTransform().rotation - 90.f) < 0.01f; }));
    // Mirrored left to right on screen at a quarter turn.
    EXPECT_GT(item->GetTransform().scale_x, 0.f);
    // The signs also prove the order: the turn was applied before the mirror. The other way round,
    // the mirror would have negated scale_x.
    EXPECT_LT(item->GetTransform().scale_y, 0.f);
    // Applying the kept turn must not leave the item selected, even though a turn pressed live
    // needs the selection.
    EXPECT_FALSE(item->IsSelected()) << "the selection is the add command's to make";
  }
}

TEST_F(ImagePropertyViewTest, OpacityAtTheRightEndRemovesTheFilter) {
  ImagePropertyView* view = OpenView();
  // Stopping at half first proves that a filter was added, so that its absence at the right end
  // means it was removed.
  Drag(view->opacity_slider(), 0.5f);
  EXPECT_NE(SourceState(item_).find("color_filter"), std::string::npos);
  Drag(view->opacity_slider(), 1.f);
  EXPECT_EQ(SourceState(item_).find("color_filter"), std::string::npos);
}

}  // namespace
