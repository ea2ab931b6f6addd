// The toolbar's volume strips on the real engine: binding to the device
// once the collection is attached, writing the user's moves, following
// changes made elsewhere (also from other threads and after a new
// collection), and a co-streaming session's hold on the desktop sound.
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_ctrl.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/colive/colive_desktop_audio_mute.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_slider.h"
#include "orvelle/orvelle/ui/toolbar/volume/volume_controls_engine_test.h"
#include "resources/orvelle_resource_ids.h"

namespace {

// Slider bounds in which the thumb's centre runs over exactly 200 pixels.
constexpr int kThumbWidth = 12;
constexpr int kSliderWidth = 200 + kThumbWidth;

class ToolBarVolumeCtrlTest : public VolumeControlsEngineTest {
 protected:
  void SetUp() override {
    VolumeControlsEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    mic_.SelectDevice(u"Mic/Aux");
    desktop_.SelectDevice(u"Desktop Audio");
    ASSERT_TRUE(mic_.HasDevice());
    ASSERT_TRUE(desktop_.HasDevice());
  }

  void TearDown() override {
    parent_.RemoveAllChildViews(true);
    VolumeControlsEngineTest::TearDown();
  }

  ToolBarVolumeCtrl* AddControl(VolumeCtrlType type) {
    auto* control = new ToolBarVolumeCtrl(type);
    parent_.AddChildView(control);
    control->slider()->SetBounds(0, 0, kSliderWidth, 16);
    return control;
  }

  // A user's click that puts the thumb's centre at |position|.
  static void ClickAt(ToolBarVolumeSlider* slider, float position) {
    const int x = kThumbWidth / 2 + static_cast<int>(std::lround(position * 200));
    const gfx::Point point(x, 8);
    slider->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, point, point, ui::EF_LEFT_MOUSE_BUTTON));
    slider->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, point, point, ui::EF_LEFT_MOUSE_BUTTON));
  }

  static std::string Text(ToolBarVolumeCtrl* control) {
    return base::UTF16ToUTF8(control->slider()->value_label()->text());
  }

  NotificationService notification_service_;
  views::View parent_;
  AudioDevicesHelper mic_;
  AudioDevicesHelper desktop_;
};

