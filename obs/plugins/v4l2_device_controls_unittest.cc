/*
 * Runs the copying and listing of controls on hand-built properties, so no camera is needed.
 * V4l2Properties plays the part of the device's source, and the first test follows its controls
 * through CopyV4l2Controls. The second feeds AddDeviceControls directly and ends with the inputs
 * for which there is nothing to copy. ApplyV4l2Controls, which opens a real device, is not
 * exercised.
 */
#include "obs/plugins/v4l2_device_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvelle_sources {
namespace {

// Drops the one reference the test holds, also when an ASSERT leaves the test early.
struct DataDeleter {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

// Destroys a property set along with the groups added to it, so a set handed over to a group must
// not get an owner of its own.
struct PropertiesDeleter {
  void operator()(obs_properties_t *props) const { obs_properties_destroy(props); }
};
using Properties = std::unique_ptr<obs_properties_t, PropertiesDeleter>;

// A device's controls as Video4Linux lists them: a group "controls" with
// its defaults in the source's settings, beside its other properties.
Properties V4l2Properties(obs_data_t *settings) {
  obs_properties_t *props = obs_properties_create();
  // Lies outside the group and must not turn up among the copies.
  obs_properties_add_list(props, "device_id", "Device", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  obs_properties_t *controls = obs_properties_create();
  // The uneven range and the step of 2 make a copy with made-up limits stand out.
  obs_properties_add_int_slider(controls, "Brightness", "Brightness", -64, 64, 2);
  obs_data_set_default_int(settings, "Brightness", 4);
  obs_properties_add_bool(controls, "White Balance, Automatic", "White Balance, Automatic");
  obs_data_set_default_bool(settings, "White Balance, Automatic", true);
  obs_property_t *temperature =
      obs_properties_add_int_slider(controls, "White Balance Temperature", "White Balance Temperature", 2800, 6500, 10);
  // The one disabled control, which shows that the enabled state is carried over.
  obs_property_set_enabled(temperature, false);
  obs_data_set_default_int(settings, "White Balance Temperature", 4600);
  obs_property_t *frequency = obs_properties_add_list(controls, "Power Line Frequency", "Power Line Frequency",
                                                      OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_property_list_add_int(frequency, "Disabled", 0);
  obs_property_list_add_int(frequency, "50 Hz", 1);
  obs_property_list_add_int(frequency, "60 Hz", 2);
  obs_data_set_default_int(settings, "Power Line Frequency", 2);
  // A menu of strings, the kind CopyControl turns down.
  obs_properties_add_list(controls, "Preset", "Preset", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  // Hands |controls| to |props|, which is why it is held by a plain pointer above.
  obs_properties_add_group(props, "controls", "CameraCtrls", OBS_GROUP_NORMAL, controls);
  return Properties(props);
}

// Compares each copy with what V4l2Properties set up: type, enabled state and default, then the
// slider's range and the menu's items.
TEST(V4l2DeviceControlsTest, EveryKindIsCopiedAsTheDeviceListsItWithItsDefault) {
  Data child_settings(obs_data_create());
  Properties child = V4l2Properties(child_settings.get());
  Data defaults(obs_data_create());
  Properties controls(CopyV4l2Controls(child.get(), child_settings.get(), defaults.get()));
  // Stops the test here, as the loops below would read from a null set.
  ASSERT_NE(controls, nullptr);

  // Defaults are expected as integers throughout, so the switch that is true by default shows up
  // as 1.
  const struct {
    const char *name;
    obs_property_type type;
    bool enabled;
    long long default_value;
  } cases[] = {
      {"Brightness", OBS_PROPERTY_INT, true, 4},
      {"White Balance, Automatic", OBS_PROPERTY_BOOL, true, 1},
      {"White Balance Temperature", OBS_PROPERTY_INT, false, 4600},
      {"Power Line Frequency", OBS_PROPERTY_LIST, true, 2},
  };
  // Five controls are in the group; the string menu drops out, which leaves four.
  int count = 0;
  for (obs_property_t *p = obs_properties_first(controls.get()); p; obs_property_next(&p))
    ++count;
  EXPECT_EQ(count, 4) << "a menu of texts is no device control";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    obs_property_t *copy = obs_properties_get(controls.get(), c.name);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(obs_property_get_type(copy), c.type);
    EXPECT_EQ(obs_property_enabled(copy), c.enabled);
    EXPECT_EQ(obs_data_get_int(defaults.get(), c.name), c.default_value);
  }
  obs_property_t *brightness = obs_properties_get(controls.get(), "Brightness");
  EXPECT_EQ(obs_property_int_min(brightness), -64);
  EXPECT_EQ(obs_property_int_max(brightness), 64);
  EXPECT_EQ(obs_property_int_step(brightness), 2);
  EXPECT_EQ(obs_property_int_type(brightness), OBS_NUMBER_SLIDER);
  // Items keep their order and values: index 1 is "50 Hz", and index 2 carries the value 2.
  obs_property_t *frequency = obs_properties_get(controls.get(), "Power Line Frequency");
  ASSERT_EQ(obs_property_list_item_count(frequency), 3u);
  EXPECT_STREQ(obs_property_list_item_name(frequency, 1), "50 Hz");
  EXPECT_EQ(obs_property_list_item_int(frequency, 2), 2);
}

// Group and hidden list must appear together or not at all, so both are checked against the same
// flag.
TEST(V4l2DeviceControlsTest, TheGroupAndItsDefaultsAreAddedOnlyWithControls) {
  struct Case {
    const char *what;
    bool with_controls;
    bool group;
  } cases[] = {{"a device with controls", true, true}, {"a device without", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Data defaults(obs_data_create());
    // Set in both cases, so a leftover default without its control must not bring the list into
    // being.
    obs_data_set_int(defaults.get(), "Brightness", 4);
    Properties props(obs_properties_create());
    // Left without a smart pointer because AddDeviceControls takes it in both cases: it joins
    // |props| or is destroyed for being empty.
    obs_properties_t *controls = obs_properties_create();
    if (c.with_controls)
      obs_properties_add_int_slider(controls, "Brightness", "Brightness", -64, 64, 1);
    AddDeviceControls(props.get(), controls, defaults.get());
    obs_property_t *group = obs_properties_get(props.get(), kDeviceControlsKey);
    EXPECT_EQ(group != nullptr, c.group);
    if (group) {
      EXPECT_EQ(obs_property_get_type(group), OBS_PROPERTY_GROUP);
    }
    obs_property_t *list = obs_properties_get(props.get(), kDeviceControlDefaultsKey);
    EXPECT_EQ(list != nullptr, c.group);
    if (list) {
      // The list carries data for readers of the properties and is not meant to be shown.
      EXPECT_FALSE(obs_property_visible(list));
      ASSERT_EQ(obs_property_list_item_count(list), 1u);
      EXPECT_STREQ(obs_property_list_item_name(list, 0), "Brightness");
      // The 4 comes from |defaults|, paired with the name of the slider.
      EXPECT_EQ(obs_property_list_item_int(list, 0), 4);
    }
  }
  // No group in the child at all: nothing to copy.
  Data child_settings(obs_data_create());
  // An empty set and a null pointer both have to give null, not an empty copy.
  Properties bare(obs_properties_create());
  Data defaults(obs_data_create());
  EXPECT_EQ(CopyV4l2Controls(bare.get(), child_settings.get(), defaults.get()), nullptr);
  EXPECT_EQ(CopyV4l2Controls(nullptr, child_settings.get(), defaults.get()), nullptr);
}

}  // namespace
}  // namespace orvelle_sources
