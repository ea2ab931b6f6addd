// Shows one of the three scenes' panes.
#pragma once

class SceneSelector {
 public:
  virtual void SelectScene(int index) = 0;

 protected:
  virtual ~SceneSelector() = default;
};
