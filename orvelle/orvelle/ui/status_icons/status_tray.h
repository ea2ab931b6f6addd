// The desktop's tray as the program sees it: it makes the program's icons
// and owns them. Creating the tray never fails; a desktop without a tray
// host simply shows no icon (StatusIcon::IsShownInTray). UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"

class StatusIcon;

class StatusTray {
 public:
  enum StatusIconType {
    NOTIFICATION_TRAY_ICON = 0,
    MEDIA_STREAM_CAPTURE_ICON = 1,
    BACKGROUND_MODE_ICON = 2,
    OTHER_ICON = 3,
  };

  // The tray of this desktop.
  static std::unique_ptr<StatusTray> Create();

  virtual ~StatusTray();
  StatusTray(const StatusTray&) = delete;
  StatusTray& operator=(const StatusTray&) = delete;

  // A new icon, owned by the tray, or null when none can be made.
  StatusIcon* CreateStatusIcon(StatusIconType type, const gfx::ImageSkia& image, const base::string16& tool_tip);

  // The id of a new icon of |type|: the fixed kinds get 2, 3 and 4, every
  // other icon 6 + the next running number, which then grows.
  unsigned NextIconId(StatusIconType type);

 protected:
  StatusTray();
  virtual std::unique_ptr<StatusIcon> CreatePlatformStatusIcon(StatusIconType type, const gfx::ImageSkia& image,
                                                               const base::string16& tool_tip) = 0;

 private:
  std::vector<std::unique_ptr<StatusIcon>> status_icons_;
  unsigned next_icon_number_ = 1;
};
