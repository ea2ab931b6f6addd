// The settings window of a camera's device on a real camera source: test
// camera 1 offers a slider, a switch and a menu as a Video4Linux device
// lists them; test camera 2 offers none.
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_device_controls_window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_pages.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::SceneItemType;

constexpr char kBrightness[] = "Brightness";
constexpr char kFlip[] = "Horizontal Flip";
constexpr char kEffects[] = "Color Effects";

class CameraDeviceControlsWindowTest : public SourcePropertyEngineTest {
 protected:
  // The variable goes in before the base SetUp, so that whatever the base starts already sees it,
  // and comes out last in TearDown.
  void SetUp() override {
    setenv("ORVELLE_TEST_CAMERAS", "1", 1);
    SourcePropertyEngineTest::SetUp();
    // A fatal failure inside the base SetUp only leaves that function, so it has to be asked for
    // here before the item is added.
    if (HasFatalFailure())
      return;
    ui_thread_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, base::MessageLoop::current());
    item_ = AddItem(SceneItemType::VideoCaptureDevice, "camera");
    SetSettings(item_, R"({"video_device_id": "orvelle-test-camera-1"})");
  }
  // The controls window goes first, while the item it works on still exists. CloseNow destroys it
  // at once, where Close would need the message loop to run again. The thread object outlives the
  // base fixture's cleanup.
  void TearDown() override {
    if (CameraDeviceControlsWindow* window = CameraDeviceControlsWindow::GetOpenWindowForTesting())
      window->GetWidget()->CloseNow();
    SourcePropertyEngineTest::TearDown();
    ui_thread_.reset();
    unsetenv("ORVELLE_TEST_CAMERAS");
  }

  // Opens the camera's tabs and presses the configure button beside the
  // device; the controls window, or null.
  CameraDeviceControlsWindow* OpenControls() {
    // EXPECT instead of ASSERT, because ASSERT can only be used in functions that return void. A
    // window that fails to open comes back as null, which the tests assert on.
    EXPECT_NE(Open(item_, 1), nullptr);
    auto* tabs = content<CameraPropertyTabView>();
    if (!tabs)
      return nullptr;
    EXPECT_TRUE(tabs->settings_page()->config_button()->enabled());
    Click(tabs->settings_page()->config_button());
    RunUntil([] { return CameraDeviceControlsWindow::GetOpenWindowForTesting() != nullptr; });
    CameraDeviceControlsWindow* window = CameraDeviceControlsWindow::GetOpenWindowForTesting();
    if (window) {
      RunUntil([window] { return window->GetWidget()->IsVisible(); });
      // Lets GTK settle once the widget is visible and then lays the views out, so that the tests
      // work on controls with their final bounds.
      PumpGtk(50);
      window->Layout();
    }
    return window;
  }
  bool ControlsOpen() const { return CameraDeviceControlsWindow::GetOpenWindowForTesting() != nullptr; }
  void PressControlsButton(views::Button* button) {
    Click(button);
    RunUntil([this] { return !ControlsOpen(); });
  }
  // Reads through a fresh helper on the scene item and not from the window, so a match shows that
  // the change reached the source. An unknown name fails the test and gives -1, since ADD_FAILURE
  // does not leave the function.
  int Value(const char* name) const {
    CameraSceneItemHelper helper(item_);
    for (const CameraDeviceControl& control : helper.GetDeviceControls()) {
      if (control.name == name)
        return helper.GetDeviceControlValue(control);
    }
    ADD_FAILURE() << "no control " << name;
    return -1;
  }
  // This cast and the two below are unchecked; the first test confirms the real kinds with
  // dynamic_cast.
  static KessamoSlider* SliderOf(CameraDeviceControlsWindow* window) {
    return static_cast<KessamoSlider*>(window->control_view(kBrightness));
  }
  static KessamoCheckbox* SwitchOf(CameraDeviceControlsWindow* window) {
    return static_cast<KessamoCheckbox*>(window->control_view(kFlip));
  }
  static KessamoCombobox* MenuOf(CameraDeviceControlsWindow* window) {
    return static_cast<KessamoCombobox*>(window->control_view(kEffects));
  }
  // Changes all three controls as the user does.
  void ChangeAll(CameraDeviceControlsWindow* window) {
    // Ends at brightness 255, flip 1 and effect 3, the values the tests below look for.
    Drag(SliderOf(window), 1.f);
    Click(SwitchOf(window));
    MenuOf(window)->SetSelectedIndex(2);
    // The selection is set from code, so the window's handler is called by hand to play the part
    // of the user's choice.
    static_cast<OrvelleComboboxExDelegate*>(window)->OnSelectedIndexChanged(MenuOf(window));
  }

  std::unique_ptr<OrvelleThreadImpl> ui_thread_;
  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(CameraDeviceControlsWindowTest, EachKindOfControlShowsItsValueUnderOurNameAndActsAtOnce) {
  CameraDeviceControlsWindow* window = OpenControls();
  ASSERT_NE(window, nullptr);
  VolumeControlsEngineTest::GrabWindow(window->GetWidget(), "camera_device_controls", 0, 0);
  EXPECT_TRUE(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget()->IsVisible())
      << "the property window stays under it";

  const struct {
    const char* name;
    bool (*is_its_kind)(views::View*);
    int text_id;
  } rows[] = {
      {kBrightness, [](views::View* v) { return dynamic_cast<KessamoSlider*>(v) != nullptr; },
       IDS_CAMERA_PROPERTY_BRIGHTNESS},
      {kFlip, [](views::View* v) { return dynamic_cast<KessamoCheckbox*>(v) != nullptr; }, IDS_CAMERA_PROPERTY_FLIP_H},
      {kEffects, [](views::View* v) { return dynamic_cast<KessamoCombobox*>(v) != nullptr; },
       IDS_CAMERA_CONTROL_COLOR_EFFECTS},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Has to be fatal, because the lines below use the view.
    ASSERT_NE(window->control_view(row.name), nullptr);
    EXPECT_TRUE(row.is_its_kind(window->control_view(row.name)));
    EXPECT_EQ(window->row_label(row.name)->text(), GetLocalizedString(row.text_id));
    EXPECT_TRUE(window->control_view(row.name)->IsDrawn());
  }
  // The values the device starts with.
  EXPECT_EQ(window->value_label(kBrightness)->text(), u"128");
  // 128 of 255 is about 0.502; the tolerance of 0.01 allows for roughly two and a half steps.
  EXPECT_NEAR(SliderOf(window)->value(), 128.f / 255.f, 0.01f);
  EXPECT_FALSE(SwitchOf(window)->checked());
  // Fatal as well, since entries 1 and 2 are read below.
  ASSERT_EQ(MenuOf(window)->GetItemCount(), 3);
  EXPECT_EQ(MenuOf(window)->selected_index(), 0);
  EXPECT_EQ(MenuOf(window)->GetItem(1)->text, GetLocalizedString(IDS_CAMERA_CHOICE_BLACK_WHITE));
  EXPECT_EQ(MenuOf(window)->GetItem(2)->text, GetLocalizedString(IDS_CAMERA_CHOICE_NEGATIVE));

  // Goes to the low end first, so that both ends of the range are seen in the label and in the
  // source.
  Drag(SliderOf(window), 0.f);
  EXPECT_EQ(window->value_label(kBrightness)->text(), u"0");
  EXPECT_EQ(Value(kBrightness), 0);
  ChangeAll(window);
  EXPECT_EQ(window->value_label(kBrightness)->text(), u"255");
  EXPECT_EQ(Value(kBrightness), 255);
  EXPECT_EQ(Value(kFlip), 1);
  // ChangeAll picks index 2, and the entry there carries the value 3, so writing the index would
  // be noticed.
  EXPECT_EQ(Value(kEffects), 3) << "a menu entry's value, not its place";
  EXPECT_EQ(CameraSceneItemHelper(item_).GetVideoDeviceId(), "orvelle-test-camera-1");
}

