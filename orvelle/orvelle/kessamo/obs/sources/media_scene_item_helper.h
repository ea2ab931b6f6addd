// Settings of media-file items: a local file, or a network input when the
// path holds a scheme ("://").
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class MediaSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  base::string16 GetFilePath() const;
  void SetFilePath(const base::string16& path);
  bool GetLooping() const { return GetBoolValue("looping", false); }
  void SetLooping(bool on) { SetBoolValue("looping", on); }
};
