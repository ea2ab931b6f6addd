/*
 * Makes the GTK tray behind StatusTray::Create; its icons share one DesktopNotifier for their
 * balloons.
 */
#include "orvelle/orvelle/ui/status_icons/status_tray_gtk.h"

#include <gdk/gdk.h>

#include "base/logging.h"
#include "orvelle/orvelle/ui/status_icons/desktop_notifier.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_gtk.h"

std::unique_ptr<StatusTray> StatusTray::Create() {
  return std::make_unique<StatusTrayGtk>();
}

StatusTrayGtk::StatusTrayGtk() : notifier_(std::make_unique<DesktopNotifier>()) {}

StatusTrayGtk::~StatusTrayGtk() = default;

std::unique_ptr<StatusIcon> StatusTrayGtk::CreatePlatformStatusIcon(StatusIconType type, const gfx::ImageSkia& image,
                                                                    const base::string16& tool_tip) {
  // Without a display nothing is created, and CreateStatusIcon passes the null on. The check
  // precedes NextIconId, so a failure uses up no number.
  if (!gdk_display_get_default()) {
    LOG(WARNING) << "Unable to create status tray icon.";
    return nullptr;
  }
  auto icon = std::make_unique<StatusIconGtk>(NextIconId(type), notifier_.get());
  icon->SetImage(image);
  icon->SetToolTip(tool_tip);
  return icon;
}
