// Which kind of source a dropped or chosen file becomes, by extension.
#pragma once

#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"

namespace orvelle {

// Lower-case extensions without the dot.
const std::vector<std::string>& GetVideoFileExtensions();
const std::vector<std::string>& GetImageFileExtensions();
const std::vector<std::string>& GetTextFileExtensions();

// Media, Image or Text for a file whose extension (any case) is in the
// matching list, checked in that order; false when none matches.
bool GetSourceItemIdForFile(const base::FilePath& path, SourceItemId* kind);

}  // namespace orvelle
