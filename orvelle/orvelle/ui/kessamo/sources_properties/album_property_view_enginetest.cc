// The slide-show editor on a real slide show: the picture list is edited
// in the window and written on OK only; transition, times, loop and random
// order act at once and go back on Cancel; times move in whole steps.
#include "orvelle/orvelle/ui/kessamo/sources_properties/album_property_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <obs.h>

#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/obs/sources/album_scene_item_helper.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"

namespace {

using obs_proxy::SceneItemType;

class AlbumPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  // A fatal assertion in the base SetUp returns from that function only, so the failure has to be
  // asked for here; without the check AddItem would run on an engine that never came up.
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    item_ = AddItem(SceneItemType::Slider, "album");
  }
  // The responder is set on the class, not on one dialog, so it would outlive the test that set
  // it. It is cleared before the base class takes the engine down.
  void TearDown() override {
    SelectFileDialog::SetResponderForTesting(nullptr);
    SourcePropertyEngineTest::TearDown();
  }

  // EXPECT_NE and not ASSERT_NE, because a fatal assertion cannot be used in a function that
  // returns a value.
  AlbumPropertyView* OpenView() {
    EXPECT_NE(Open(item_), nullptr);
    return content<AlbumPropertyView>();
  }
  // A new helper on each call, so the tests compare what the source holds now and not the rows
  // shown in the window.
  std::vector<base::string16> Files() { return AlbumSceneItemHelper(item_).GetFiles(); }
  // obs_source_get_settings hands out a counted reference; the number is read before the release,
  // and leaving the release out would leak the settings.
  int IntSetting(const char* key) {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    const int value = static_cast<int>(obs_data_get_int(settings, key));
    obs_data_release(settings);
    return value;
  }

  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(AlbumPropertyViewTest, DeletingTheSecondOfThreeAndConfirmingKeepsTheOthersInOrder) {
  AlbumSceneItemHelper(item_).SetFiles({u"/tmp/1.png", u"/tmp/2.png", u"/tmp/3.png"});
  AlbumPropertyView* view = OpenView();
  ASSERT_EQ(view->file_list()->GetItemCount(), 3);
  // Rows count from 0, so index 1 is "/tmp/2.png", the middle one.
  view->file_list()->SetItemSelected(1, true, true);
  Click(view->delete_button());
  EXPECT_EQ(view->file_list()->GetItemCount(), 2);
  EXPECT_EQ(Files().size(), 3u) << "the list waits for OK";
  PressOk();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_EQ(Files(), (std::vector<base::string16>{u"/tmp/1.png", u"/tmp/3.png"}));
}

TEST_F(AlbumPropertyViewTest, AddedPicturesAndCancelLeaveTheSourcesList) {
  AlbumSceneItemHelper(item_).SetFiles({u"/tmp/1.png"});
  AlbumPropertyView* view = OpenView();
  // The folder dialog chooses the folder it shows; it reads it later.
  SelectFileDialog::SetResponderForTesting([](GtkDialog* dialog) {
    // Runs once for each dialog the view opens. It answers as a user would: go to the folder, wait
    // until it is shown, accept.
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(chooser, "/tmp");
    RunUntil([chooser] {
      // GTK returns a newly allocated string, or null while no folder is set yet; the null check
      // comes before std::string is built, and g_free takes null too.
      gchar* folder = gtk_file_chooser_get_current_folder(chooser);
      const bool shown = folder && std::string(folder) == "/tmp";
      g_free(folder);
      return shown;
    });
    RunFor(100);
    gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
  });
  // One stored picture and two answers of "/tmp" make 1 + 2 = 3 rows, so a repeated path is not
  // merged with the first.
  Click(view->add_folder_button());
  Click(view->add_folder_button());
  ASSERT_EQ(view->file_list()->GetItemCount(), 3) << "the same path twice is listed twice";
  EXPECT_EQ(static_cast<AlbumFileItemView*>(view->file_list()->GetItemAt(2))->path(), u"/tmp");
  // The added rows show at once, each in its slot below the one before.
  for (int i = 0; i < 3; ++i) {
    // The slot is where the list wants the row, bounds() is where the row really is. They differ
    // when rows were added without a new layout, and a height of 0 would let such rows pass as
    // equal.
    gfx::Rect slot;
    ASSERT_TRUE(view->file_list()->GetItemBoundsAt(i, &slot));
    EXPECT_EQ(view->file_list()->GetItemAt(i)->bounds(), slot) << "row " << i;
    EXPECT_GT(slot.height(), 0) << "row " << i;
  }
  EXPECT_GE(view->file_list()->height(), 3 * view->file_list()->GetItemAt(0)->height());
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  // The two folders were only ever in the window's list, so the source still has the one file set
  // at the start.
  EXPECT_EQ(Files(), std::vector<base::string16>{u"/tmp/1.png"});
}

TEST_F(AlbumPropertyViewTest, SliderEndsStoreWholeStepsAndAnOddStoredTimeBecomesOneOnOpening) {
  // 8030 lies between two steps. Opening the editor is enough to bring the stored value to 8000,
  // with no slider touched.
  AlbumSceneItemHelper(item_).SetSlideTime(8030);
  AlbumPropertyView* view = OpenView();
  EXPECT_EQ(IntSetting("slide_time"), 8000);
  EXPECT_EQ(view->slide_time_label()->text(), u"8000");
  // Drag takes a position from 0 to 1 along the track. The left end stores the smallest time, 100,
  // and not 0; the right end stores 10000. The transition time has its own lower end, 50.
  Drag(view->slide_time_slider(), 0.f);
  EXPECT_EQ(IntSetting("slide_time"), 100);
  EXPECT_EQ(view->slide_time_label()->text(), u"100");
  Drag(view->slide_time_slider(), 1.f);
  EXPECT_EQ(IntSetting("slide_time"), 10000);
  Drag(view->transition_time_slider(), 0.f);
  EXPECT_EQ(IntSetting("transition_speed"), 50);
}

// The starting values go through obs_source_update, which merges them into the source's settings;
// the local data object is released once it has been applied.
TEST_F(AlbumPropertyViewTest, AnUnknownTransitionSelectsCutAndCancelRestoresTheLiveValues) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "transition", "spin");
  obs_data_set_int(settings, "slide_time", 2000);
  obs_data_set_int(settings, "transition_speed", 700);
  obs_source_update(item_->GetSource(), settings);
  obs_data_release(settings);
  AlbumPropertyView* view = OpenView();
  EXPECT_EQ(view->transition_box()->selected_index(), 0);
  // Taken after opening, so the comparison below sees only what the four controls change and not
  // what opening itself did.
  const std::string opened = SourceState(item_);
  view->transition_box()->SetSelectedIndex(3);
  Drag(view->slide_time_slider(), 0.5f);
  Click(view->loop_box());
  Click(view->random_box());
  EXPECT_NE(SourceState(item_), opened);
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  // Everything as it opened; the unknown transition comes back as "cut".
  EXPECT_EQ(SourceState(item_), R"({"slide_time":2000,"transition":"cut","transition_speed":700})");
}

}  // namespace
