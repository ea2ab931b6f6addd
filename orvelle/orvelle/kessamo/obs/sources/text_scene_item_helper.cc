/*
 * Writes the text settings that take more than one plain store: a paired opacity, one bit of the
 * font flags, and a scroll filter that goes away once both speeds are 0.
 */
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"

void TextSceneItemHelper::SetOpacity(int opacity) {
  SetIntValue("opacity", opacity);
  SetIntValue("outline_opacity", opacity);
}

void TextSceneItemHelper::SetFontFlag(int flag, bool on) {
  int flags = GetObjectIntValue("font", "flags", 0);
  SetObjectIntValue("font", "flags", on ? (flags | flag) : (flags & ~flag));
}

void TextSceneItemHelper::SetScrollSpeed(const std::string& key, const std::string& other_key, int speed) {
  // Setting speed_x to 0 while speed_y is 30 keeps the filter and stores the 0.
  if (speed == 0 && GetFilterIntValue("scroll_filter", other_key, 0).value == 0) {
    RemoveFilter("scroll_filter");
    return;
  }
  EnsureFilter(obs_proxy::FilterType::ScrollFilter, "scroll_filter");
  SetFilterIntValue("scroll_filter", key, speed);
}
