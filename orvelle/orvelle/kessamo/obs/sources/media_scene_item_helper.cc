/*
 * Keeps a media path under one of two settings keys, with the is_local_file flag telling later
 * reads which of the two to use.
 */
#include "orvelle/orvelle/kessamo/obs/sources/media_scene_item_helper.h"

base::string16 MediaSceneItemHelper::GetFilePath() const {
  return GetWStringValue(GetBoolValue("is_local_file", false) ? "local_file" : "input");
}

void MediaSceneItemHelper::SetFilePath(const base::string16& path) {
  bool is_network_input = path.find(u"://") != base::string16::npos;
  SetBoolValue("is_local_file", !is_network_input);
  SetWStringValue(is_network_input ? "input" : "local_file", path);
}
