// Machines without a camera (the test machines) can be given two test
// devices with a fixed list of sizes by setting ORVELLE_TEST_CAMERAS; they
// open no device of their own and show a picture of two colours each.
// "Test camera 1" offers controls as a Video4Linux device does (a slider,
// a switch and a menu) that change its picture; "Test camera 2" has none.
#ifndef OBS_PLUGINS_TEST_CAMERAS_H_
#define OBS_PLUGINS_TEST_CAMERAS_H_

#include <obs-module.h>

#include "obs/plugins/wrapped_source.h"

namespace orvelle_sources {

bool TestCamerasOffered();
// Whether |device_id| is a test camera while they are offered.
bool IsTestCamera(const char *device_id);
void AddTestCameras(obs_property_t *devices, obs_property_t *resolutions);
// The controls of the test camera |device_id|, or null when it has none;
// their defaults go into |defaults|.
obs_properties_t *TestCameraControls(const char *device_id, obs_data_t *defaults);
// The picture |settings| ask for (device and controls), or null when they
// name no test camera. It lives as long as the module.
const TestPicture *TestCameraPicture(obs_data_t *settings);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_TEST_CAMERAS_H_
