/*
 * Looks up the requested kind in a table, adds an item of that type to the collection's current
 * scene under a free numbered name, hides it and then applies the payload, if there is one. The
 * payload's kind chooses between file and text, and for a file the item's type decides which
 * helper stores the path. Calls share the table of localized names, which is filled on use and
 * without a lock.
 */
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/media_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"
#include "ui/base/resource/resource_bundle.h"

using obs_proxy::SceneItemType;

namespace {

// Holds plain literals so that the rows can be constexpr; SourceItem owns a std::string and is
// filled from these at run time.
struct SourceItemRow {
  SourceItemId id;
  SceneItemType type;
  int name_resource_id;
  const char* name;  // until the locale packs are read
};

// Each SourceItemId needs a row, since GetSourceItem stops the program when it finds none. Lookup
// goes by id, so the order of rows does not matter to it.
constexpr SourceItemRow kSourceItemRows[] = {
    {SourceItemId::Camera, SceneItemType::VideoCaptureDevice, 32572, "Camera"},
    {SourceItemId::Game, SceneItemType::GameCapture, 32573, "Game"},
    {SourceItemId::Monitor, SceneItemType::DisplayCapture, 32574, "Screen"},
    {SourceItemId::Window, SceneItemType::WindowCapture, 32576, "Window"},
    {SourceItemId::Media, SceneItemType::MediaSource, 32577, "Media"},
    {SourceItemId::Text, SceneItemType::Text, 32578, "Text"},
    {SourceItemId::Image, SceneItemType::Image, 32581, "Image"},
    {SourceItemId::Album, SceneItemType::Slider, 32582, "Album"},
    {SourceItemId::Color, SceneItemType::ColorSource, 32583, "Color"},
    {SourceItemId::Receiver, SceneItemType::ReceiverSource, 32579, "Phone"},
    {SourceItemId::Browser, SceneItemType::BrowserSource, 32584, "Browser"},
};

using SourceItemTable = std::array<SourceItem, std::size(kSourceItemRows)>;

// Falls back to the built-in name both when there is no resource bundle and when the bundle has no
// text for the id.
std::string DisplayName(const SourceItemRow& row) {
  if (!ui::ResourceBundle::HasSharedInstance())
    return row.name;
  const std::string text = base::UTF16ToUTF8(ui::ResourceBundle::GetSharedInstance().GetLocalizedString(row.name_resource_id));
  return text.empty() ? row.name : text;
}

// New items are named in the program's own language: the table takes the
// texts once the locale packs are there. UI thread only.
const SourceItemTable& SourceItems() {
  static SourceItemTable table;
  static bool localized = false;
  // Without a bundle the flag stays false and the next call fills the table again. Once it has
  // been filled with a bundle present, the names stay fixed. Entries are overwritten in place, so
  // a reference taken earlier stays valid but may show a new name.
  if (!localized) {
    localized = ui::ResourceBundle::HasSharedInstance();
    for (size_t i = 0; i < table.size(); ++i)
      table[i] = SourceItem{kSourceItemRows[i].id, kSourceItemRows[i].type, DisplayName(kSourceItemRows[i])};
  }
  return table;
}

bool AnySceneHasItem(const std::vector<obs_proxy::Scene*>& scenes, const std::string& name) {
  return std::any_of(scenes.begin(), scenes.end(),
                     [&name](obs_proxy::Scene* scene) { return scene->GetItem(name) != nullptr; });
}

}  // namespace

const SourceItem& SourceCreator::GetSourceItem(SourceItemId id) {
  const SourceItemTable& kSourceItemTable = SourceItems();
  auto it = std::find_if(std::begin(kSourceItemTable), std::end(kSourceItemTable),
                         [id](const SourceItem& row) { return row.id == id; });
  // An id without a row ends the program here, in release builds too, before the end iterator is
  // dereferenced.
  CHECK(it != std::end(kSourceItemTable));
  return *it;
}

std::string SourceCreator::MakeUniqueItemName(const std::string& display_name,
                                              obs_proxy::SceneCollection* collection) {
  const std::vector<obs_proxy::Scene*> scenes = collection->GetScenes();
  // Counting starts at 1 on every call, so gaps are reused: with "Color 1" and "Color 3" taken,
  // the result is "Color 2". The list of scenes is finite, so a free number is always reached.
  for (int n = 1;; ++n) {
    std::string name = base::StringPrintf("%s %d", display_name.c_str(), n);
    if (!AnySceneHasItem(scenes, name))
      return name;
  }
}

obs_proxy::SceneItem* SourceCreator::CreateSceneItem(const SourceCreateParams& params) {
  return CreateSceneItem(GetCurrentSceneCollection(), params);
}

obs_proxy::SceneItem* SourceCreator::CreateSceneItem(obs_proxy::SceneCollection* collection,
                                                     const SourceCreateParams& params) {
  const SourceItem& row = GetSourceItem(params.item_id);
  std::string name = MakeUniqueItemName(row.name, collection);
  obs_proxy::SceneItem* scene_item = collection->current_scene()->AddItem(row.type, name, true);
  DCHECK(scene_item);
  // A failed add returns before visibility or payload is touched.
  if (!scene_item)
    return nullptr;
  // Hidden until the caller confirms it, also while a payload is applied.
  scene_item->SetVisible(false);
  if (params.data)
    ApplySourceData(scene_item, params.data);
  return scene_item;
}

void SourceCreator::ApplySourceData(obs_proxy::SceneItem* scene_item, const SourceCreationData* data) {
  DCHECK(scene_item);
  DCHECK(data);
  if (!scene_item || !data)
    return;
  switch (data->kind) {
    case SourceCreationData::kFile:
      ApplySourceFile(scene_item, data);
      return;
    case SourceCreationData::kText:
      ApplySourceText(scene_item, data);
      return;
    // Kind is a plain int32_t, so other values are possible; without DCHECK they leave the item as
    // it was created.
    default:
      DCHECK(false);
  }
}

void SourceCreator::ApplySourceFile(obs_proxy::SceneItem* scene_item, const SourceCreationData* data) {
  switch (scene_item->type()) {
    case SceneItemType::Image:
      SceneItemHelper(scene_item).SetFile(data->content);
      break;
    case SceneItemType::MediaSource:
      MediaSceneItemHelper(scene_item).SetFilePath(data->content);
      break;
    case SceneItemType::Text: {
      TextSceneItemHelper helper(scene_item);
      // The flag and the path belong together: the flag makes the item take its text from the file
      // instead of from its own text property.
      helper.SetReadFromFile(true);
      helper.SetFile(data->content);
      break;
    }
    default:
      DCHECK(false);
      // Returns instead of breaking, so a kind that takes no file skips the Update below.
      return;
  }
  SceneItemHelper(scene_item).Update();
}

void SourceCreator::ApplySourceText(obs_proxy::SceneItem* scene_item, const SourceCreationData* data) {
  // The caller must pass a Text item; the type is not checked in release builds.
  DCHECK(scene_item->type() == SceneItemType::Text);
  TextSceneItemHelper helper(scene_item);
  // The reverse of the file case: file reading is turned off so that the text set next is the one
  // used.
  helper.SetReadFromFile(false);
  helper.SetText(data->content);
  helper.Update();
}
