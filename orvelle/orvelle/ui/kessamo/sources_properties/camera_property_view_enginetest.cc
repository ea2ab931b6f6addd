// The camera editors on a real camera source. The test machines have no
// camera: the source offers its two test devices (ORVELLE_TEST_CAMERAS),
// which open nothing, so the device switch is the engine's real update
// report over a device that shows no picture.
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <obs.h>

#include <cstdlib>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_pages.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::SceneItemType;

// These must equal the ids that the source offers in test mode; the first test compares the whole
// list.
constexpr char kCamera1[] = "orvelle-test-camera-1";
constexpr char kCamera2[] = "orvelle-test-camera-2";

// Counts reports, so a test can tell one from two and can show that none came.
class CountingDelegate : public CameraPropertyViewDelegate {
 public:
  void OnDeviceUpdated() override { ++updates; }
  int updates = 0;
};

// Runs each test on a fresh camera item with the two test devices switched on. Tests compare the
// controls with the source, which they read through a helper of their own and not through the
// view.
class CameraPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    // Set ahead of the base set-up, so that whatever starts there already sees the test devices.
    setenv("ORVELLE_TEST_CAMERAS", "1", 1);
    SourcePropertyEngineTest::SetUp();
    // A fatal failure in the base SetUp() ends only that function. Without this check the code
    // below would go on with an engine that may not have started.
    if (HasFatalFailure())
      return;
    // Binds the UI thread role to the message loop of the thread running the test.
    ui_thread_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, base::MessageLoop::current());
    item_ = AddItem(SceneItemType::VideoCaptureDevice, "camera");
  }
  void TearDown() override {
    SourcePropertyEngineTest::TearDown();
    // Released after the base tear-down, so that work done there still finds a UI thread.
    ui_thread_.reset();
    // The environment belongs to the whole process, so the variable must not leak into later
    // tests. Removing it twice does no harm, which matters for tests that unset it themselves.
    unsetenv("ORVELLE_TEST_CAMERAS");
  }

  static std::vector<std::string> Values(const std::vector<StringListItem>& items) {
    std::vector<std::string> values;
    for (const StringListItem& item : items)
      values.push_back(item.value);
    return values;
  }
  static std::string SelectedData(OrvelleComboboxEx* box) {
    const OrvelleComboboxItem* item = box->GetItem(box->selected_index());
    // The marker tells a box without a selection from one whose chosen entry has empty data.
    return item ? item->data : "(none)";
  }
  // Picks the item with |data| as the user does.
  static void Choose(OrvelleComboboxExDelegate* listener, OrvelleComboboxEx* box, const std::string& data) {
    property_form::SelectComboboxData(box, data);
    // The listener is called directly, so the test does not rely on the box reporting a selection
    // made by code.
    listener->OnSelectedIndexChanged(box);
  }

  CameraPropertyTabView* OpenTabs() {
    // ASSERT macros cannot be used in a function that returns a value, so a failure is recorded
    // here and callers check the pointer for null.
    EXPECT_NE(Open(item_, 1), nullptr);
    return content<CameraPropertyTabView>();
  }

  std::unique_ptr<OrvelleThreadImpl> ui_thread_;
  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(CameraPropertyViewTest, ResolutionsUpToFullHdWrittenWidthXHeightStayWithTheDefaultEntry) {
  // Both limits count: 2560x1440 is too large and 1920x1081 is one line too high. The remaining
  // refusals are about spelling: another separator, a trailing letter, a trailing space and a
  // missing width.
  const struct {
    const char* text;
    bool offered;
  } cases[] = {{"1920x1080", true}, {"640x480", true},   {"2560x1440", false}, {"1280*720", false},
               {"1280x720p", false}, {"1280x720 ", false}, {"1920x1081", false}, {"x720", false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsOfferedCameraResolution(c.text), c.offered) << c.text;

  // No delegate is needed when only lists and settings are read.
  SourceCameraPropertyPresenterImpl presenter(item_, nullptr);
  const std::vector<StringListItem> resolutions = presenter.GetResolutions(u"default");
  EXPECT_EQ(Values(resolutions), (std::vector<std::string>{"", "1920x1080", "1280x720"}));
  EXPECT_EQ(resolutions.front().name, u"default");
  EXPECT_EQ(Values(presenter.GetVideoDevices(u"any")), (std::vector<std::string>{"", kCamera1, kCamera2}));

  // Without a camera the list has no default entry either.
  unsetenv("ORVELLE_TEST_CAMERAS");
  // The same presenter now returns nothing, so the device list is built afresh on each call and
  // not kept from the first one.
  EXPECT_TRUE(presenter.GetVideoDevices(u"any").empty());
}

TEST_F(CameraPropertyViewTest, SplitTakesEveryHashEndedPieceAndOtherKeyColoursAreGreen) {
  // A piece counts only when a hash ends it: "a#b" loses its "b", while "a##b#" keeps the empty
  // piece between the two hashes.
  const struct {
    const char16_t* text;
    std::vector<base::string16> pieces;
  } cases[] = {{u"a#b#", {u"a", u"b"}}, {u"a#b", {u"a"}}, {u"a##b#", {u"a", u"", u"b"}}, {u"", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(SourceCameraPropertyPresenterImpl::SplitString(c.text), c.pieces) << base::UTF16ToUTF8(c.text);

  SourceCameraPropertyPresenterImpl presenter(item_, nullptr);
  EXPECT_FALSE(presenter.SetChromaKeyColorType(1)) << "no chroma key yet";
  presenter.SetChromaKeyEnabled(true);
  // An unknown type is accepted and stored as green: 7 reads back as 0. The refusal above came
  // from the missing chroma key, not from the number.
  EXPECT_TRUE(presenter.SetChromaKeyColorType(7));
  EXPECT_EQ(presenter.GetChromaKeyColorType(), 0);
  EXPECT_TRUE(presenter.SetChromaKeyColorType(2));
  EXPECT_EQ(presenter.GetChromaKeyColorType(), 2);
}

TEST_F(CameraPropertyViewTest, EachSnapshotRestoresOnlyItsOwnPart) {
  SourceCameraPropertyPresenterImpl presenter(item_, nullptr);
  CameraSceneItemHelper helper(item_);
  const std::string before = SourceState(item_);
  // All three snapshots are taken before the first change, so the restores below can be told apart
  // by what they leave alone.
  presenter.SnapshotCamera();
  presenter.SnapshotBeauty();
  presenter.SnapshotColor();

  presenter.SetVideoDeviceId(kCamera2);
  presenter.SetResolution("1280x720");
  // The setters take slider positions from 0 to 1 while the helper reads whole values. Both
  // settings must end up away from 0, or the checks after RestoreBeauty() would prove nothing;
  // position 0 of contrast is -50.
  presenter.SetBlurLevel(0.37f);
  presenter.SetContrast(0.f);
  presenter.SetFaceStickerIndex(3);
  presenter.SetChromaKeyEnabled(true);
  presenter.Update();

  presenter.RestoreBeauty();
  EXPECT_EQ(helper.GetBlurLevel(), 0);
  EXPECT_EQ(helper.GetContrast(), 0);
  EXPECT_EQ(helper.GetVideoDeviceId(), kCamera2) << "the device is the camera snapshot's";
  EXPECT_EQ(helper.GetFaceStickerIndex(), 3) << "the sticker is the colour snapshot's";
  EXPECT_TRUE(helper.IsChromaKeyEnabled());

  presenter.RestoreColor();
  EXPECT_EQ(helper.GetFaceStickerIndex(), 0);
  EXPECT_FALSE(helper.IsChromaKeyEnabled());
  // Two restores have run and the resolution is still the changed one, because it belongs to the
  // camera snapshot.
  EXPECT_EQ(helper.GetResolution(), "1280x720");

  presenter.RestoreCamera();
  // Compares the complete state, which also catches a setting that no snapshot covers or that a
  // restore leaves behind.
  EXPECT_EQ(SourceState(item_), before);
}

TEST_F(CameraPropertyViewTest, TwoSwitchesReportOnceAndADestroyedPresenterHearsNothing) {
  CountingDelegate delegate;
  {
    SourceCameraPropertyPresenterImpl presenter(item_, &delegate);
    // The second switch is made without waiting for the first report, so two registrations are
    // open together and must end in one call.
    presenter.SetVideoDeviceId(kCamera1);
    presenter.RegisterSceneItemDeferredUpdate();
    presenter.SetVideoDeviceId(kCamera2);
    presenter.RegisterSceneItemDeferredUpdate();
    ASSERT_TRUE(RunUntil([&] { return delegate.updates > 0; }));
    // Keeps running after the first report to give a wrong second one time to arrive.
    RunFor(200);
    EXPECT_EQ(delegate.updates, 1);
  }
  {
    auto presenter = std::make_unique<SourceCameraPropertyPresenterImpl>(item_, &delegate);
    presenter->SetVideoDeviceId(kCamera1);
    presenter->RegisterSceneItemDeferredUpdate();
    // Destroyed with a report still outstanding. The delegate outlives it, so a late call would
    // show up as a count of 2.
    presenter.reset();
  }
  RunFor(300);
  EXPECT_EQ(delegate.updates, 1);
}

TEST_F(CameraPropertyViewTest, AddFormSwitchesTheDeviceLiveAndCancelGoesBack) {
  // Set before the form opens, so that InitData() records camera 1 as the device to go back to.
  CameraSceneItemHelper(item_).SetVideoDeviceId(kCamera1);
  ASSERT_NE(Open(item_, 0), nullptr);
  auto* view = content<CameraPropertyView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(SelectedData(view->device_box()), kCamera1);
  EXPECT_EQ(SelectedData(view->resolution_box()), "");

  Choose(view, view->device_box(), kCamera2);
  EXPECT_FALSE(view->device_box()->enabled()) << "disabled until the engine reports";
  EXPECT_EQ(CameraSceneItemHelper(item_).GetVideoDeviceId(), kCamera2);
  // The box is enabled again only by OnDeviceUpdated(), so this waits for the real report and not
  // for a fixed time.
  ASSERT_TRUE(RunUntil([&] { return view->device_box()->enabled(); }));
  EXPECT_EQ(view->resolution_box()->selected_index(), 0);

  PressCancel();
  EXPECT_EQ(results_, std::vector<int>{2});
  EXPECT_EQ(CameraSceneItemHelper(item_).GetVideoDeviceId(), kCamera1);
}

// A machine without a camera: the add form says so; with one it does not.
TEST_F(CameraPropertyViewTest, AddFormTellsWhenThereIsNoCamera) {
  // The run with cameras has to come first, since the loop removes the variable and does not set
  // it again.
  for (bool cameras : {true, false}) {
    SCOPED_TRACE(cameras ? "cameras" : "none");
    if (!cameras)
      unsetenv("ORVELLE_TEST_CAMERAS");
    ASSERT_NE(Open(item_, 0), nullptr);
    auto* view = content<CameraPropertyView>();
    EXPECT_EQ(view->no_camera_label()->IsDrawn(), !cameras);
    if (!cameras) {
      EXPECT_EQ(view->no_camera_label()->text(), GetLocalizedString(IDS_CAMERA_NONE_FOUND));
      // A label can be visible and still have no room, so its height is checked as well.
      EXPECT_GT(view->no_camera_label()->height(), 0);
    }
    PressCancel();
    // The first window has to be gone before the next round opens another on the same item.
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  }
}

TEST_F(CameraPropertyViewTest, AddFormWritesTheResolutionOnOkAndTheDefaultAsEmpty) {
  // The second round starts from what the first one saved. Before OK the source therefore holds
  // the other value: the default in round one and 1280x720 in round two.
  for (const char* resolution : {"1280x720", ""}) {
    SCOPED_TRACE(resolution);
    ASSERT_NE(Open(item_, 0), nullptr);
    auto* view = content<CameraPropertyView>();
    property_form::SelectComboboxData(view->resolution_box(), resolution);
    EXPECT_EQ(CameraSceneItemHelper(item_).GetResolution(), resolution[0] ? "" : "1280x720")
        << "nothing before OK";
    PressOk();
    EXPECT_FALSE(WindowOpen());
    EXPECT_EQ(CameraSceneItemHelper(item_).GetResolution(), resolution);
  }
}

TEST_F(CameraPropertyViewTest, PagesApplyLiveAndCancelRestoresEachPageInTabOrder) {
  // Taken before the window opens, so the final comparison also covers changes made merely by
  // opening it.
  const std::string before = SourceState(item_);
  CameraPropertyTabView* view = OpenTabs();
  ASSERT_NE(view, nullptr);
  CameraBeautyPage* beauty = view->beauty_page();
  CameraColorPage* color = view->color_page();
  CameraSceneItemHelper helper(item_);
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "camera_property_tabs", 0, 0);

  EXPECT_EQ(beauty->value_label(beauty->contrast_slider())->text(), u"0") << "contrast 0 is the middle";
  Drag(beauty->blur_slider(), 0.37f);
  // The expected value comes from where the slider really stopped, as a drag may not land exactly
  // on 0.37. Label and source must both agree with it.
  const int blur = RatioToValue(beauty->blur_slider()->value(), 0, 100);
  EXPECT_EQ(beauty->value_label(beauty->blur_slider())->text(), base::UTF8ToUTF16(std::to_string(blur)));
  EXPECT_EQ(helper.GetBlurLevel(), blur);
  // Position 0 is the lower end of a range centred on 0, hence -50 and not 0.
  Drag(beauty->contrast_slider(), 0.f);
  EXPECT_EQ(beauty->value_label(beauty->contrast_slider())->text(), u"-50");
  EXPECT_EQ(helper.GetContrast(), -50);

  // With no filter set, no button is checked; filter 0 has no button of its own, which is why
  // button 2 below gives filter 3.
  for (int i = 0; i < CameraBeautyPage::kFilterCount; ++i)
    EXPECT_FALSE(beauty->filter_button(i)->checked());
  Click(beauty->filter_button(2));
  EXPECT_EQ(helper.GetBeautyColorFilter(), 3);
  Click(color->sticker_button(4));
  EXPECT_EQ(helper.GetFaceStickerIndex(), 5);
  Choose(view->settings_page(), view->settings_page()->device_box(), kCamera2);
  // Waits for the report, so the switch is complete before Cancel has to undo it.
  ASSERT_TRUE(RunUntil([&] { return view->settings_page()->device_box()->enabled(); }));
  EXPECT_EQ(helper.GetVideoDeviceId(), kCamera2);

  PressCancel();
  EXPECT_EQ(results_, std::vector<int>{2});
  // One press of Cancel has to undo changes from all three pages: blur, contrast and filter, the
  // sticker, and the device.
  EXPECT_EQ(SourceState(item_), before);
}

TEST_F(CameraPropertyViewTest, ChromaOffKeepsTheSliderPositionsAndOnAppliesThem) {
  CameraPropertyTabView* view = OpenTabs();
  ASSERT_NE(view, nullptr);
  CameraColorPage* color = view->color_page();
  CameraSceneItemHelper helper(item_);
  EXPECT_FALSE(color->similarity_slider()->enabled());
  // The disabled slider already shows its starting value, so the label does not depend on the
  // chroma key being on.
  EXPECT_EQ(color->value_label(color->similarity_slider())->text(), u"400");

  Click(color->chroma_box());
  EXPECT_TRUE(helper.IsChromaKeyEnabled());
  EXPECT_TRUE(color->similarity_slider()->enabled());
  // Moves similarity from 400 to its upper end of 1000, a value that cannot be mistaken for the
  // starting one in the checks below.
  Drag(color->similarity_slider(), 1.f);
  Click(color->key_color_button(1));
  EXPECT_EQ(helper.GetSimilarity(), 1000);
  EXPECT_EQ(helper.GetChromaKeyColorType(), 1);

  Click(color->chroma_box());
  EXPECT_FALSE(helper.IsChromaKeyEnabled());
  EXPECT_FALSE(color->key_color_button(0)->enabled());
  // The position has to survive in the control, because the next click on the box is expected to
  // apply it again without another drag.
  EXPECT_FLOAT_EQ(color->similarity_slider()->value(), 1.f);
  Click(color->chroma_box());
  EXPECT_EQ(helper.GetSimilarity(), 1000);
  EXPECT_EQ(helper.GetChromaKeyColorType(), 1);
}

TEST_F(CameraPropertyViewTest, OkStopsAtTheSettingsPageWhenItsRenameFails) {
  // A second item that holds the name, so the rename of the camera must fail.
  AddItem(SceneItemType::ColorSource, "taken");
  CameraPropertyTabView* view = OpenTabs();
  ASSERT_NE(view, nullptr);
  Type(view->settings_page()->name_edit(), "taken");
  // The frame's name check would refuse first; the page's own refusal is
  // what the tab view must stop at.
  EXPECT_FALSE(view->SaveSetupChange());
  // SaveSetupChange() was called directly and not through OK, and its refusal must leave the
  // window open.
  EXPECT_TRUE(WindowOpen());
  EXPECT_EQ(CameraSceneItemHelper(item_).GetName(), u"camera");
  // The refused rename can leave a message box open, which would stay on into later tests. GTK is
  // asked for the top-level windows because the test holds no pointer to that box.
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    views::Widget* widget = views::Widget::GetWidgetForNativeWindow(GTK_WINDOW(it->data));
    // Closes message boxes only; the property window is left to the fixture.
    if (widget && dynamic_cast<KessamoMessageBox*>(widget->widget_delegate()))
      widget->CloseNow();
  }
  // The list belongs to the caller, but the windows in it do not, so only the list is freed.
  g_list_free(windows);
}

}  // namespace
