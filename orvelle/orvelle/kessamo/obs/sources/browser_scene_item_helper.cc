/*
 * Reloads a page by pressing a button property of its source.
 */
#include "orvelle/orvelle/kessamo/obs/sources/browser_scene_item_helper.h"

#include "orvelle/orvelle/kessamo/obs/sources/button_property_click.h"

void BrowserSceneItemHelper::RefreshNoCache() {
  ClickButtonProperty(item(), "refreshnocache");
}
