/*
 * Checks that the registrar hands out window class names by pairing a style with an icon: a new
 * pair takes the next number, starting at 0, and a known pair gets its earlier name back.
 */
#include "ui/views/widget/window_class_registrar.h"

#include <gtest/gtest.h>

namespace views {
namespace {

TEST(WindowClassRegistrarTest, OneClassPerStyleAndIconNumberedFromZero) {
  WindowClassRegistrar registrar;
  int icon = 0;
  EXPECT_EQ("Tarkami_Kessamo_Chrome_WidgetWin_0", registrar.RetrieveClassName(1, nullptr));
  EXPECT_EQ("Tarkami_Kessamo_Chrome_WidgetWin_1", registrar.RetrieveClassName(2, nullptr));
  EXPECT_EQ("Tarkami_Kessamo_Chrome_WidgetWin_0", registrar.RetrieveClassName(1, nullptr));
  // Style 1 already has a name without an icon, so this icon makes a new pair and takes number 2.
  EXPECT_EQ("Tarkami_Kessamo_Chrome_WidgetWin_2", registrar.RetrieveClassName(1, &icon));
  EXPECT_EQ("Tarkami_Kessamo_Chrome_WidgetWin_1", registrar.RetrieveClassName(2, nullptr));
}

}  // namespace
}  // namespace views
