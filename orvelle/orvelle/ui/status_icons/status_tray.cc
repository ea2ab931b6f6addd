/*
 * Creates icons through CreatePlatformStatusIcon, which the platform's subclass supplies, and
 * keeps them until the tray itself is destroyed.
 */
#include "orvelle/orvelle/ui/status_icons/status_tray.h"

#include "orvelle/orvelle/ui/status_icons/status_icon.h"

namespace {

constexpr unsigned kFixedIconIds[] = {2, 3, 4};
constexpr unsigned kOtherIconIdBase = 6;

}  // namespace

StatusTray::StatusTray() = default;

StatusTray::~StatusTray() = default;

StatusIcon* StatusTray::CreateStatusIcon(StatusIconType type, const gfx::ImageSkia& image,
                                         const base::string16& tool_tip) {
  std::unique_ptr<StatusIcon> icon = CreatePlatformStatusIcon(type, image, tool_tip);
  if (!icon)
    return nullptr;
  status_icons_.push_back(std::move(icon));
  return status_icons_.back().get();
}

unsigned StatusTray::NextIconId(StatusIconType type) {
  // |type| indexes kFixedIconIds, so the first three enum values have to stay 0 to 2. Other icons
  // start at 6 + 1 = 7.
  if (type != OTHER_ICON)
    return kFixedIconIds[type];
  return kOtherIconIdBase + next_icon_number_++;
}
