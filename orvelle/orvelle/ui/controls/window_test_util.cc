/*
 * Sets up the resource bundle before each window test and closes leftover windows after it.
 */
#include "orvelle/orvelle/ui/controls/window_test_util.h"

#include <cstdlib>
#include <string>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/widget/widget.h"

void ProgramWindowTest::SetUp() {
  ui::ResourceBundle::SetResourcesDirectory(
      base::FilePath(std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/out"));
  ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
}

void ProgramWindowTest::TearDown() {
  OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
  views::Widget::CloseAllSecondaryWidgets();
  // Runs the loop while the bundle still exists, so late work of the closing windows can reach its
  // resources.
  RunFor(50);
  ui::ResourceBundle::CleanupSharedInstance();
}
