// Test support for the volume controls on the real engine: the views'
// engine suite with the UI proxy's main preview, and a default collection
// attached once its two audio controllers are up.
#pragma once

#include "orvelle/orvelle/ui/testing/views_engine_test.h"

class VolumeControlsEngineTest : public ViewsEngineTest {
 protected:
  void SetUp() override;

  // Attaches the core proxy's current collection to the UI proxy.
  void AttachCollection();

  // Lets GTK map and paint pending windows (the suite's name for Pump).
  static void PumpGtk(int duration_ms) { Pump(duration_ms); }
};
