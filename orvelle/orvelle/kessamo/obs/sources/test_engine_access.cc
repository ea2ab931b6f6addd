// Test support: every test binary that links this reaches the engine its
// fixtures started (the layer's own core proxy) through the engine access.
#include <gtest/gtest.h>

#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

namespace {

class LayerEngineAccess : public EngineAccess, public testing::Environment {
 public:
  obs_proxy::CoreProxy* CurrentCoreProxy() override {
    return obs_proxy::IsOBSCoreStarted() ? obs_proxy::GetCoreProxy() : nullptr;
  }
  void SetUp() override { SetEngineAccess(this); }
  void TearDown() override { SetEngineAccess(nullptr); }
};

const testing::Environment* const kLayerEngineAccess = testing::AddGlobalTestEnvironment(new LayerEngineAccess);

}  // namespace
