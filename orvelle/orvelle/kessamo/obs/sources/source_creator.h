// Turns a user's choice of a source kind into a new scene item in the
// current scene: named so that no scene of the collection has that name
// yet, and hidden until the caller confirms it. Keeps no state beyond the
// source table. UI thread only.
#pragma once

#include <string>

#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"

class SourceCreator {
 public:
  SourceCreator() = delete;

  // The new item, owned by the scene, or null when the scene cannot make it.
  static obs_proxy::SceneItem* CreateSceneItem(const SourceCreateParams& params);
  // As above, in |collection|.
  static obs_proxy::SceneItem* CreateSceneItem(obs_proxy::SceneCollection* collection,
                                               const SourceCreateParams& params);
  static const SourceItem& GetSourceItem(SourceItemId id);
  // "<display name> <n>" with the smallest n that no scene uses.
  static std::string MakeUniqueItemName(const std::string& display_name, obs_proxy::SceneCollection* collection);
  static void ApplySourceData(obs_proxy::SceneItem* scene_item, const SourceCreationData* data);
  static void ApplySourceFile(obs_proxy::SceneItem* scene_item, const SourceCreationData* data);
  static void ApplySourceText(obs_proxy::SceneItem* scene_item, const SourceCreationData* data);
};
