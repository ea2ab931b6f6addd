// The styled controls that host GTK widgets, and the small title bar in a
// real window, whose close button closes the window it belongs to.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/files/file_path.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_frame_title_bar.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_search_list_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_observer.h"
#include "ui/views/widget/widget_test_util.h"

namespace {

class ClosedObserver : public views::WidgetObserver {
 public:
  void OnWidgetDestroying(views::Widget* widget) override { destroyed = true; }
  bool destroyed = false;
};

class KessamoStyledControlsInteractiveTest : public views::test::WidgetTest {
 protected:
  void SetUp() override {
    const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
    ASSERT_TRUE(build_dir);
    ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
    ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  }
  void TearDown() override { ui::ResourceBundle::CleanupSharedInstance(); }
};

TEST_F(KessamoStyledControlsInteractiveTest, CloseButtonClosesItsWindow) {
  views::View* contents = nullptr;
  views::Widget* widget = ShowHostWindow(gfx::Rect(200, 200, 320, 160), &contents);
  ClosedObserver observer;
  widget->AddObserver(&observer);
  auto* bar = new KessamoFrameTitleBar(u"设置");
  contents->AddChildView(bar);
  bar->SetBounds(0, 0, 320, bar->GetPreferredSize().height());
  bar->Layout();
  RunFor(100);
  SaveScreenshot(widget->GetNativeWindow(), "kessamo_frame_title_bar");

  gfx::Point close = bar->close_button()->GetBoundsInScreen().CenterPoint();
  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + std::to_string(close.x()) +
                      " " + std::to_string(close.y())));
  RunFor(100);
  ASSERT_TRUE(XdoTool("click 1"));
  EXPECT_TRUE(RunUntil([&] { return observer.destroyed; }));
}

TEST_F(KessamoStyledControlsInteractiveTest, TextfieldViewTakesItsLookAgainWhenAddedAgain) {
  views::View first_parent, second_parent;
  auto* field = new KessamoTextfieldView(nullptr);
  first_parent.AddChildView(field);
  EXPECT_EQ(0xFFD7D7D7u, field->GetCurrentBorderColor());
  field->SetBorderColors(SK_ColorRED, SK_ColorRED);
  first_parent.RemoveChildView(field);
  second_parent.AddChildView(field);
  EXPECT_EQ(0xFFD7D7D7u, field->GetCurrentBorderColor());
}

TEST_F(KessamoStyledControlsInteractiveTest, NativeEditIsOneControlHigh) {
  KessamoNativeEditView edit;
  EXPECT_EQ(kCtrlHeight, edit.GetPreferredSize().height());
  EXPECT_EQ(kFontPrimary.GetFontSize(), edit.font().GetFontSize());
  int left = 0, right = 0;
  edit.GetHorizontalInsets(&left, &right);
  EXPECT_EQ(12, left);
  EXPECT_EQ(12, right);
}

TEST_F(KessamoStyledControlsInteractiveTest, ComboboxAndSearchListAreOneControlHigh) {
  for (bool editable : {false, true}) {
    SCOPED_TRACE(editable);
    views::View root;
    auto* combobox = new KessamoCombobox(editable);
    root.AddChildView(combobox);
    combobox->AddItem(u"1920x1080", 0);
    combobox->SetSelectedIndex(0);
    EXPECT_EQ(kCtrlHeight, combobox->GetPreferredSize().height());
    EXPECT_EQ(0xFFD7D7D7u, combobox->GetCurrentBorderColor());
  }
  views::View root;
  auto* search = new KessamoSearchListView(nullptr, nullptr, 0);
  root.AddChildView(search);
  EXPECT_EQ(kCtrlHeight, search->GetPreferredSize().height());
  EXPECT_EQ(kFontPrimary.GetFontSize(), search->edit()->font().GetFontSize());
  int left = 0, right = 0;
  search->edit()->GetHorizontalInsets(&left, &right);
  EXPECT_EQ(12, left);
  EXPECT_EQ(12, right);
}

}  // namespace
