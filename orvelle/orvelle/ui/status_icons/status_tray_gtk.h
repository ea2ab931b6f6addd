// The tray on Linux desktops: icons are StatusNotifierItems where the
// session bus has a watcher, else GtkStatusIcons, which any XEmbed tray
// host shows (and takes again after the host restarts); balloons go to the
// desktop's notification service when the session has one.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/status_icons/status_tray.h"

class DesktopNotifier;

class StatusTrayGtk : public StatusTray {
 public:
  StatusTrayGtk();
  ~StatusTrayGtk() override;

 protected:
  // StatusTray:
  std::unique_ptr<StatusIcon> CreatePlatformStatusIcon(StatusIconType type, const gfx::ImageSkia& image,
                                                       const base::string16& tool_tip) override;

 private:
  std::unique_ptr<DesktopNotifier> notifier_;
};
