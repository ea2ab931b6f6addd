// The engine's preferences on the user profile, in the order the settings
// dialog lists them. Defaults suit this platform: one renderer (OpenGL),
// the software H.264 encoder, and recordings into the user's videos folder.
#include "base/files/file_path.h"
#include "base/path_service.h"
#include "base/prefs/pref_registry_simple.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"

namespace {

// Gives each engine preference its type and default, so that a profile with nothing stored still
// reads a value for every key registered here. The defaults are constants except the recording
// folder, which is asked of the path service during registration and becomes the working directory
// when that lookup fails or yields an empty path.
base::FilePath DefaultRecordingFolder() {
  base::FilePath videos;
  if (base::PathService::Get(orvelle::DIR_USER_VIDEOS, &videos) && !videos.empty())
    return videos;
  return base::FilePath(".");
}

}  // namespace

// static
void OBSProxyService::RegisterEnginePrefs(PrefRegistrySimple* registry) {
  // The table in engine_prefs_unittest.cc repeats key, type and value of every entry here except
  // core.output.folder, which has a test of its own; a changed default has to change there too.
  registry->RegisterIntegerPref("core.audio.sample_rate", 44100);
  registry->RegisterStringPref("core.audio.channel_setup", "stereo");
  registry->RegisterIntegerPref("core.audio.bit_rate", 128);
  registry->RegisterIntegerPref("core.audio.denoise", 0);
  registry->RegisterStringPref("core.audio.mono_channel_setup", "forcemono_notouch");
  registry->RegisterStringPref("core.audio.micaux", std::string());
  registry->RegisterStringPref("core.audio.speaker", std::string());

  // The tests also expect 1500 here, and 128 for audio, when a stored bitrate is out of range or
  // not an integer.
  registry->RegisterIntegerPref("core.video.bit_rate", 1500);
  registry->RegisterStringPref("core.video.bit_rate_control", "CBR");
  registry->RegisterIntegerPref("core.video.fps_type", 0);
  // The frame rate is held in three forms that agree by default: "30", 30 and 30/1 = 30. Changing
  // one alone would make them name different rates.
  registry->RegisterStringPref("core.video.fps_common", "30");
  registry->RegisterIntegerPref("core.video.fps_int", 30);
  registry->RegisterIntegerPref("core.video.fps_num", 30);
  registry->RegisterIntegerPref("core.video.fps_den", 1);
  registry->RegisterStringPref("core.video.renderer", "opengl");
  registry->RegisterIntegerPref("core.video.output_cx", 1280);
  registry->RegisterIntegerPref("core.video.output_cy", 720);
  registry->RegisterStringPref("core.video.color_format", "nv12");
  registry->RegisterStringPref("core.video.color_space", "709");
  registry->RegisterStringPref("core.video.color_range", "partial");
  registry->RegisterStringPref("core.video.scale_type", "bicubic");

  // "x264" names the software encoder (obs_x264); audio is always AAC.
  registry->RegisterStringPref("core.output.stream.video_encoder", "x264");
  registry->RegisterIntegerPref("core.output.stream.video_quality_mode", 2);
  registry->RegisterStringPref("core.output.record.video_encoder", "x264");
  registry->RegisterStringPref("core.output.record.video_quality", "stream");
  registry->RegisterBooleanPref("core.output.reconnect", true);
  registry->RegisterIntegerPref("core.output.retry_delay", 3);
  registry->RegisterIntegerPref("core.output.max_retries", 10);
  // Off by default, yet the length below is set, so turning on this switch alone already gives a
  // delay of 20.
  registry->RegisterBooleanPref("core.output.delay", false);
  registry->RegisterIntegerPref("core.output.delay_sec", 20);
  registry->RegisterBooleanPref("core.output.delay_preserve", true);

  registry->RegisterStringPref("core.last_scene_collection_name", "untitled.json");
  // Looked up at the moment of registration, so the path provider must be registered before this
  // runs.
  registry->RegisterFilePathPref("core.output.folder", DefaultRecordingFolder());
  registry->RegisterStringPref("core.output.recording_format", "flv");
  registry->RegisterBooleanPref("core.output.recording_sync", false);

  registry->RegisterBooleanPref("core.basic.center_snapping", false);
  registry->RegisterBooleanPref("core.basic.screen_snapping", true);
  registry->RegisterBooleanPref("core.basic.source_snapping", true);
  registry->RegisterBooleanPref("core.basic.snapping_enabled", true);
  // Registered as a double; an integer 10 would not compare equal to it.
  registry->RegisterDoublePref("core.basic.snap_distance", 10.0);

  registry->RegisterStringPref("source.drag_mode", "zoom");
}
