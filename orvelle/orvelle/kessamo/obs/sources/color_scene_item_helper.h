// Settings of colour items: an ARGB colour on a plain rectangle.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class ColorSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  uint32_t GetColor() const { return GetArgbValue("color", 0xFFFFFFFF); }
  int GetWidth() const { return GetIntValue("width", 400); }
  int GetHeight() const { return GetIntValue("height", 400); }
};
