/*
 * Lists the windows that game and window capture can offer, taking the source's "window" list and
 * dropping entries whose name starts with the shell prefix.
 */
#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"

#include <algorithm>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"

namespace {

// Must stay in lower case: only the window's name is folded before the comparison, and only its
// letters A to Z.
const char16_t kShellWindowPrefix[] = u"[windowsinternal.composableshell.experiences";

bool IsShellWindow(const StringListItem& window) {
  std::u16string prefix(kShellWindowPrefix);
  // Keeps the indexing below within the name.
  if (window.name.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = window.name[i];
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

}  // namespace

void RemoveShellWindows(std::vector<StringListItem>* windows) {
  windows->erase(std::remove_if(windows->begin(), windows->end(), IsShellWindow), windows->end());
}

std::vector<StringListItem> GameSceneItemHelper::GetWindows() const {
  std::vector<StringListItem> windows = GetStringList("window");
  // Only the first entry is tested; an unnamed one further down stays.
  if (!windows.empty() && windows.front().name.empty())
    windows.erase(windows.begin());
  RemoveShellWindows(&windows);
  return windows;
}

void GameSceneItemHelper::SetGameWindow(const std::string& window) {
  // Switched off along with choosing a window, so that full-screen capture does not remain
  // selected.
  SetBoolValue("capture_any_fullscreen", false);
  SetWindow(window);
}

bool MonitorSceneItemHelper::HasCompatibilityOption() const {
  return HasProperty("compatibility");
}

std::vector<StringListItem> WindowSceneItemHelper::GetWindows() const {
  std::vector<StringListItem> windows = GetStringList("window");
  RemoveShellWindows(&windows);
  return windows;
}
