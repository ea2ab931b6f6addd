/*
 * Translates between scene item kinds and engine source ids, and builds the starting settings of a
 * new source. The id table is indexed by the enum's value, so one array serves both directions:
 * indexing for kind to id, a linear search for id to kind. A live source is classified by trying
 * its id and then its unversioned id, each first whole and then with a numeric version suffix cut
 * off.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/source_type_tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/logging.h"

namespace obs_proxy {

// The order must follow SceneItemType: Text is 3, and entry 3 is "text_gdiplus". Unknown is 15,
// one past the end, so it has no id. A new kind needs its entry at the same position and a larger
// size here and in the header; a missing entry would be a null pointer, which strcmp cannot take.
const char *const kSourceIdTable[15] = {
    "image_source",    "slideshow",      "ffmpeg_source",        "text_gdiplus",          "scene",
    "colive_source",   "monitor_capture", "window_capture",      "game_capture",          "dshow_input",
    "wasapi_input_capture", "wasapi_output_capture", "color_source", "receiver_source", "browser_source",
};

const std::map<SceneItemType, std::string> kSourceTypeNames = {
    {SceneItemType::Image, "Image"},
    {SceneItemType::Slider, "Slider"},
    {SceneItemType::MediaSource, "MediaSource"},
    {SceneItemType::Text, "Text"},
    {SceneItemType::Scene, "Scene"},
    {SceneItemType::ColiveSource, "ColiveSource"},
    {SceneItemType::DisplayCapture, "DisplayCapture"},
    {SceneItemType::WindowCapture, "WindowCapture"},
    {SceneItemType::GameCapture, "GameCapture"},
    {SceneItemType::VideoCaptureDevice, "VideoCaptureDevice"},
    {SceneItemType::AudioInputCapture, "AudioInputCapture"},
    {SceneItemType::AudioOutputCapture, "AudioOutputCapture"},
    {SceneItemType::ColorSource, "ColorSource"},
    {SceneItemType::ReceiverSource, "ReceiverSource"},
    {SceneItemType::BrowserSource, "BrowserSource"},
    {SceneItemType::Unknown, ""},
};

const char *GetSourceIdByType(SceneItemType kind) {
  // A negative value becomes a huge size_t, so the single upper bound check covers both ends.
  const size_t i = static_cast<size_t>(kind);
  DCHECK(i < std::size(kSourceIdTable));
  return i < std::size(kSourceIdTable) ? kSourceIdTable[i] : "";
}

std::optional<SceneItemType> GetTypeBySourceId(const char *id) {
  DCHECK(id != nullptr && *id != '\0');
  if (!id || !*id)
    return std::nullopt;
  auto it = std::find_if(std::begin(kSourceIdTable), std::end(kSourceIdTable),
                         [id](const char *entry) { return std::strcmp(entry, id) == 0; });
  if (it == std::end(kSourceIdTable))
    return std::nullopt;
  // The position is the kind: "scene" is found at index 4, which is SceneItemType::Scene.
  return static_cast<SceneItemType>(std::distance(std::begin(kSourceIdTable), it));
}

namespace {

// "text_gdiplus_v2" → "text_gdiplus"; ids without a version stay as they are.
std::string WithoutVersion(const std::string &id) {
  // For "text_gdiplus_v2" the mark is 12 and the only character after "_v" is a digit, so the
  // first 12 characters are returned. An id such as "my_view" fails on the "i" and comes back
  // whole, as does one ending in a bare "_v".
  const size_t mark = id.rfind("_v");
  if (mark == std::string::npos || mark + 2 == id.size())
    return id;
  for (size_t i = mark + 2; i < id.size(); ++i)
    if (id[i] < '0' || id[i] > '9')
      return id;
  return id.substr(0, mark);
}

std::optional<SceneItemType> Lookup(const char *id) {
  // Tested here because GetTypeBySourceId treats a null or empty id as a caller's mistake and
  // trips its DCHECK.
  if (!id || !*id)
    return std::nullopt;
  if (auto kind = GetTypeBySourceId(id))
    return kind;
  const std::string base = WithoutVersion(id);
  // An id that had no version to cut was already searched for above, so it is not searched again.
  return base != id ? GetTypeBySourceId(base.c_str()) : std::nullopt;
}

}  // namespace

std::optional<SceneItemType> GetTypeOfSource(obs_source_t *source) {
  if (auto kind = Lookup(obs_source_get_id(source)))
    return kind;
  return Lookup(obs_source_get_unversioned_id(source));
}

obs_data_t *MakeDefaultSourceSettings(SceneItemType kind) {
  obs_data_t *settings = nullptr;
  switch (kind) {
    case SceneItemType::Slider:
      settings = obs_data_create();
      // Stored as user values, so they take precedence over the defaults the source type sets for
      // itself.
      obs_data_set_string(settings, "transition", "cut");
      obs_data_set_int(settings, "slide_time", 5000);
      obs_data_set_int(settings, "transition_speed", 1000);
      break;
    case SceneItemType::MediaSource:
      settings = obs_data_create();
      obs_data_set_bool(settings, "looping", true);
      obs_data_set_bool(settings, "restart_on_activate", false);
      break;
    case SceneItemType::Text: {
      settings = obs_data_create();
      obs_data_set_string(settings, "text", "我今天没吃药，感觉自己萌萌哒。");
      obs_data_t *font = obs_data_create();
      obs_data_set_string(font, "face", "微软雅黑");
      obs_data_set_int(font, "size", 32);
      obs_data_set_obj(settings, "font", font);
      // |settings| took its own reference to |font|; without this release the font object would
      // never be freed.
      obs_data_release(font);
      break;
    }
    // Null, not an empty object, for the other kinds, so callers have to allow for it.
    default:
      break;
  }
  return settings;
}

}  // namespace obs_proxy
