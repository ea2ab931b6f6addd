/*
 * Mirrors a camera's controls into our own properties and writes chosen values back to the device.
 * CopyV4l2Controls builds the copies and collects their defaults; AddDeviceControls then publishes
 * both and takes over the copies. ApplyV4l2Controls works apart from these, from the settings
 * alone. The link between the two sides is the control's name: it is the property name, the
 * settings key and what is compared with the driver's answer.
 */
#include "obs/plugins/v4l2_device_controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvelle_sources {

const char kDeviceControlsKey[] = "device_controls";
const char kDeviceControlDefaultsKey[] = "device_control_defaults";

namespace {

// Returns null for kinds that cannot be kept as an integer, and leaves |defaults| untouched for
// them.
obs_property_t *CopyControl(obs_properties_t *to, obs_property_t *from, obs_data_t *child_settings,
                            obs_data_t *defaults) {
  const char *name = obs_property_name(from);
  const char *description = obs_property_description(from);
  switch (obs_property_get_type(from)) {
    case OBS_PROPERTY_INT:
      obs_data_set_int(defaults, name, obs_data_get_default_int(child_settings, name));
      return obs_properties_add_int_slider(to, name, description, obs_property_int_min(from),
                                           obs_property_int_max(from), obs_property_int_step(from));
    case OBS_PROPERTY_BOOL:
      // Stored as an integer like the others, so the defaults list can hold it.
      obs_data_set_int(defaults, name, obs_data_get_default_bool(child_settings, name) ? 1 : 0);
      return obs_properties_add_bool(to, name, description);
    case OBS_PROPERTY_LIST: {
      // A menu of strings or floats has no integer to send to the device; leaving before the
      // default is written keeps it out of |defaults|.
      if (obs_property_list_format(from) != OBS_COMBO_FORMAT_INT)
        return nullptr;
      obs_data_set_int(defaults, name, obs_data_get_default_int(child_settings, name));
      obs_property_t *menu = obs_properties_add_list(to, name, description, OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
      const size_t count = obs_property_list_item_count(from);
      for (size_t i = 0; i < count; ++i)
        obs_property_list_add_int(menu, obs_property_list_item_name(from, i), obs_property_list_item_int(from, i));
      return menu;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// The caller owns the result until it passes it to AddDeviceControls. It can be an empty set, when
// the group exists but nothing in it could be copied.
obs_properties_t *CopyV4l2Controls(obs_properties_t *child_props, obs_data_t *child_settings, obs_data_t *defaults) {
  obs_property_t *group = child_props ? obs_properties_get(child_props, "controls") : nullptr;
  if (!group || obs_property_get_type(group) != OBS_PROPERTY_GROUP)
    return nullptr;
  obs_properties_t *controls = obs_properties_create();
  for (obs_property_t *from = obs_properties_first(obs_property_group_content(group)); from;
       obs_property_next(&from)) {
    if (obs_property_t *copy = CopyControl(controls, from, child_settings, defaults))
      obs_property_set_enabled(copy, obs_property_enabled(from));
  }
  return controls;
}

void AddDeviceControls(obs_properties_t *props, obs_properties_t *controls, obs_data_t *defaults) {
  if (!controls)
    return;
  if (!obs_properties_first(controls)) {
    // Ownership came with the call, so an unused set is freed here.
    obs_properties_destroy(controls);
    return;
  }
  obs_property_t *list = obs_properties_add_list(props, kDeviceControlDefaultsKey, "Device control defaults",
                                                 OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_property_set_visible(list, false);
  // Reads the names while |controls| is still ours; adding the group below hands it to |props|.
  for (obs_property_t *control = obs_properties_first(controls); control; obs_property_next(&control)) {
    const char *name = obs_property_name(control);
    obs_property_list_add_int(list, name, obs_data_get_int(defaults, name));
  }
  obs_properties_add_group(props, kDeviceControlsKey, "Device controls", OBS_GROUP_NORMAL, controls);
}

void ApplyV4l2Controls(obs_data_t *settings) {
  const std::string device = obs_data_get_string(settings, "video_device_id");
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test: "/dev/video0" passes.
  if (device.rfind("/dev/", 0) != 0)
    return;
  // Comes with a reference, which the returns below have to release.
  obs_data_t *controls = obs_data_get_obj(settings, kDeviceControlsKey);
  if (!controls)
    return;
  if (!obs_data_first(controls)) {
    obs_data_release(controls);
    return;
  }
  // Close-on-exec keeps child processes from inheriting the device.
  const int fd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    blog(LOG_WARNING, "camera controls: cannot open %s: %s", device.c_str(), strerror(errno));
    obs_data_release(controls);
    return;
  }
  v4l2_queryctrl query{};
  // With the flag and id 0 the driver answers with its first control, and the walk goes on from
  // there until the call fails.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (ioctl(fd, VIDIOC_QUERYCTRL, &query) == 0) {
    // The driver's name may fill its field without an end.
    const std::string name(reinterpret_cast<const char *>(query.name),
                           strnlen(reinterpret_cast<const char *>(query.name), sizeof(query.name)));
    const bool settable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY));
    // Counts values set by the user, not defaults, so controls nobody touched keep the device's
    // own state.
    if (settable && obs_data_has_user_value(controls, name.c_str())) {
      v4l2_control control{};
      control.id = query.id;
      control.value = static_cast<int32_t>(obs_data_get_int(controls, name.c_str()));
      // A refused value is logged and the walk goes on, so one bad control does not hold up the
      // rest.
      if (ioctl(fd, VIDIOC_S_CTRL, &control) != 0)
        blog(LOG_WARNING, "camera controls: %s: cannot set '%s' to %d: %s", device.c_str(), name.c_str(),
             control.value, strerror(errno));
    }
    // The driver has replaced the id with that of the control found. Without the flag the next
    // query would return the same control again, and the loop would not end.
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  close(fd);
  obs_data_release(controls);
}

}  // namespace orvelle_sources
