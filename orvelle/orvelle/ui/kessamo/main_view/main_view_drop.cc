/*
 * Reads drag data for the preview and builds the add-source request from it. Both public functions
 * use the same two readers, one for a single file and one for text, and both look at files before
 * text. CanDropOnPreview only answers yes or no and keeps nothing, so MakeDropRequest reads the
 * data afresh.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_drop.h"

#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"
#include "ui/base/dragdrop/os_exchange_data.h"

namespace main_view {

namespace {

// The one existing, non-directory file of a known kind the data carries.
bool GetDroppedFile(const ui::OSExchangeData& data, base::FilePath* path, SourceItemId* kind) {
  std::vector<ui::FileInfo> files;
  if (!data.GetFilenames(&files) || files.size() != 1)
    return false;
  const base::FilePath& file = files.front().path;
  // PathExists is also true of a directory, so a folder named like a picture has to be ruled out
  // separately.
  if (!base::PathExists(file) || base::DirectoryExists(file))
    return false;
  if (!orvelle::GetSourceItemIdForFile(file, kind))
    return false;
  *path = file;
  return true;
}

bool GetDroppedText(const ui::OSExchangeData& data, base::string16* text) {
  return data.GetString(text) && !text->empty();
}

}  // namespace

DropRequest::DropRequest(SourceItemId kind, SourceCreationData creation_data) : data(std::move(creation_data)) {
  data.skip_property_dialog = true;
  params.item_id = kind;
  // Points into this same object, so the request must stay at its address and live as long as
  // params is used.
  params.data = &data;
}

bool CanDropOnPreview(const ui::OSExchangeData& data) {
  base::FilePath path;
  SourceItemId kind;
  if (data.HasFile())
    return GetDroppedFile(data, &path, &kind);
  base::string16 text;
  return GetDroppedText(data, &text);
}

std::unique_ptr<DropRequest> MakeDropRequest(const ui::OSExchangeData& data) {
  base::FilePath path;
  SourceItemId kind;
  if (GetDroppedFile(data, &path, &kind))
    return std::make_unique<DropRequest>(kind, SourceCreationData(SourceCreationData::FilePath{base::UTF8ToUTF16(path.value())}));
  base::string16 text;
  if (GetDroppedText(data, &text))
    return std::make_unique<DropRequest>(SourceItemId::Text, SourceCreationData(SourceCreationData::Text{text}));
  return nullptr;
}

}  // namespace main_view
