// Settings of web-page items.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class BrowserSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  std::string GetUrl() const { return GetStringValue("url", std::string()); }
  void SetUrl(const std::string& url) { SetStringValue("url", url); }
  std::string GetCss() const { return GetStringValue("css", std::string()); }
  void SetCss(const std::string& css) { SetStringValue("css", css); }
  int GetWidth() const { return GetIntValue("width", 800); }
  int GetHeight() const { return GetIntValue("height", 600); }
  // Reloads the page, bypassing the cache.
  void RefreshNoCache();
  // Lets the page's browser shut down when the item goes away.
  void EnableShutdown() { SetBoolValue("shutdown", true); }
};
