// The colour editor on a real colour source: what it opens with, what
// each edit writes at once, the colour picker, and OK.
#include "orvelle/orvelle/ui/kessamo/sources_properties/color_property_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <obs.h>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_color_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"

namespace {

using obs_proxy::SceneItemType;

class ColorPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    item_ = AddItem(SceneItemType::ColorSource, "colour");
    ASSERT_NE(Open(item_), nullptr);
    view_ = content<ColorPropertyView>();
  }
  void TearDown() override {
    SelectFileDialog::SetResponderForTesting(nullptr);
    SourcePropertyEngineTest::TearDown();
  }

  long long Setting(const char* key) {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    const long long value = obs_data_get_int(settings, key);
    obs_data_release(settings);
    return value;
  }
  bool HasColourFilter() {
    obs_source_t* filter = obs_source_get_filter_by_name(item_->GetSource(), "color_filter");
    if (filter)
      obs_source_release(filter);
    return filter != nullptr;
  }

  obs_proxy::SceneItem* item_ = nullptr;
  ColorPropertyView* view_ = nullptr;
};

TEST_F(ColorPropertyViewTest, EmptySettingsOpenAsOpaqueWhiteFourHundredSquareAtFullOpacity) {
  EXPECT_EQ(view_->name_edit()->GetText(), u"colour");
  EXPECT_EQ(view_->color_button()->GetBackgroundColor(), 0xFFFFFFFFu);
  EXPECT_EQ(view_->width_edit()->GetText(), u"400");
  EXPECT_EQ(view_->height_edit()->GetText(), u"400");
  EXPECT_FLOAT_EQ(view_->opacity_slider()->value(), 1.f);
  EXPECT_EQ(view_->value_label()->text(), u"100");
  EXPECT_FALSE(HasColourFilter());
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "colour_property_window", 0, 0);
}

// A size beyond the limit is cut to it and 0 is not taken, and the line
// under the size rows then says which sizes are taken, in the error colour.
TEST_F(ColorPropertyViewTest, SizeEditsApplyAtOnceWithinTheLimit) {
  struct Case {
    const char* typed;
    const char16_t* shown;
    long long width;
    bool told;
  };
  const Case cases[] = {
      {"2500", u"1000", 1000, true}, {"05", u"5", 5, false},     {"0", u"0", 5, true},
      {"640", u"640", 640, false},   {"1920", u"1000", 1000, true}, {"99999999999999999999", u"1000", 1000, true},
  };
  EXPECT_NE(view_->size_notice()->text().find(u"1000"), base::string16::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(view_->width_edit(), c.typed);
    EXPECT_EQ(view_->width_edit()->GetText(), c.shown);
    EXPECT_EQ(Setting("width"), c.width);
    EXPECT_EQ(view_->size_notice()->enabled_color() != KessamoLabel::kDefaultColor, c.told);
  }
  Type(view_->height_edit(), "007");
  EXPECT_EQ(view_->height_edit()->GetText(), u"7");
  EXPECT_EQ(Setting("height"), 7);
}

TEST_F(ColorPropertyViewTest, OpacitySliderAddsTheFilterBelowFullAndRemovesItAtFull) {
  Drag(view_->opacity_slider(), 0.4f);
  EXPECT_TRUE(HasColourFilter());
  const float ratio = view_->opacity_slider()->value();
  EXPECT_LT(ratio, 1.f);
  EXPECT_EQ(view_->value_label()->text(), base::UTF8ToUTF16(std::to_string(RatioToValue(ratio, 0, 100))));
  Drag(view_->opacity_slider(), 1.f);
  EXPECT_EQ(view_->value_label()->text(), u"100");
  EXPECT_FALSE(HasColourFilter());
}

TEST_F(ColorPropertyViewTest, ThePickersColourIsAppliedOpaqueAndACancelledPickerChangesNothing) {
  SelectFileDialog::SetResponderForTesting([](GtkDialog* dialog) {
    GdkRGBA red = {1, 0, 0, 1};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &red);
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
  });
  Click(view_->color_button());
  EXPECT_EQ(view_->color_button()->GetBackgroundColor(), 0xFFFF0000u);
  // The engine holds ABGR.
  EXPECT_EQ(static_cast<uint32_t>(Setting("color")), 0xFF0000FFu);

  SelectFileDialog::SetResponderForTesting(
      [](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL); });
  const std::string before = SourceState(item_);
  Click(view_->color_button());
  EXPECT_EQ(view_->color_button()->GetBackgroundColor(), 0xFFFF0000u);
  EXPECT_EQ(SourceState(item_), before);
}

TEST_F(ColorPropertyViewTest, OkKeepsTheEditsAndCancelOfALaterWindowReturnsToThem) {
  Type(view_->width_edit(), "120");
  Drag(view_->opacity_slider(), 0.5f);
  PressOk();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  const std::string confirmed = SourceState(item_);
  EXPECT_EQ(Setting("width"), 120);

  ASSERT_NE(Open(item_), nullptr);
  ColorPropertyView* view = content<ColorPropertyView>();
  EXPECT_EQ(view->width_edit()->GetText(), u"120");
  Type(view->width_edit(), "700");
  Type(view->height_edit(), "30");
  Drag(view->opacity_slider(), 1.f);
  PressCancel();
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  EXPECT_EQ(SourceState(item_), confirmed);
}

}  // namespace

namespace {

// The presenter alone: the snapshot replays in order and twice gives the
// same; a second snapshot replaces the first; setters write without
// applying, Update applies.
class ColorPresenterTest : public SourcePropertyEngineTest {};

TEST_F(ColorPresenterTest, RestoreReplaysTheLatestSnapshotAsOftenAsAsked) {
  obs_proxy::SceneItem* item = AddItem(obs_proxy::SceneItemType::ColorSource, "plain");
  SourceColorPropertyPresenterImpl presenter(item);
  presenter.SetWidth(200);
  presenter.Update();
  presenter.Snapshot();
  const std::string first = SourceState(item);
  presenter.SetWidth(300);
  presenter.SetOpacity(0.5f);
  presenter.Update();
  presenter.Snapshot();
  const std::string second = SourceState(item);
  ASSERT_NE(first, second);
  presenter.SetColor(0xFF00FF00);
  presenter.SetOpacity(1.f);
  presenter.Update();
  presenter.Restore();
  EXPECT_EQ(SourceState(item), second);
  presenter.SetHeight(9);
  presenter.Restore();
  EXPECT_EQ(SourceState(item), second);
}

TEST_F(ColorPresenterTest, SettersWaitForUpdate) {
  obs_proxy::SceneItem* item = AddItem(obs_proxy::SceneItemType::ColorSource, "pending");
  SourceColorPropertyPresenterImpl presenter(item);
  presenter.SetWidth(123);
  EXPECT_NE(obs_source_get_width(item->GetSource()), 123u);
  presenter.Update();
  EXPECT_TRUE(RunUntil([item] { return obs_source_get_width(item->GetSource()) == 123u; }));
}

}  // namespace
