// The engine source id and the type name of each scene item kind, and the
// settings a new source of a kind starts with.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_TYPE_TABLES_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_TYPE_TABLES_H_

#include <obs.h>

#include <map>
#include <optional>
#include <string>

#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

extern const char *const kSourceIdTable[15];
extern const std::map<SceneItemType, std::string> kSourceTypeNames;

const char *GetSourceIdByType(SceneItemType kind);
// None for an id outside the table (a source nothing here knows).
std::optional<SceneItemType> GetTypeBySourceId(const char *id);
// The kind of an engine source, by its id, else its unversioned id, each
// also without a "_v<n>" version suffix.
std::optional<SceneItemType> GetTypeOfSource(obs_source_t *source);

// A new settings object (caller releases), or null for kinds without defaults.
obs_data_t *MakeDefaultSourceSettings(SceneItemType kind);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_TYPE_TABLES_H_
