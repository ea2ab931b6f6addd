// Settings of phone receiver items: the port the phone streams to.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class ReceiverSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  int64_t GetRtmpPort() const { return GetInt64Value("rtmp_port", 0); }
};
