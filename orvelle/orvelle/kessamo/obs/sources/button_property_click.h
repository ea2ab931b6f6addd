// Presses a button property of an item's source by name; nothing when the
// source has no such property.
#pragma once

#include <string>

namespace obs_proxy {
class SceneItem;
}

void ClickButtonProperty(obs_proxy::SceneItem* item, const std::string& name);
