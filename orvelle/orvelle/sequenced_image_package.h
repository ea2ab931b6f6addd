// A package of image sequences ("orvelle_animation.pak"), read whole into
// memory and indexed once; frames are handed out as pointers into it. The
// reader checks every table, count and frame against the file's length and
// refuses a package that does not hold together: it then has no entries.
// Build it on any thread (the animation service uses FILE); once built it
// is read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "orvelle/orvelle/sequenced_image_table.h"

namespace orvelle {

class SequencedImagePackage {
 public:
  using Entry = SequencedImageEntry;

  explicit SequencedImagePackage(const base::FilePath& package_path);
  SequencedImagePackage(const SequencedImagePackage&) = delete;
  SequencedImagePackage& operator=(const SequencedImagePackage&) = delete;

  // Whether the file was read and its tables hold together.
  bool is_valid() const { return valid_; }
  size_t entry_count() const { return entries_.size(); }

  // The first entry with |id| in file order, or null.
  const Entry* FindEntry(uint32_t id) const;

 private:
  std::string packaged_data_;
  std::vector<Entry> entries_;
  bool valid_ = false;
};

}  // namespace orvelle
