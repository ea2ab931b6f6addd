// Settings of slide-show items: the list of pictures and how they change.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class AlbumSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  std::vector<base::string16> GetFiles() const;
  // Replaces the whole list.
  void SetFiles(const std::vector<base::string16>& paths);
  bool GetLoop() const { return GetBoolValue("loop", false); }
  void SetLoop(bool on) { SetBoolValue("loop", on); }
  bool GetRandomize() const { return GetBoolValue("randomize", false); }
  void SetRandomize(bool on) { SetBoolValue("randomize", on); }
  int GetSlideTime() const { return GetIntValue("slide_time", 0); }
  void SetSlideTime(int time_ms) { SetIntValue("slide_time", time_ms); }
  // 0 cut, 1 swipe, 2 slide, 3 fade.
  int GetTransition() const;
  void SetTransition(int transition);
  int GetTransitionSpeed() const { return GetIntValue("transition_speed", 0); }
  void SetTransitionSpeed(int speed_ms) { SetIntValue("transition_speed", speed_ms); }
};
