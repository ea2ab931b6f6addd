// The media editor and its volume row on a real media source: the address
// and looping wait for OK ("://" makes a network input), a local file that
// does not open is refused at the field, the volume row acts at once, and
// Cancel returns only the volume and the mute state.
#include "orvelle/orvelle/ui/kessamo/sources_properties/media_property_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"

namespace {

using obs_proxy::SceneItemType;

class MediaPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(file_thread_.Start());
    char pattern[] = "/tmp/media_property_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    item_ = AddItem(SceneItemType::MediaSource, "clip");
    ASSERT_TRUE(RunUntil([this] { return Controller() != nullptr; })) << "no volume controller";
  }

  void TearDown() override {
    SourcePropertyEngineTest::TearDown();
    file_thread_.Stop();
    if (!folder_.empty())
      std::filesystem::remove_all(folder_);
  }

  // A file in the test's folder holding |bytes|.
  std::string MakeFile(const std::string& name, const std::string& bytes = "clip") {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path) << bytes;
    return path.string();
  }

  obs_proxy::VolumeController* Controller() {
    return collection()->GetVolumeController(item_, obs_proxy::AudioSourceKind::SceneItem);
  }
  std::string Setting(const char* key) {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    std::string value = obs_data_get_string(settings, key);
    obs_data_release(settings);
    return value;
  }
  bool BoolSetting(const char* key) {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    const bool value = obs_data_get_bool(settings, key);
    obs_data_release(settings);
    return value;
  }

  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
  std::filesystem::path folder_;
  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(MediaPropertyViewTest, AddressAndLoopingAreWrittenOnOk) {
  struct Case {
    std::string typed;
    bool local;
    const char* key;
  };
  const Case cases[] = {
      {"rtmp://127.0.0.1/live/a", false, "input"},
      {MakeFile("clip.mp4"), true, "local_file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(Open(item_), nullptr);
    MediaPropertyView* view = content<MediaPropertyView>();
    Type(view->address_edit(), c.typed);
    view->loop_box()->SetChecked(true);
    EXPECT_NE(Setting(c.key), c.typed) << "nothing before OK";
    PressOk();
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
    EXPECT_EQ(Setting(c.key), c.typed);
    EXPECT_EQ(BoolSetting("is_local_file"), c.local);
    EXPECT_TRUE(BoolSetting("looping"));
  }
  ASSERT_NE(Open(item_), nullptr);
  EXPECT_EQ(content<MediaPropertyView>()->address_edit()->GetText(), base::UTF8ToUTF16(cases[1].typed));
  // The stored file is kept as it is, also once it went away.
  std::filesystem::remove(cases[1].typed);
  PressOk();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
}

// A local file the engine could not open is not stored: the line under the
// address says so and the window stays, on a new item and on an old one;
// a file that opens then goes through OK.
TEST_F(MediaPropertyViewTest, AFileThatDoesNotOpenIsRefusedAtTheField) {
  const std::string unreadable = MakeFile("locked.mp4");
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  const bool as_root = geteuid() == 0;
  std::vector<std::string> refused = {(folder_ / "missing.mp4").string(), folder_.string(), ""};
  if (!as_root)  // root opens any file
    refused.push_back(unreadable);
  for (int mode : {0, 1}) {
    for (const std::string& typed : refused) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ": '" + typed + "'");
      ASSERT_NE(Open(item_, mode), nullptr);
      MediaPropertyView* view = content<MediaPropertyView>();
      EXPECT_FALSE(view->IsFileNoticeShown());
      Type(view->address_edit(), typed);
      PressOk();
      RunUntil([&] { return !WindowOpen() || view->IsFileNoticeShown(); });
      RunFor(200);
      if (!typed.empty())
        EXPECT_NE(Setting("local_file"), typed) << "stored";
      ASSERT_TRUE(WindowOpen()) << "the window closed on a file that does not open";
      EXPECT_TRUE(view->IsFileNoticeShown()) << "no word at the field";
      PressCancel();
      ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
    }
  }
  ASSERT_NE(Open(item_, 0), nullptr);
  MediaPropertyView* view = content<MediaPropertyView>();
  Type(view->address_edit(), (folder_ / "late.mp4").string());
  PressOk();
  ASSERT_TRUE(RunUntil([view] { return view->IsFileNoticeShown(); }));
  const std::string late = MakeFile("late.mp4");
  PressOk();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_EQ(Setting("local_file"), late);
}

