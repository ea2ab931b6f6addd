/*
 * Sorts a file into media, image or text by comparing the end of its path with fixed extension
 * lists. GetSourceItemIdForFile tries the lists in turn and takes the first match. The file itself
 * is not opened, so its contents and existence play no part.
 */
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"

#include <strings.h>

namespace orvelle {
namespace {

bool HasExtension(const std::string& path, const std::vector<std::string>& extensions) {
  for (const std::string& extension : extensions) {
    std::string dotted = "." + extension;
    // The length check comes first, so the pointer cannot start before the path's first character.
    // The dot is part of the comparison: "a.mp4" matches "mp4", but "amp4" does not.
    if (path.size() >= dotted.size() &&
        strcasecmp(path.c_str() + path.size() - dotted.size(), dotted.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& GetVideoFileExtensions() {
  // Built on the first call and kept, so the returned reference stays valid. Audio extensions such
  // as mp3 are in this list too and therefore count as media.
  static const std::vector<std::string> extensions = {
      "avi", "mp4", "flv", "rmvb", "rm", "mpg", "mpeg", "mkv",
      "webm", "3gp", "wmv", "asf", "mp3", "ogg", "aac", "wma"};
  return extensions;
}

const std::vector<std::string>& GetImageFileExtensions() {
  static const std::vector<std::string> extensions = {"jpg", "jpeg", "gif", "png", "bmp"};
  return extensions;
}

const std::vector<std::string>& GetTextFileExtensions() {
  static const std::vector<std::string> extensions = {"txt", "log"};
  return extensions;
}

bool GetSourceItemIdForFile(const base::FilePath& path, SourceItemId* kind) {
  const std::string& value = path.value();
  // The pairs hold references to the static lists, so nothing is copied per call.
  const std::pair<const std::vector<std::string>&, SourceItemId> lists[] = {
      {GetVideoFileExtensions(), SourceItemId::Media},
      {GetImageFileExtensions(), SourceItemId::Image},
      {GetTextFileExtensions(), SourceItemId::Text},
  };
  for (const auto& [extensions, id] : lists) {
    if (HasExtension(value, extensions)) {
      *kind = id;
      return true;
    }
  }
  // |kind| is left as it was when nothing matches.
  return false;
}

}  // namespace orvelle
