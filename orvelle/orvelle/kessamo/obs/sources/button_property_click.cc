/*
 * Finds a property by name among the item's properties and clicks it, doing nothing when the list
 * or name is missing or no button can be made from it.
 */
#include "orvelle/orvelle/kessamo/obs/sources/button_property_click.h"

#include <memory>

#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"

void ClickButtonProperty(obs_proxy::SceneItem* item, const std::string& name) {
  obs_proxy::SourceProperties* properties = item->GetProperties(false);
  if (!properties)
    return;
  auto it = properties->find(name);
  if (it == properties->end())
    return;
  if (std::unique_ptr<obs_proxy::ButtonProperty> button = obs_proxy::MakeButtonProperty(*it))
    button->Click(item);
}
