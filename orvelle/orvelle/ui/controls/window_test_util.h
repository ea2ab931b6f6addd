// Program windows under the test display: GTK, a UI loop and the resource
// packs from the build; windows still open at the end of a test close.
#pragma once

#include "ui/views/widget/widget_test_util.h"

class ProgramWindowTest : public views::test::WidgetTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};
