// What a drop onto the preview becomes: one media, image or text file
// becomes a source of its kind showing that file, a dropped text a text
// source; anything else (several files, a folder, an unknown kind) is
// refused.
#pragma once

#include <memory>

#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"

namespace ui {
class OSExchangeData;
}

namespace main_view {

// The add-source request of a drop; |data| is what params.data points at.
struct DropRequest {
  explicit DropRequest(SourceItemId kind, SourceCreationData creation_data);
  DropRequest(const DropRequest&) = delete;
  DropRequest& operator=(const DropRequest&) = delete;

  SourceCreationData data;
  SourceCreateParams params;
};

bool CanDropOnPreview(const ui::OSExchangeData& data);

// Null when the drop is refused.
std::unique_ptr<DropRequest> MakeDropRequest(const ui::OSExchangeData& data);

}  // namespace main_view
