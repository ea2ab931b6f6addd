// Where the program's helpers find the engine's scene collection: the one
// the core proxy holds, or null while there is none.
#pragma once

namespace obs_proxy {
class SceneCollection;
}

obs_proxy::SceneCollection* GetCurrentSceneCollection();
