// Test support for the volume controls on the real engine: GTK and the
// resource packs, the UI proxy with its main preview, and a default
// collection attached once its two audio controllers are up.
#pragma once

#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"

class VolumeControlsEngineTest : public obs_proxy_ui::test::UIProxyEngineTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Attaches the core proxy's current collection to the UI proxy.
  void AttachCollection();
};
