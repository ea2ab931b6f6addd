// Told about clicks on a tray icon and on its balloons.
#pragma once

class StatusIconObserver {
 public:
  // A left click on the icon.
  virtual void OnStatusIconClicked() = 0;
  // A click on a balloon the icon displayed.
  virtual void OnBalloonClicked() {}

 protected:
  virtual ~StatusIconObserver() = default;
};
