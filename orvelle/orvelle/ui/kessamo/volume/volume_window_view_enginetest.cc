// The volume popup as a real window over the real microphone: OK keeps the
// choices and stores noise suppression and mono mode, Cancel and the close
// box put the microphone's volume, reverb and effects back, monitoring
// follows its button and ends with the window.
#include "orvelle/orvelle/ui/kessamo/volume/volume_window_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/kessamo/volume/test_audio_effect_preferences.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/settings/denoise_slider.h"
#include "orvelle/orvelle/ui/kessamo/volume/orvelle_volume_bar.h"
#include "orvelle/orvelle/ui/kessamo/volume/sound_effect_property_view.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_ctrl.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_slider.h"
#include "orvelle/orvelle/ui/toolbar/volume/volume_controls_engine_test.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::Filter;

class VolumeWindowTest : public VolumeControlsEngineTest {
 protected:
  void SetUp() override {
    VolumeControlsEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    mic_ = collection()->GetAudioDevice("Mic/Aux");
    ASSERT_NE(mic_, nullptr);
    volume_.SelectDevice(u"Mic/Aux");
    ASSERT_TRUE(volume_.HasDevice());
    volume_.SetDeflection(1.f);
    volume_.SetVolumeDb(0.f);
  }

  void TearDown() override {
    if (VolumeWindowView* window = VolumeWindowView::current())
      window->GetWidget()->CloseNow();
    RunFor(50);
    VolumeControlsEngineTest::TearDown();
  }

  // Opens the popup; its preferences stay readable through prefs_.
  VolumeWindowView* Open() {
    auto prefs = std::make_unique<TestAudioEffectPreferences>();
    prefs_ = prefs.get();
    ShowVolumeWindow(nullptr, std::move(prefs));
    VolumeWindowView* window = VolumeWindowView::current();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(RunUntil([window] { return window->GetWidget()->IsVisible(); }));
    window->Layout();
    return window;
  }

  static bool WaitUntilClosed() {
    return RunUntil([] { return VolumeWindowView::current() == nullptr; });
  }

  // A left click in the middle of |view| (or at |x| of its width).
  static void Click(views::View* view, float x = 0.5f) {
    const gfx::Point point(static_cast<int>(view->width() * x), view->height() / 2);
    view->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, point, point, ui::EF_LEFT_MOUSE_BUTTON));
    view->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, point, point, ui::EF_LEFT_MOUSE_BUTTON));
  }

  static void PressKey(views::View* view, ui::KeyboardCode key) {
    view->OnKeyPressed(ui::KeyEvent(ui::ET_KEY_PRESSED, key, 0, false));
  }

  double ReverbValue(const char* key) {
    double value = 0;
    mic_->GetFilter("reverb_filter")->values().GetDouble(key, value);
    return value;
  }

  bool ReverbEnabled() {
    bool enabled = false;
    mic_->GetFilter("reverb_filter")->values().GetBool("enabled", enabled);
    return enabled;
  }

  int MonitoringType() { return obs_source_get_monitoring_type(mic_->GetSource()); }

  obs_proxy::AudioDevice* mic_ = nullptr;
  AudioDevicesHelper volume_;
  TestAudioEffectPreferences* prefs_ = nullptr;
};

TEST_F(VolumeWindowTest, ShowsItsRowsOnTheDisplay) {
  VolumeWindowView* window = Open();
  SoundEffectPropertyView* content = window->content();
  EXPECT_EQ(window->size(), gfx::Size(465, 500));
  // The top rows first: the heading's background is the window's.
  GrabWindow(window->GetWidget(), "volume_popup_top", 0, 0);
  // The rows scroll inside the window; the level bar's strip is the last
  // row with a colour of its own.
  OrvelleVolumeBar* bar = content->volume_bar();
  bar->ScrollRectToVisible(bar->GetLocalBounds());
  window->Layout();
  gfx::Point centre = bar->GetLocalBounds().CenterPoint();
  views::View::ConvertPointToWidget(bar, &centre);
  EXPECT_EQ(GrabWindow(window->GetWidget(), "volume_popup", centre.x(), centre.y()),
            OrvelleVolumeBar::kStripColor);
}

