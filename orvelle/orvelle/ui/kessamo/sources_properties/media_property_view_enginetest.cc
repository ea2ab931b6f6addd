// The media editor and its volume row on a real media source: the address
// and looping wait for OK ("://" makes a network input), the volume row
// acts at once, and Cancel returns only the volume and the mute state.
#include "orvelle/orvelle/ui/kessamo/sources_properties/media_property_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <cmath>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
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
    item_ = AddItem(SceneItemType::MediaSource, "clip");
    ASSERT_TRUE(RunUntil([this] { return Controller() != nullptr; })) << "no volume controller";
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

  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(MediaPropertyViewTest, AddressAndLoopingAreWrittenOnOk) {
  struct Case {
    const char* typed;
    bool local;
    const char* key;
  };
  const Case cases[] = {
      {"rtmp://127.0.0.1/live/a", false, "input"},
      {"/tmp/clip.mp4", true, "local_file"},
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
  EXPECT_EQ(content<MediaPropertyView>()->address_edit()->GetText(), u"/tmp/clip.mp4");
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
