/*
 * Shortcuts to the theme service's colours and the shared bundle's images and strings, plus a
 * colour for each band of user levels.
 */
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_theme_service.h"
#include "ui/base/resource/resource_bundle.h"

SkColor GetThemeColor(int color_id) {
  return GetProcessKessamoThemeService()->GetColor(color_id);
}

gfx::ImageSkia* GetImageSkiaNamed(int resource_id) {
  return ui::ResourceBundle::GetSharedInstance().GetImageSkiaNamed(resource_id);
}

base::string16 GetLocalizedString(int resource_id) {
  return ui::ResourceBundle::GetSharedInstance().GetLocalizedString(resource_id);
}

SkColor GetUserLevelColor(int level) {
  // Tested from the highest band down with strict bounds: 30 still gets the colour of 21 to 30,
  // and zero or negative levels get the last one.
  if (level > 30)
    return 0xFFFF86B2;
  if (level > 20)
    return 0xFFA068F1;
  if (level > 10)
    return 0xFF5896DE;
  return 0xFF61C05A;
}
