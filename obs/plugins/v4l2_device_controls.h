// The controls a camera device offers (brightness, contrast, white
// balance, ...) under our camera's settings. They are listed in the
// property group "device_controls", each as the device describes it: a
// slider, a switch or a menu. Their values are kept as integers (a
// switch as 0 or 1) in the settings object "device_controls"; the values
// the device starts with are the entries of the hidden list property
// "device_control_defaults" (name, value), so listing the properties
// never writes the settings the engine's threads read.
#ifndef OBS_PLUGINS_V4L2_DEVICE_CONTROLS_H_
#define OBS_PLUGINS_V4L2_DEVICE_CONTROLS_H_

#include <obs-module.h>

namespace orvelle_sources {

extern const char kDeviceControlsKey[];
extern const char kDeviceControlDefaultsKey[];

// The controls of Video4Linux's group "controls" in |child_props|, copied
// with their ranges, items and enabled state, or null when it has none;
// each one's default (from |child_settings|) goes into |defaults|.
obs_properties_t *CopyV4l2Controls(obs_properties_t *child_props, obs_data_t *child_settings, obs_data_t *defaults);

// Adds |controls| (taken; may be null) to |props| as the group
// "device_controls" unless it is empty, with the defaults list of their
// values in |defaults| (0 for those it lacks).
void AddDeviceControls(obs_properties_t *props, obs_properties_t *controls, obs_data_t *defaults);

// Sets every control |settings| hold a value for on the Video4Linux device
// they name. Ids outside /dev are no device and are left alone.
void ApplyV4l2Controls(obs_data_t *settings);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_V4L2_DEVICE_CONTROLS_H_