// With the file thread gone, as while the program shuts down, the check
// cannot be asked for: the window says the file does not open and stays.
TEST_F(MediaPropertyViewTest, AFileThatCannotBeCheckedIsRefusedAtTheField) {
  const std::string clip = MakeFile("clip.mp4");
  file_thread_.Stop();
  ASSERT_NE(Open(item_), nullptr);
  MediaPropertyView* view = content<MediaPropertyView>();
  Type(view->address_edit(), clip);
  PressOk();
  RunFor(200);
  EXPECT_TRUE(WindowOpen());
  EXPECT_TRUE(view->IsFileNoticeShown());
  EXPECT_NE(Setting("local_file"), clip);
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
}

TEST_F(MediaPropertyViewTest, TheVolumeRowActsAtOnceAndCancelRestoresVolumeAndMuteOnly) {
  Controller()->SetDeflection(0.8f);
  Controller()->SetMuted(true);
  ASSERT_NE(Open(item_), nullptr);
  MediaPropertyView* view = content<MediaPropertyView>();
  SourceVolumeControlView* row = view->volume_row();
  EXPECT_EQ(row->percent_label()->text(), u"80");
  // Code moving the slider leaves the mute alone; a drag unmutes.
  row->SetSliderValue(0.6f);
  EXPECT_TRUE(Controller()->IsMuted());
  Drag(row->slider(), 0.3f);
  EXPECT_FALSE(Controller()->IsMuted());
  const int percent = static_cast<int>(std::lround(Controller()->GetDeflection() * 100));
  EXPECT_NEAR(percent, 30, 3);
  EXPECT_EQ(row->percent_label()->text(), base::UTF8ToUTF16(std::to_string(percent)));
  Click(row->mute_button());
  EXPECT_TRUE(Controller()->IsMuted());
  Click(row->mute_button());
  Type(view->address_edit(), "/tmp/other.mp4");
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_NEAR(Controller()->GetDeflection(), 0.8f, 0.01f);
  EXPECT_TRUE(Controller()->IsMuted());
  EXPECT_NE(Setting("local_file"), "/tmp/other.mp4");
}

TEST_F(MediaPropertyViewTest, ARowWithoutAControllerShowsFullVolumeAndChangesNothing) {
  SourceVolumeControlView row(SourceVolumeControlView::kMedia, false);
  views::View parent;
  parent.AddChildView(&row);
  EXPECT_EQ(row.percent_label()->text(), u"100");
  EXPECT_FLOAT_EQ(row.slider()->value(), 1.f);
  Drag(row.slider(), 0.2f);
  Click(row.mute_button());
  row.SetSceneItem(item_);
  EXPECT_FLOAT_EQ(Controller()->GetDeflection(), 1.f);
  EXPECT_FALSE(Controller()->IsMuted());
  parent.RemoveChildView(&row);
}

TEST_F(MediaPropertyViewTest, AReceiverRowThatFollowsActivationForcesMuteAndSilence) {
  SourceVolumeControlView follows(item_, SourceVolumeControlView::kReceiver, true);
  SourceVolumeControlView ignores(item_, SourceVolumeControlView::kMedia, false);
  views::View parent;
  parent.AddChildView(&ignores);
  ignores.OnAudioSourceActivated(Controller());
  EXPECT_FALSE(Controller()->IsMuted());
  parent.AddChildView(&follows);
  follows.OnAudioSourceActivated(Controller());
  EXPECT_TRUE(Controller()->IsMuted());
  EXPECT_FLOAT_EQ(Controller()->GetDeflection(), 0.f);
  EXPECT_EQ(follows.percent_label()->text(), u"0");
  parent.RemoveChildView(&follows);
  parent.RemoveChildView(&ignores);
}

}  // namespace
