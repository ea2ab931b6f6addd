/*
 * Describes two made-up cameras in a constant table and works out the picture each one shows.
 * Every lookup by device id goes through FindTestCamera, which finds nothing while the environment
 * variable is unset. For the camera with controls, TestCameraPicture reads the stored values,
 * recolours both halves and hands out a kept copy; the other camera's picture comes straight from
 * the table.
 */
#include "obs/plugins/test_cameras.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "obs/plugins/v4l2_device_controls.h"

namespace orvelle_sources {
namespace {

// Named and valued as Video4Linux names its user controls.
const char kBrightness[] = "Brightness";
const char kHorizontalFlip[] = "Horizontal Flip";
const char kColorEffects[] = "Color Effects";
// The neutral slider position: it is subtracted from the stored value, so 128 leaves the colours
// as they are.
constexpr int kBrightnessDefault = 128;
constexpr int kEffectBlackAndWhite = 1;
constexpr int kEffectNegative = 3;

struct TestCamera {
  const char *name;
  const char *device_id;
  TestPicture picture;
  bool controls;
};

constexpr TestCamera kTestCameras[] = {
    {"Test camera 1", "orvelle-test-camera-1", {640, 360, 0xFF00FF, 0x00FFFF}, true},
    {"Test camera 2", "orvelle-test-camera-2", {640, 360, 0x800080, 0x008080}, false},
};

// Returns a pointer into the constant table, so it stays valid without an owner. The std::string
// makes the comparison one of contents, not of addresses.
const TestCamera *FindTestCamera(const char *device_id) {
  if (!TestCamerasOffered() || !device_id)
    return nullptr;
  const std::string device = device_id;
  for (const TestCamera &camera : kTestCameras) {
    if (device == camera.device_id)
      return &camera;
  }
  return nullptr;
}

// Brightness is added and clamped per channel before the effect is applied, so the order shows:
// 0xFF00FF with +64 becomes 0xFF40FF, and its negative is then 0x00BF00.
uint32_t Adjust(uint32_t rgb, int brightness, int effect) {
  int channels[3];
  for (int i = 0; i < 3; ++i)
    channels[i] = std::clamp(static_cast<int>((rgb >> (16 - 8 * i)) & 0xFF) + brightness, 0, 255);
  if (effect == kEffectBlackAndWhite) {
    // Weighted in thousandths: 0xFF00FF gives (255 * 299 + 255 * 114) / 1000 = 105, so each
    // channel becomes 0x69.
    const int luma = (channels[0] * 299 + channels[1] * 587 + channels[2] * 114) / 1000;
    std::fill(std::begin(channels), std::end(channels), luma);
  } else if (effect == kEffectNegative) {
    for (int &channel : channels)
      channel = 255 - channel;
  }
  return static_cast<uint32_t>(channels[0] << 16 | channels[1] << 8 | channels[2]);
}

// Every picture handed out stays, so the renderer may hold on to it; there
// are at most a few hundred.
const TestPicture *KeepPicture(const TestPicture &picture) {
  // The lock covers calls from several threads. A std::map does not move its entries when others
  // are added, so pointers returned earlier stay valid.
  static std::mutex lock;
  static std::map<std::pair<uint32_t, uint32_t>, TestPicture> pictures;
  std::lock_guard<std::mutex> hold(lock);
  // The key is the two colours alone, which is enough while the pictures kept here share one size.
  // try_emplace leaves an existing entry alone, so the same look yields the same address.
  return &pictures.try_emplace({picture.left_rgb, picture.right_rgb}, picture).first->second;
}

}  // namespace

// An empty value counts as unset. The environment is read on each call, so a change takes effect
// at once.
bool TestCamerasOffered() {
  const char *offered = getenv("ORVELLE_TEST_CAMERAS");
  return offered && *offered;
}

bool IsTestCamera(const char *device_id) {
  return FindTestCamera(device_id) != nullptr;
}

// Does not ask TestCamerasOffered itself; that decision is left to the caller.
void AddTestCameras(obs_property_t *devices, obs_property_t *resolutions) {
  for (const TestCamera &camera : kTestCameras)
    obs_property_list_add_string(devices, camera.name, camera.device_id);
  // The last two entries are not in the form ParseResolution accepts: "720p" has trailing text and
  // "1280*720" has no "x".
  for (const char *size : {"3840x2160", "1920x1080", "1280x720", "1280x720p", "1280*720"})
    obs_property_list_add_string(resolutions, size, size);
}

// The caller owns the returned properties. When null is returned, |defaults| has not been touched.
obs_properties_t *TestCameraControls(const char *device_id, obs_data_t *defaults) {
  const TestCamera *camera = FindTestCamera(device_id);
  if (!camera || !camera->controls)
    return nullptr;
  obs_properties_t *controls = obs_properties_create();
  obs_properties_add_int_slider(controls, kBrightness, kBrightness, 0, 255, 1);
  obs_data_set_int(defaults, kBrightness, kBrightnessDefault);
  obs_properties_add_bool(controls, kHorizontalFlip, kHorizontalFlip);
  obs_data_set_int(defaults, kHorizontalFlip, 0);
  obs_property_t *effects =
      obs_properties_add_list(controls, kColorEffects, kColorEffects, OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_property_list_add_int(effects, "None", 0);
  obs_property_list_add_int(effects, "Black & White", kEffectBlackAndWhite);
  obs_property_list_add_int(effects, "Negative", kEffectNegative);
  obs_data_set_int(defaults, kColorEffects, 0);
  return controls;
}

const TestPicture *TestCameraPicture(obs_data_t *settings) {
  const TestCamera *camera = FindTestCamera(obs_data_get_string(settings, "video_device_id"));
  if (!camera)
    return nullptr;
  // Stored control values are ignored for a camera without controls.
  if (!camera->controls)
    return &camera->picture;
  // The defaults are the camera's own, whether or not its controls were
  // listed yet.
  obs_data_t *controls = obs_data_get_obj(settings, kDeviceControlsKey);
  // Falls back only when nothing was stored, so that a brightness of 0 is kept apart from a
  // missing one, which means 128.
  auto value = [&](const char *name, long long fallback) {
    return controls && obs_data_has_user_value(controls, name) ? obs_data_get_int(controls, name) : fallback;
  };
  // Turns the slider value into an offset: 192 gives +64, 0 gives -128.
  const int brightness = static_cast<int>(value(kBrightness, kBrightnessDefault)) - kBrightnessDefault;
  const bool flip = value(kHorizontalFlip, 0) != 0;
  const int effect = static_cast<int>(value(kColorEffects, 0));
  // obs_data_get_obj returned a reference of its own; it is given up only after the last value()
  // call.
  if (controls)
    obs_data_release(controls);
  TestPicture picture = camera->picture;
  picture.left_rgb = Adjust(camera->picture.left_rgb, brightness, effect);
  picture.right_rgb = Adjust(camera->picture.right_rgb, brightness, effect);
  if (flip)
    std::swap(picture.left_rgb, picture.right_rgb);
  return KeepPicture(picture);
}

}  // namespace orvelle_sources
