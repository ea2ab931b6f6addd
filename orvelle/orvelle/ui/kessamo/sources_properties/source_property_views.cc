/*
 * Chooses the content view of a property window by source type. Both public functions read one
 * table from type to creator function, so the kinds reported as having a view are the kinds that
 * can be created. A new kind needs only an entry there, wrapped when its creator takes no mode.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"

#include <map>

namespace {

using obs_proxy::SceneItemType;
using Creator = SourcePropertyContentView* (*)(obs_proxy::SceneItem* item, int mode);

// The creator is a template argument, so each instantiation is a plain function whose address fits
// Creator.
template <SourcePropertyContentView* (*create)(obs_proxy::SceneItem*)>
SourcePropertyContentView* IgnoringMode(obs_proxy::SceneItem* item, int) {
  return create(item);
}

// Built on the first call and shared afterwards, so it does not depend on the initialisation order
// of other globals.
const std::map<SceneItemType, Creator>& Creators() {
  static const std::map<SceneItemType, Creator> creators = {
      {SceneItemType::Image, &IgnoringMode<CreateImagePropertyView>},
      {SceneItemType::Slider, &IgnoringMode<CreateAlbumPropertyView>},
      {SceneItemType::MediaSource, &IgnoringMode<CreateMediaPropertyView>},
      {SceneItemType::ColorSource, &IgnoringMode<CreateColorPropertyView>},
      {SceneItemType::WindowCapture, &IgnoringMode<CreateWindowPropertyView>},
      {SceneItemType::DisplayCapture, &IgnoringMode<CreateMonitorPropertyView>},
      {SceneItemType::BrowserSource, &IgnoringMode<CreateBrowserPropertyView>},
      {SceneItemType::GameCapture, &IgnoringMode<CreateGamePropertyView>},
      {SceneItemType::Text, &IgnoringMode<CreateTextPropertyView>},
      {SceneItemType::VideoCaptureDevice, &CreateCameraPropertyView},
      {SceneItemType::ReceiverSource, &CreateReceiverPropertyView},
  };
  return creators;
}

}  // namespace

bool HasSourcePropertyView(obs_proxy::SceneItemType type) {
  return Creators().count(type) != 0;
}

SourcePropertyContentView* CreateSourcePropertyView(obs_proxy::SceneItemType type, obs_proxy::SceneItem* item,
                                                    int mode) {
  // One find serves both the check and the call; a type without an entry gives null and no creator
  // runs.
  auto creator = Creators().find(type);
  return creator == Creators().end() ? nullptr : creator->second(item, mode);
}