TEST_F(ToolBarVolumeCtrlTest, BindsToItsDeviceAndWritesTheUsersMoves) {
  mic_.SetDeflection(0.6f);
  mic_.SetVolumeDb(0.f);
  ToolBarVolumeCtrl* control = AddControl(VolumeCtrlType::Microphone);
  EXPECT_TRUE(control->enabled());
  EXPECT_FLOAT_EQ(control->slider()->value(), 0.3f);
  EXPECT_EQ(Text(control), "60%");

  mic_.SetMuted(true);
  ClickAt(control->slider(), 0.25f);
  EXPECT_FALSE(mic_.IsMuted());
  EXPECT_NEAR(mic_.GetDeflection(), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(mic_.GetVolumeDb(), 0.f);
  EXPECT_EQ(Text(control), "50%");

  // Past the 100 % mark in one move: it stops there.
  ClickAt(control->slider(), 0.8f);
  EXPECT_FLOAT_EQ(control->slider()->value(), 0.5f);
  EXPECT_EQ(Text(control), "100%");
  EXPECT_NEAR(mic_.GetDeflection(), 1.f, 1e-4);

  ClickAt(control->slider(), 0.8f);
  EXPECT_NEAR(mic_.GetVolumeDb(), 6.f, 1e-4);
  EXPECT_EQ(Text(control), "+6.0dB");
  // The engine's echo of the control's own change leaves the slider alone.
  RunFor(100);
  EXPECT_FLOAT_EQ(control->slider()->value(), 0.8f);
  mic_.SetVolumeDb(0.f);
}

TEST_F(ToolBarVolumeCtrlTest, FollowsChangesMadeElsewhere) {
  mic_.SetMuted(false);
  ToolBarVolumeCtrl* control = AddControl(VolumeCtrlType::Microphone);
  mic_.SetDeflection(0.3f);
  EXPECT_TRUE(RunUntil([&] { return std::fabs(control->slider()->value() - 0.15f) < 1e-3; }));

  mic_.SetMuted(true);
  EXPECT_TRUE(control->slider()->muted_look());
  EXPECT_EQ(control->mute_button()->tooltip_text(), GetLocalizedString(IDS_VOLUME_MIC_UNMUTE));

  // A mute from another thread (a hotkey) reaches the control on this one.
  obs_source_t* source = obs_get_source_by_name("Mic/Aux");
  ASSERT_NE(source, nullptr);
  std::thread([source] { obs_source_set_muted(source, false); }).join();
  obs_source_release(source);
  EXPECT_TRUE(RunUntil([&] { return !control->slider()->muted_look(); }));
  EXPECT_EQ(control->mute_button()->tooltip_text(), GetLocalizedString(IDS_VOLUME_MIC_MUTE));
}

// A co-streaming session as the program runs it: the session mute tells
// the strips of its start and end. The strip is held meanwhile, and the
// streamer's own state comes back.
TEST_F(ToolBarVolumeCtrlTest, ACoStreamingSessionGivesTheDesktopSoundBack) {
  ToolBarVolumeCtrl* desktop = AddControl(VolumeCtrlType::DesktopAudio);
  ToolBarVolumeCtrl* mic = AddControl(VolumeCtrlType::Microphone);
  for (bool muted_before : {false, true, false}) {
    desktop_.SetMuted(muted_before);
    orvelle::ColiveDesktopAudioMute session;
    session.Begin();
    EXPECT_FALSE(desktop->enabled());
    EXPECT_TRUE(desktop_.IsMuted());
    EXPECT_TRUE(mic->enabled());
    EXPECT_EQ(session.was_unmuted(), !muted_before);
    session.End();
    EXPECT_TRUE(desktop->enabled());
    EXPECT_EQ(desktop_.IsMuted(), muted_before) << muted_before;
  }
  desktop_.SetMuted(false);
}

// Volume 0.216 is 60 % on the cubic fader.
constexpr float kSixtyPercentVolume = 0.216f;

// Sets the volume and mute state of a source of the engine's current
// collection directly, as a collection file or another program part would.
void SetSourceState(const char* name, float volume, bool muted) {
  obs_source_t* source = obs_get_source_by_name(name);
  ASSERT_NE(source, nullptr) << name;
  obs_source_set_volume(source, volume);
  obs_source_set_muted(source, muted);
  obs_source_release(source);
}

TEST_F(ToolBarVolumeCtrlTest, ShowsTheDevicesStateWhenItsControllerComesUpLate) {
  // A first start: the collection is attached before the engine has made
  // its audio controllers, and the strips are placed in between.
  core()->CreateDefaultSceneCollection();
  SetSourceState("Mic/Aux", kSixtyPercentVolume, true);
  SetSourceState("Desktop Audio", 1.f, false);
  proxy_->OnSceneCollectionLoaded();
  ToolBarVolumeCtrl* mic = AddControl(VolumeCtrlType::Microphone);
  ToolBarVolumeCtrl* desktop = AddControl(VolumeCtrlType::DesktopAudio);
  ASSERT_TRUE(RunUntil([&] { return mic->enabled() && desktop->enabled(); }));
  EXPECT_NEAR(mic->slider()->value(), 0.3f, 1e-3);
  EXPECT_EQ(Text(mic), "60%");
  EXPECT_TRUE(mic->slider()->muted_look());
  EXPECT_FLOAT_EQ(desktop->slider()->value(), 0.5f);
  EXPECT_EQ(Text(desktop), "100%");
  EXPECT_FALSE(desktop->slider()->muted_look());

  // Bound: it follows the device from here on.
  mic_.SetDeflection(0.4f);
  EXPECT_TRUE(RunUntil([&] { return std::fabs(mic->slider()->value() - 0.2f) < 1e-3; }));
}

TEST_F(ToolBarVolumeCtrlTest, ANewCollectionBringsItsOwnDevice) {
  ToolBarVolumeCtrl* control = AddControl(VolumeCtrlType::Microphone);
  EXPECT_FALSE(control->slider()->muted_look());
  core()->CreateDefaultSceneCollection();
  SetSourceState("Mic/Aux", kSixtyPercentVolume, true);
  AttachCollection();
  ASSERT_TRUE(mic_.HasDevice());
  // The new collection's state shows without any further change.
  EXPECT_TRUE(RunUntil([&] { return std::fabs(control->slider()->value() - 0.3f) < 1e-3; }));
  EXPECT_EQ(Text(control), "60%");
  EXPECT_TRUE(control->slider()->muted_look());
  mic_.SetMuted(false);
  mic_.SetDeflection(0.4f);
  EXPECT_TRUE(RunUntil([&] { return std::fabs(control->slider()->value() - 0.2f) < 1e-3; }));

  // Levels of the new microphone reach the meter.
  obs_proxy::test::TonePlayer tone("micsink", 0.25, 0.25, 1000);
  ASSERT_TRUE(tone.running());
  EXPECT_TRUE(RunUntil([&] { return MeterFraction(control->slider()->levels()) > 0.3f; },
                       8000));
}

}  // namespace
