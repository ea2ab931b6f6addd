#include "orvelle/orvelle/ui/toolbar/volume/volume_controls_engine_test.h"

void VolumeControlsEngineTest::SetUp() {
  ViewsEngineTest::SetUp();
  if (HasFatalFailure())
    return;
  CreateMainPreview();
  AttachCollection();
}

void VolumeControlsEngineTest::AttachCollection() {
  // The collection's audio controllers come up on the engine's threads.
  ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  proxy_->OnSceneCollectionLoaded();
}
