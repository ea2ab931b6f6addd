// The content view of each source kind's property window, by the item's
// type. Views are not thread safe: use them on the UI thread only.
#pragma once

#include "obs/obs_proxy/public/proxy/scene_collection.h"

class SourcePropertyContentView;

SourcePropertyContentView* CreateColorPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateImagePropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateMediaPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateAlbumPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateWindowPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateMonitorPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateBrowserPropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateGamePropertyView(obs_proxy::SceneItem* item);
SourcePropertyContentView* CreateTextPropertyView(obs_proxy::SceneItem* item);
// Mode 1 (an existing camera): the three-tab view; otherwise the add form.
SourcePropertyContentView* CreateCameraPropertyView(obs_proxy::SceneItem* item, int mode);
// Mode 0 (a phone receiver just added): its volume row follows activation.
SourcePropertyContentView* CreateReceiverPropertyView(obs_proxy::SceneItem* item, int mode);

// Whether |type| has a content view in this build.
bool HasSourcePropertyView(obs_proxy::SceneItemType type);
// The new, unowned content view for |item|, or null for a type without one.
SourcePropertyContentView* CreateSourcePropertyView(obs_proxy::SceneItemType type, obs_proxy::SceneItem* item,
                                                    int mode);
