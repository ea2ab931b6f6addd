/*
 * Exercises the settings wrappers on real libobs data objects, then the lookup between filter ids
 * and filter types. The wrapper tests cover the order of user values and defaults, and who owns a
 * nested object or array after it is handed over. The filter test needs no engine object at all.
 */
#include "obs/obs_proxy/public/proxy/source_property_values.h"

#include <gtest/gtest.h>
#include <obs-data.h>

#include "obs/obs_proxy/core_proxy/scene_collection/obs_filter_wrapper_impl.h"

namespace obs_proxy {
namespace {

TEST(SourcePropertyValuesTest, UserValuesOverDefaults) {
  SourcePropertyValues values;
  // The default goes in through the raw pointer, since SetInt would create a user value and hide
  // the case under test.
  obs_data_set_default_int(values.data(), "size", 32);
  int64_t size = 0;
  EXPECT_TRUE(values.GetInt("size", size));
  EXPECT_EQ(size, 32);
  values.SetInt("size", 48);
  EXPECT_TRUE(values.GetInt("size", size));
  EXPECT_EQ(size, 48);
  values.UnsetUserValue("size");
  EXPECT_TRUE(values.GetInt("size", size));
  EXPECT_EQ(size, 32);

  // Values set beforehand show that a failed read leaves its output untouched.
  std::string text = "kept";
  EXPECT_FALSE(values.GetString("missing", text));
  EXPECT_EQ(text, "kept");
  bool flag = true;
  EXPECT_FALSE(values.GetBool("missing", flag));
  EXPECT_TRUE(flag);
}

TEST(SourcePropertyValuesTest, NestedObjectsAndArraysAreConsumed) {
  SourcePropertyValues settings;
  SourcePropertyValues font;
  font.SetString("face", "Noto Sans");
  settings.SetObject("font", std::move(font));
  EXPECT_EQ(font.data(), nullptr);  // emptied; destroying it releases nothing twice

  SourcePropertyValueList files;
  for (const char *path : {"a.png", "b.png"}) {
    // Append empties the wrapper it is given, so each pass needs a fresh one.
    SourcePropertyValues entry;
    entry.SetString("value", path);
    files.Append(std::move(entry));
  }
  settings.SetArray("files", std::move(files));

  // Both source wrappers are empty by now, so these reads work only if |settings| holds references
  // of its own.
  SourcePropertyValues read_font;
  ASSERT_TRUE(settings.GetObject("font", read_font));
  std::string face;
  EXPECT_TRUE(read_font.GetString("face", face));
  EXPECT_EQ(face, "Noto Sans");

  SourcePropertyValueList read_files;
  ASSERT_TRUE(settings.GetArray("files", read_files));
  ASSERT_EQ(read_files.Count(), 2u);
  SourcePropertyValues second;
  ASSERT_TRUE(read_files.GetAt(1, second));
  std::string path;
  EXPECT_TRUE(second.GetString("value", path));
  EXPECT_EQ(path, "b.png");
  EXPECT_FALSE(read_files.GetAt(2, second));
}

TEST(FilterTableTest, IdsAndTypes) {
  EXPECT_EQ(FilterTypeFromId("gain_filter"), FilterType::GainFilter);
  EXPECT_EQ(FilterTypeFromId("meshmodel_filter"), FilterType::MeshModelFilter);
  EXPECT_EQ(FilterTypeFromId("audio_denoiser"), FilterType::Unknown);
  // Ids match by exact case.
  EXPECT_EQ(FilterTypeFromId("Gain_Filter"), FilterType::Unknown);
  EXPECT_STREQ(FilterIdFromType(FilterType::NoiseSuppressFilter), "noise_suppress_filter");
  EXPECT_STREQ(FilterIdFromType(FilterType::MaskFilter), "mask_filter");
}

}  // namespace
}  // namespace obs_proxy
