#include "orvelle/orvelle/sequenced_image_package.h"

#include "base/file_util.h"
#include "base/logging.h"

namespace orvelle {

SequencedImagePackage::SequencedImagePackage(const base::FilePath& package_path) {
  base::FilePath path = package_path;
  if (path.ReferencesParent())
    path = base::MakeAbsoluteFilePath(path);
  // The package ships with the program, but a missing or broken one only
  // costs the animations: the caller sees an empty package and goes on.
  if (!base::ReadFileToString(path, &packaged_data_)) {
    LOG(ERROR) << "ReadFileToString(package_path, packaged_data_) failed: "
               << package_path.AsUTF8Unsafe();
    packaged_data_.clear();
    return;
  }
  SequencedImageTableResult result = ParseSequencedImageTable(
      reinterpret_cast<const uint8_t*>(packaged_data_.data()), packaged_data_.size(), &entries_);
  if (result != SequencedImageTableResult::kOk) {
    LOG(ERROR) << "Refused image package " << package_path.AsUTF8Unsafe() << ": "
               << SequencedImageTableResultText(result);
    packaged_data_.clear();
    return;
  }
  valid_ = true;
}

const SequencedImagePackage::Entry* SequencedImagePackage::FindEntry(uint32_t id) const {
  for (const Entry& entry : entries_) {
    if (entry.id() == id)
      return &entry;
  }
  return nullptr;
}

}  // namespace orvelle
