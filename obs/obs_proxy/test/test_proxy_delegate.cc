/*
 * Feeds the engine layer from a table of strings and a scratch folder, so tests need no real
 * settings. The constructor seeds the table, Set overwrites entries as text, and the getters parse
 * that text on each read. The delegate owns the proxies it is handed and removes its folder when
 * it dies.
 */
#include "obs/obs_proxy/test/test_proxy_delegate.h"

#include <cstdlib>
#include <filesystem>

#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace test {

TablePreferences::TablePreferences() {
  Set("core.audio.sample_rate", 48000);
  Set("core.audio.channel_setup", "stereo");
  Set("core.audio.bit_rate", 128);
  Set("core.audio.speaker", "default");
  Set("core.audio.micaux", "default");
  Set("core.video.renderer", "opengl");
  Set("core.video.color_format", "nv12");
  Set("core.video.color_space", "709");
  Set("core.video.color_range", "partial");
  Set("core.video.scale_type", "bicubic");
  Set("core.video.fps_type", 0);
  Set("core.video.fps_common", "30");
  Set("core.video.fps_int", 30);
  Set("core.video.fps_num", 30);
  Set("core.video.fps_den", 1);
  Set("core.video.output_cx", 640);
  Set("core.video.output_cy", 360);
  Set("core.last_scene_collection_name", "untitled.json");
}

// An absent key reads as 0, and so does text that does not begin with a number.
int TablePreferences::GetInteger(const std::string &key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : std::atoi(it->second.c_str());
}

// Just the exact texts "true" and "1" are true, so an entry stored as the integer 2 reads as
// false.
bool TablePreferences::GetBoolean(const std::string &key) const {
  auto it = values_.find(key);
  return it != values_.end() && (it->second == "true" || it->second == "1");
}

double TablePreferences::GetDouble(const std::string &key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
}

std::string TablePreferences::GetString(const std::string &key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

TestProxyDelegate::TestProxyDelegate() : profile_dir_(MakeTestDirectory("obs-profile")) {}

TestProxyDelegate::~TestProxyDelegate() {
  // Members outlive the destructor body, so the proxies are destroyed by hand while the profile
  // folder still exists.
  core_proxy_.reset();
  ui_proxy_.reset();
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(profile_dir_, ignored);
}

}  // namespace test
}  // namespace obs_proxy