TEST_F(VolumeWindowTest, OkStoresNoiseSuppressionAndMonoMode) {
  VolumeWindowView* window = Open();
  SoundEffectPropertyView* content = window->content();
  ASSERT_NE(content->GetViewByID(SoundEffectPropertyView::kDenoiseSliderId), nullptr);
  // To the third position: -20 dB, heard at once.
  // A click between the stops lands on the nearest one: -10 dB.
  Click(content->denoise_slider(), 0.4f);
  EXPECT_FLOAT_EQ(content->denoise_slider()->value(), 1.f / 3);
  PressKey(content->denoise_slider(), ui::VKEY_RIGHT);
  EXPECT_FLOAT_EQ(content->denoise_slider()->value(), 2.f / 3);
  Filter* denoiser = mic_->GetFilter("audio_denoiser");
  ASSERT_NE(denoiser, nullptr);
  Click(content->mono_button(1));
  EXPECT_TRUE(content->mono_button(1)->checked());
  EXPECT_FALSE(content->mono_button(0)->checked());
  ASSERT_NE(mic_->GetFilter("forcemono_filter"), nullptr);

  Click(window->ok_button());
  // The window goes on the next turn of the loop, its preferences with it.
  EXPECT_EQ(prefs_->GetInteger("core.audio.denoise"), -20);
  EXPECT_EQ(prefs_->GetString("core.audio.mono_channel_setup"), "forcemono_leftonly");
  ASSERT_TRUE(WaitUntilClosed());
  int64_t level = 0;
  mic_->GetFilter("audio_denoiser")->values().GetInt("suppress_level", level);
  EXPECT_EQ(level, -20);
  EXPECT_NE(mic_->GetFilter("forcemono_filter"), nullptr);
}

TEST_F(VolumeWindowTest, CancelPutsBackVolumeReverbAndEffects) {
  VolumeWindowView* window = Open();
  SoundEffectPropertyView* content = window->content();
  const double room_size = ReverbValue("room-size");
  EXPECT_FALSE(content->reverb_switch()->checked());
  EXPECT_FALSE(content->reverb_slider(0)->enabled());

  // The embedded volume strip moves the microphone's fader at once.
  Click(content->volume_control()->slider(), 0.25f);
  EXPECT_LT(volume_.GetDeflection(), 0.9f);

  Click(content->reverb_switch());
  EXPECT_TRUE(content->reverb_switch()->checked());
  EXPECT_TRUE(content->reverb_slider(0)->enabled());
  EXPECT_TRUE(ReverbEnabled());
  PressKey(content->reverb_slider(0), ui::VKEY_HOME);
  // The program's slider steps by 1 % per key.
  for (int i = 0; i < 50; ++i)
    PressKey(content->reverb_slider(0), ui::VKEY_RIGHT);
  EXPECT_EQ(base::UTF16ToUTF8(content->reverb_value_label(0)->text()), "50");
  EXPECT_NEAR(ReverbValue("room-size"), 0.5, 1e-4);

  PressKey(content->denoise_slider(), ui::VKEY_END);
  Click(content->mono_button(2));
  ASSERT_NE(mic_->GetFilter("audio_denoiser"), nullptr);
  ASSERT_NE(mic_->GetFilter("forcemono_filter"), nullptr);

  Click(window->cancel_button());
  EXPECT_EQ(prefs_->writes, 0);
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_FLOAT_EQ(volume_.GetDeflection(), 1.f);
  EXPECT_FLOAT_EQ(volume_.GetVolumeDb(), 0.f);
  EXPECT_FALSE(ReverbEnabled());
  EXPECT_NEAR(ReverbValue("room-size"), room_size, 1e-6);
  // The stored choices (none) are applied again.
  EXPECT_EQ(mic_->GetFilter("audio_denoiser"), nullptr);
  EXPECT_EQ(mic_->GetFilter("forcemono_filter"), nullptr);
}

TEST_F(VolumeWindowTest, MonitoringFollowsItsButtonAndEndsWithTheWindow) {
  VolumeWindowView* window = Open();
  ShowVolumeWindow(nullptr, std::make_unique<TestAudioEffectPreferences>());
  EXPECT_EQ(VolumeWindowView::current(), window);

  SoundEffectPropertyView* content = window->content();
  KessamoLabelButton* monitor = content->monitor_button();
  Click(monitor);
  EXPECT_EQ(MonitoringType(), OBS_MONITORING_TYPE_MONITOR_ONLY);
  EXPECT_TRUE(content->volume_bar()->show_levels());
  Click(monitor);
  EXPECT_EQ(MonitoringType(), OBS_MONITORING_TYPE_NONE);
  EXPECT_FALSE(content->volume_bar()->show_levels());
  Click(monitor);
  EXPECT_EQ(MonitoringType(), OBS_MONITORING_TYPE_MONITOR_ONLY);

  Click(content->reverb_switch());
  // The close box closes without a result: as Cancel.
  window->GetWidget()->Close();
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(MonitoringType(), OBS_MONITORING_TYPE_NONE);
  EXPECT_FALSE(ReverbEnabled());
}

}  // namespace
