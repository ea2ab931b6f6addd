/*
 * Feeds small JSON settings through each translation and checks the keys that arrive in a child
 * object, and checks the resolution parser with a table of good and bad texts. No engine is
 * started; obs_data objects are enough. Within a test the child is mostly replaced between
 * translations, so that a value from an earlier one cannot satisfy a later check.
 */
#include "obs/plugins/settings_translation.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvelle_sources {
namespace {

// obs_data objects are reference counted, so the smart pointer gives back its reference instead of
// deleting the object.
struct DataDeleter {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

// Used as a temporary in the calls below: it lives until the end of the full expression, so the
// pointer from get() stays valid for the whole translation.
Data FromJson(const char *json) {
  return Data(obs_data_create_from_json(json));
}

// The bad texts each reach a different check: no "x", an empty side, a zero, a letter inside a
// number, and 70000, which is above the 16-bit limit of 65535.
TEST(SettingsTranslationTest, ParseResolution) {
  struct Case {
    const char *text;
    bool valid;
    int width, height;
  } cases[] = {
      {"1280x720", true, 1280, 720}, {"640x480", true, 640, 480}, {"", false, 0, 0},
      {"1280", false, 0, 0},         {"x720", false, 0, 0},       {"1280x", false, 0, 0},
      {"0x720", false, 0, 0},        {"12a0x720", false, 0, 0},   {"70000x10", false, 0, 0},
  };
  for (const Case &c : cases) {
    auto parsed = ParseResolution(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    // The sizes are compared only when a size was both expected and parsed; a mismatch between the
    // two has already failed above, and reading an empty optional would be undefined.
    if (parsed && c.valid) {
      EXPECT_EQ(parsed->width, c.width) << c.text;
      EXPECT_EQ(parsed->height, c.height) << c.text;
    }
  }
  EXPECT_EQ(PackV4l2Resolution({1280, 720}), (1280 << 16) | 720);
}

TEST(SettingsTranslationTest, CaptureKeysMapToLinuxSources) {
  Data child(obs_data_create());

  TranslateMonitorCapture(FromJson(R"({"monitor": 1, "capture_cursor": true})").get(), child.get());
  EXPECT_EQ(obs_data_get_int(child.get(), "screen"), 1);
  EXPECT_TRUE(obs_data_get_bool(child.get(), "show_cursor"));

  // A fresh child, since "show_cursor" is still true from the monitor capture and the next check
  // expects false.
  child.reset(obs_data_create());
  TranslateWindowCapture(FromJson(R"({"window": "Editor:Edit:edit.bin", "cursor": false})").get(), child.get());
  EXPECT_STREQ(obs_data_get_string(child.get(), "window"), "Editor:Edit:edit.bin");
  EXPECT_FALSE(obs_data_get_bool(child.get(), "show_cursor"));

  // The game capture keeps its choice under another key.
  child.reset(obs_data_create());
  // The two cursor keys hold opposite values, so reading "cursor" by mistake would give false and
  // fail the check.
  TranslateGameCapture(FromJson(R"({"window": "Arena::arena.bin", "cursor": false, "capture_cursor": true})").get(),
                       child.get());
  EXPECT_STREQ(obs_data_get_string(child.get(), "window"), "Arena::arena.bin");
  EXPECT_TRUE(obs_data_get_bool(child.get(), "show_cursor"));

  // The portal's screen casts take each kind's cursor key.
  for (const char *json :
       {R"({"monitor": 1, "capture_cursor": true})", R"({"window": "Editor:Edit:edit.bin", "cursor": true})"}) {
    child.reset(obs_data_create());
    TranslatePortalCapture(FromJson(json).get(), child.get());
    EXPECT_TRUE(obs_data_get_bool(child.get(), "ShowCursor")) << json;
  }
  // The true cases alone would also pass if the translation ignored its input, so one false choice
  // is checked too.
  child.reset(obs_data_create());
  TranslatePortalCapture(FromJson(R"({"monitor": 1, "capture_cursor": false})").get(), child.get());
  EXPECT_FALSE(obs_data_get_bool(child.get(), "ShowCursor"));
}

TEST(SettingsTranslationTest, CameraResolutionOnlyWhenCustom) {
  Data child(obs_data_create());
  TranslateVideoCaptureDevice(
      FromJson(R"({"video_device_id": "/dev/video0", "res_type": 1, "resolution": "640x480"})").get(), child.get());
  EXPECT_STREQ(obs_data_get_string(child.get(), "device_id"), "/dev/video0");
  EXPECT_EQ(obs_data_get_int(child.get(), "resolution"), (640 << 16) | 480);

  // The device's preferred size applies unless the user picked one.
  child.reset(obs_data_create());
  TranslateVideoCaptureDevice(FromJson(R"({"res_type": 0, "resolution": "640x480"})").get(), child.get());
  // Asks whether the key was written, because obs_data_get_int would return 0 for a missing key as
  // well as for a stored 0.
  EXPECT_FALSE(obs_data_has_user_value(child.get(), "resolution"));

  child.reset(obs_data_create());
  // The custom size is chosen here but "big" has no "x", so parsing fails and the key must stay
  // unset.
  TranslateVideoCaptureDevice(FromJson(R"({"res_type": 1, "resolution": "big"})").get(), child.get());
  EXPECT_FALSE(obs_data_has_user_value(child.get(), "resolution"));
}

TEST(SettingsTranslationTest, AudioDeviceFallsBackToDefault) {
  Data child(obs_data_create());
  TranslateAudioCapture(FromJson(R"({"device_id": "alsa_input.usb"})").get(), child.get());
  EXPECT_STREQ(obs_data_get_string(child.get(), "device_id"), "alsa_input.usb");
  // The child is kept on purpose: "default" has to replace the device written just before.
  TranslateAudioCapture(FromJson("{}").get(), child.get());
  EXPECT_STREQ(obs_data_get_string(child.get(), "device_id"), "default");
}

}  // namespace
}  // namespace orvelle_sources
