// The kinds of source a user can add, and what a request to add one
// carries: the add-source command's parameter.
#pragma once

#include <cstdint>
#include <string>

#include "base/strings/string16.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

enum class SourceItemId : int32_t {
  Camera = 0,
  Game,
  Monitor,
  Window,
  Media,
  Text,
  Image,
  Album,
  Color,
  Receiver,
  Browser,
};

// One row of the source table.
struct SourceItem {
  SourceItemId id;
  obs_proxy::SceneItemType type;
  std::string name;  // the kind's display name
};

// What was dropped onto the preview: a file path or a text.
class SourceCreationData {
 public:
  enum Kind : int32_t { kFile = 0, kText = 1 };

  struct FilePath {
    base::string16 path;
  };
  struct Text {
    base::string16 text;
  };

  explicit SourceCreationData(FilePath file) : kind(kFile), content(std::move(file.path)) {}
  explicit SourceCreationData(Text text) : kind(kText), content(std::move(text.text)) {}
  virtual ~SourceCreationData() = default;

  int32_t kind;
  // Set by the drop handler: the item is confirmed without a property dialog.
  bool skip_property_dialog = false;
  base::string16 content;
};

struct SourceCreateParams {
  SourceItemId item_id = SourceItemId::Camera;
  // Not owned; null when the request carries no payload.
  SourceCreationData* data = nullptr;
};
