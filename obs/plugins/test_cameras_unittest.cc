/*
 * Checks which controls each test camera offers and which colours its picture gets for given
 * stored settings. The fixture sets the environment variable around each test, because without it
 * no device id is recognised as a test camera. The picture cases run from a table of JSON settings
 * and expected left and right colours.
 */
#include "obs/plugins/test_cameras.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace orvelle_sources {
namespace {

// Gives back the reference held on a counted obs_data object when the pointer goes out of scope.
struct DataDeleter {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

class TestCamerasTest : public testing::Test {
 protected:
  // The last argument replaces a value already present in the environment.
  void SetUp() override { setenv("ORVELLE_TEST_CAMERAS", "1", 1); }
  // Unset again so that the cameras do not stay on offer for later tests in the process.
  void TearDown() override { unsetenv("ORVELLE_TEST_CAMERAS"); }
};

TEST_F(TestCamerasTest, TheFirstCameraOffersASliderASwitchAndAMenuTheSecondNone) {
  Data defaults(obs_data_create());
  obs_properties_t *controls = TestCameraControls("orvelle-test-camera-1", defaults.get());
  ASSERT_NE(controls, nullptr);
  // Controls are looked up by the same names that serve as keys in the stored settings, so a
  // renamed control fails here.
  obs_property_t *brightness = obs_properties_get(controls, "Brightness");
  ASSERT_NE(brightness, nullptr);
  EXPECT_EQ(obs_property_int_max(brightness), 255);
  EXPECT_EQ(obs_property_get_type(obs_properties_get(controls, "Horizontal Flip")), OBS_PROPERTY_BOOL);
  EXPECT_EQ(obs_property_list_item_count(obs_properties_get(controls, "Color Effects")), 3u);
  EXPECT_EQ(obs_data_get_int(defaults.get(), "Brightness"), 128);
  // The properties belong to the caller; the calls below return null and leave nothing to destroy.
  obs_properties_destroy(controls);
  EXPECT_EQ(TestCameraControls("orvelle-test-camera-2", defaults.get()), nullptr);
  EXPECT_EQ(TestCameraControls("/dev/video0", defaults.get()), nullptr);
  // Works in the middle of a test because the variable is read on each lookup and not cached.
  unsetenv("ORVELLE_TEST_CAMERAS");
  EXPECT_EQ(TestCameraControls("orvelle-test-camera-1", defaults.get()), nullptr) << "not offered";
}

TEST_F(TestCamerasTest, ThePictureFollowsTheControlsTheSettingsHold) {
  const struct {
    const char *settings;
    uint32_t left, right;
  } cases[] = {
      {R"({"video_device_id": "orvelle-test-camera-1"})", 0xFF00FF, 0x00FFFF},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {}})", 0xFF00FF, 0x00FFFF},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {"Brightness": 192}})", 0xFF40FF, 0x40FFFF},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {"Brightness": 0}})", 0x7F007F, 0x007F7F},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {"Horizontal Flip": 1}})", 0x00FFFF,
       0xFF00FF},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {"Color Effects": 3}})", 0x00FF00,
       0xFF0000},
      {R"({"video_device_id": "orvelle-test-camera-1", "device_controls": {"Color Effects": 1}})", 0x696969,
       0xB2B2B2},
      {R"({"video_device_id": "orvelle-test-camera-2", "device_controls": {"Brightness": 255}})", 0x800080, 0x008080},
  };
  // Brightness 0 is an offset of -128, so 0xFF becomes 0x7F and 0x00 is clamped at 0. Black and
  // white turns 0x00FFFF into (255 * 587 + 255 * 114) / 1000 = 178, which is 0xB2 in each channel.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.settings);
    Data settings(obs_data_create_from_json(c.settings));
    const TestPicture *picture = TestCameraPicture(settings.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->left_rgb, c.left);
    EXPECT_EQ(picture->right_rgb, c.right);
    EXPECT_EQ(picture->width, 640u);
    // Compares addresses, not colours: a second request for the same look must not create another
    // picture.
    EXPECT_EQ(TestCameraPicture(settings.get()), picture) << "one picture for the same look";
  }
  // An id outside the table gives null even while the cameras are offered.
  Data other(obs_data_create_from_json(R"({"video_device_id": "/dev/video0"})"));
  EXPECT_EQ(TestCameraPicture(other.get()), nullptr);
}

}  // namespace
}  // namespace orvelle_sources
