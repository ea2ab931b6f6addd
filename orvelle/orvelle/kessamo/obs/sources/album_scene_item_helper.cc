/*
 * Reads and writes slide-show settings in the item's property values. Pictures are stored as an
 * array of objects, each with a UTF-8 path under "value", and the transition as a text that
 * callers see as an index.
 */
#include "orvelle/orvelle/kessamo/obs/sources/album_scene_item_helper.h"

#include "base/strings/utf_string_conversions.h"

namespace {

// The position is the index callers use, so the order must stay, and the loop bound and range
// check below must match the length.
const char* const kTransitions[] = {"cut", "swipe", "slide", "fade"};

}  // namespace

std::vector<base::string16> AlbumSceneItemHelper::GetFiles() const {
  std::vector<base::string16> paths;
  obs_proxy::SourcePropertyValueList files(nullptr);
  if (!item()->GetPropertyValues().GetArray("files", files))
    return paths;
  for (size_t i = 0; i < files.Count(); ++i) {
    obs_proxy::SourcePropertyValues file(nullptr);
    if (files.GetAt(i, file))
      paths.push_back(GetWStringOrDefault(file, "value"));
  }
  return paths;
}

void AlbumSceneItemHelper::SetFiles(const std::vector<base::string16>& paths) {
  obs_proxy::SourcePropertyValueList files;
  for (const base::string16& path : paths) {
    obs_proxy::SourcePropertyValues file;
    file.SetString("value", base::UTF16ToUTF8(path));
    files.Append(std::move(file));
  }
  item()->GetPropertyValues().SetArray("files", std::move(files));
}

int AlbumSceneItemHelper::GetTransition() const {
  std::string transition = GetStringValue("transition", std::string());
  for (int i = 0; i < 4; ++i) {
    if (transition == kTransitions[i])
      return i;
  }
  // An absent or unknown text reads as 0, "cut".
  return 0;
}

void AlbumSceneItemHelper::SetTransition(int transition) {
  // An index out of range, such as 4 or -1, stores "cut" instead of reading past the table.
  SetStringValue("transition", kTransitions[transition >= 1 && transition <= 3 ? transition : 0]);
}