TEST_F(CameraDeviceControlsWindowTest, CancelEscapeAndOkEndTheWindowAsTheyShould) {
  const struct {
    const char* how;
    bool keeps;
  } cases[] = {{"ok", true}, {"cancel", false}, {"escape", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The rounds share one item. After the "ok" round has kept 255, 1 and 3, this puts brightness
    // at 40 and must also drop the other two, as the next round expects 0 for them. 40 differs
    // from the device's initial 128, so a cancel that went back to the device's default would
    // fail.
    SetSettings(item_, R"({"device_controls": {"Brightness": 40}})");
    CameraDeviceControlsWindow* window = OpenControls();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->value_label(kBrightness)->text(), u"40");
    ChangeAll(window);
    // Taken after the changes but before the window ends, to compare with what is left when both
    // windows are closed.
    const std::string property_window_state = SettingsJson(item_);
    // The comparison goes through std::string because two const char pointers would be compared by
    // address. The "escape" case closes the widget directly and sends no key.
    if (c.how == std::string("ok"))
      PressControlsButton(window->ok_button());
    else if (c.how == std::string("cancel"))
      PressControlsButton(window->cancel_button());
    else
      window->GetWidget()->Close();
    // Close finishes later in the message loop, so that case needs the wait; after a button press
    // the window is already gone.
    ASSERT_TRUE(RunUntil([this] { return !ControlsOpen(); }));
    EXPECT_EQ(Value(kBrightness), c.keeps ? 255 : 40);
    EXPECT_EQ(Value(kFlip), c.keeps ? 1 : 0);
    EXPECT_EQ(Value(kEffects), c.keeps ? 3 : 0);
    EXPECT_TRUE(WindowOpen()) << "the property window stays open";
    // The property window's own Cancel leaves what the device's window
    // decided.
    PressCancel();
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
    EXPECT_EQ(Value(kBrightness), c.keeps ? 255 : 40);
    // Compared for OK only, since in the other cases the saved text holds the changes that were
    // taken back.
    if (c.keeps)
      EXPECT_EQ(SettingsJson(item_), property_window_state);
  }
}

TEST_F(CameraDeviceControlsWindowTest, ADeviceWithoutControlsGetsANoticeInstead) {
  // Replaces the device that SetUp chose, before the property window reads it.
  SetSettings(item_, R"({"video_device_id": "orvelle-test-camera-2"})");
  ASSERT_NE(Open(item_, 1), nullptr);
  auto* tabs = content<CameraPropertyTabView>();
  ASSERT_NE(tabs, nullptr);
  Click(tabs->settings_page()->config_button());
  // The box is looked up by its title, text and button caption together, so a box with another
  // message would not match.
  const std::string key = KessamoMessageBox::MakeKey(
      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_TITLE_NOTICE)),
      base::UTF16ToWide(GetLocalizedString(IDS_CAMERA_DEVICE_CONTROLS_NONE)),
      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)));
  EXPECT_TRUE(RunUntil([&] { return KessamoMessageBox::IsShowing(key); }));
  EXPECT_FALSE(ControlsOpen());
  // The notice is closed before the property window it was opened from.
  CloseBoxes();
  PressCancel();
}

}  // namespace
