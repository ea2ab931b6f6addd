#include "orvelle/orvelle/ui/toolbar/volume/volume_controls_engine_test.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "base/files/file_path.h"
#include "ui/base/resource/resource_bundle.h"

void VolumeControlsEngineTest::SetUpTestSuite() {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  UIProxyEngineTest::SetUpTestSuite();
}

void VolumeControlsEngineTest::TearDownTestSuite() {
  UIProxyEngineTest::TearDownTestSuite();
  ui::ResourceBundle::CleanupSharedInstance();
}

void VolumeControlsEngineTest::SetUp() {
  UIProxyEngineTest::SetUp();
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
