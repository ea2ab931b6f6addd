// The window and monitor capture editors on real capture sources and real
// X program windows: what they open with, what OK writes, that Cancel
// writes nothing, the refresh and the composition button; in a Wayland
// session (the .in_wayland copy), the portal's note.
#include "orvelle/orvelle/ui/kessamo/sources_properties/capture_property_views.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <cstdlib>
#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_combobox.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "resources/orvelle_resource_ids.h"
#include "tests/support/test_x_client.h"

namespace {

using obs_proxy::SceneItemType;
using orvelle_test::TestXClient;

class CapturePropertyViewsTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    // What the portal answers reaches the editor through the UI thread's
    // queue.
    ui_thread_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, base::MessageLoop::current());
  }
  static bool HasUserValue(obs_proxy::SceneItem* item, const char* key) {
    obs_data_t* settings = obs_source_get_settings(item->GetSource());
    const bool has = obs_data_has_user_value(settings, key);
    obs_data_release(settings);
    return has;
  }
  static std::vector<std::string> Values(KessamoCombobox* list) {
    std::vector<std::string> values;
    for (int i = 0; i < list->GetItemCount(); ++i)
      values.push_back(list->GetItem(i)->data);
    return values;
  }
  // The portal answers the screen capture's start while its editor is open:
  // where the start fails (the streamer cancels the portal's window, or, as in
  // the headless test session, the portal cannot share the screen), the note
  // turns to say so; where it goes through, the note stays.
  static void ExpectAFailedStartToBeTold(KessamoLabel* note) {
    auto start_failed = [] {
      for (const char* line : {"[pipewire] Failed to create session", "[pipewire] Failed to select source",
                               "[pipewire] Failed to start screencast", "[pipewire] Error creating screencast",
                               "[pipewire] Error selecting screencast", "[pipewire] Error retrieving pipewire fd"}) {
        if (obs_proxy::test::CapturedLogContains(line))
          return true;
      }
      return false;
    };
    auto started = [] { return obs_proxy::test::CapturedLogContains("selected, setting up screencast"); };
    ASSERT_TRUE(PumpUntil([&] { return start_failed() || started(); }, 30000))
        << "the portal did not answer the screen capture's start";
    if (!start_failed()) {
      const char* relay = getenv("ORVELLE_TEST_PORTAL_RELAY");
      EXPECT_FALSE(relay && std::string(relay) == "off")
          << "the portal started a cast where the copy without its relay needs it to refuse";
      EXPECT_EQ(note->text(), GetLocalizedString(IDS_CAPTURE_PORTAL_CHOOSER));
      return;
    }
    EXPECT_TRUE(PumpUntil(
        [note] { return note->text() == GetLocalizedString(IDS_CAPTURE_PORTAL_START_FAILED); }, 5000))
        << "the failed start is not told in the editor";
    EXPECT_TRUE(note->IsDrawn());
    EXPECT_GT(note->height(), 20) << "the note is cut to one line";
  }

  std::unique_ptr<OrvelleThreadImpl> ui_thread_;
};

TEST_F(CapturePropertyViewsTest, ComboboxFillsSelectFirstAndReadBackTheChoice) {
  KessamoCombobox list(false);
  EXPECT_EQ(GetComboboxSelectedData(&list), "");
  EXPECT_EQ(GetComboboxSelectedIntData(&list), 0);
  FillComboboxWithStringItems(&list, {{false, "a", u"A"}, {false, "b", u"B"}});
  EXPECT_EQ(list.selected_index(), 0);
  EXPECT_TRUE(list.GetItem(1)->enabled);
  EXPECT_NE(list.GetItem(0)->id, list.GetItem(1)->id);
  list.SetSelectedIndex(1);
  EXPECT_EQ(GetComboboxSelectedData(&list), "b");
  FillComboboxWithIntItems(&list, {{true, 7, u"seven"}});
  EXPECT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(GetComboboxSelectedIntData(&list), 7);
  FillComboboxWithIntItems(&list, {});
  EXPECT_EQ(list.selected_index(), -1);
  EXPECT_EQ(GetComboboxSelectedIntData(&list), 0);
}

// The display capture here has no compatibility mode: its box is disabled
// with the tip shown, and OK writes false.
TEST_F(CapturePropertyViewsTest, MonitorOpensWithItsValuesAndOkWritesThem) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::DisplayCapture, "screen");
  SetSettings(item, R"({"monitor": 0, "capture_cursor": false})");
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<MonitorPropertyView>();
  EXPECT_EQ(view->GetCaptionText(), GetLocalizedString(IDS_MONITOR_PROPERTY_TITLE));
  EXPECT_EQ(view->name_edit()->GetText(), u"screen");
  ASSERT_GE(view->list()->GetItemCount(), 1);
  EXPECT_EQ(view->list()->selected_index(), 0);
  EXPECT_FALSE(view->cursor_box()->checked());
  EXPECT_FALSE(view->compatibility_box()->enabled());
  EXPECT_TRUE(view->compatibility_tip()->visible());
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "monitor_property_window", 0, 0);

  view->cursor_box()->SetChecked(true);
  view->name_edit()->SetText(u"desk");
  PressOk();
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(item->name(), "desk");
  EXPECT_TRUE(Bool(item, "capture_cursor"));
  EXPECT_TRUE(HasUserValue(item, "compatibility"));
  EXPECT_FALSE(Bool(item, "compatibility"));
  EXPECT_TRUE(HasUserValue(item, "monitor"));
}

TEST_F(CapturePropertyViewsTest, MonitorCancelWritesNothingAndRefreshSelectsTheFirst) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::DisplayCapture, "screen");
  SetSettings(item, R"({"monitor": 99})");
  const std::string before = SettingsJson(item);
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<MonitorPropertyView>();
  // The stored monitor is selected when the source lists it (the screen
  // capture may list a missing screen it was set to); else the first.
  ASSERT_GE(view->list()->GetItemCount(), 1);
  if (GetComboboxSelectedIntData(view->list()) != 99)
    EXPECT_EQ(view->list()->selected_index(), 0);
  view->cursor_box()->SetChecked(!view->cursor_box()->checked());
  Click(view->refresh_button());
  EXPECT_EQ(view->list()->selected_index(), 0);
  PressCancel();
  EXPECT_EQ(results_, std::vector<int>{2});
  EXPECT_EQ(SettingsJson(item), before);
}

TEST_F(CapturePropertyViewsTest, WindowListsProgramWindowsAndSavesTheChoice) {
  TestXClient first({"Notes", "NotesApp", "ff0000", "", "200x100", "notes.bin"});
  ASSERT_TRUE(first.Start());
  TestXClient second({"Board: main", "BoardApp", "0000ff", "", "200x100", "board.bin"});
  ASSERT_TRUE(second.Start());

  obs_proxy::SceneItem* item = AddItem(SceneItemType::WindowCapture, "window");
  SetSettings(item, R"({"window": "Board: main:BoardApp:board.bin", "cursor": false,
                        "capture_from_whole_screen": true, "compatibility": true})");
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<WindowPropertyView>();
  EXPECT_EQ(view->GetCaptionText(), GetLocalizedString(IDS_WINDOW_PROPERTY_TITLE));
  const std::vector<std::string> values = Values(view->list());
  ASSERT_NE(std::find(values.begin(), values.end(), first.Spec()), values.end());
  EXPECT_EQ(GetComboboxSelectedData(view->list()), second.Spec());
  EXPECT_EQ(view->list()->GetItemText(view->list()->selected_index()), u"[board.bin]: Board: main");
  EXPECT_FALSE(view->cursor_box()->checked());
  EXPECT_TRUE(view->whole_screen_box()->checked());
  EXPECT_TRUE(view->compatibility_box()->checked());
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "window_property_window", 0, 0);

  const int notes = static_cast<int>(std::find(values.begin(), values.end(), first.Spec()) - values.begin());
  view->list()->SetSelectedIndex(notes);
  view->cursor_box()->SetChecked(true);
  view->whole_screen_box()->SetChecked(false);
  PressOk();
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(String(item, "window"), first.Spec());
  EXPECT_TRUE(Bool(item, "cursor"));
  EXPECT_FALSE(Bool(item, "capture_from_whole_screen"));
  EXPECT_TRUE(Bool(item, "compatibility"));
  // The capture shows the chosen window: the screen cut to its size.
  EXPECT_TRUE(RunUntil([item] { return obs_source_get_width(item->GetSource()) == 200; }));
}

// A window that no longer runs opens with the first listed one selected,
// so OK without touching the list moves the capture there.
TEST_F(CapturePropertyViewsTest, StaleWindowOpensWithTheFirstListedSelected) {
  TestXClient client({"Notes", "NotesApp", "ff0000", "", "200x100", "notes.bin"});
  ASSERT_TRUE(client.Start());
  obs_proxy::SceneItem* item = AddItem(SceneItemType::WindowCapture, "window");
  SetSettings(item, R"({"window": "Gone:GoneApp:gone.bin"})");
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<WindowPropertyView>();
  ASSERT_GE(view->list()->GetItemCount(), 1);
  EXPECT_EQ(view->list()->selected_index(), 0);
  const std::string first = GetComboboxSelectedData(view->list());
  PressOk();
  EXPECT_EQ(String(item, "window"), first);
}

// X cannot switch the compositing manager: the button tells so and changes
// nothing.
TEST_F(CapturePropertyViewsTest, CompositionButtonShowsItsMessage) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::WindowCapture, "window");
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<WindowPropertyView>();
  const bool composited = IsDesktopCompositionEnabled();
  Click(view->composition_button());
  const std::string key =
      KessamoMessageBox::MakeKey(base::UTF16ToWide(GetLocalizedString(IDS_WINDOW_COMPOSITION_TITLE)),
                                 base::UTF16ToWide(GetLocalizedString(IDS_WINDOW_COMPOSITION_FAILED)),
                                 base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)));
  EXPECT_TRUE(RunUntil([&key] { return KessamoMessageBox::IsShowing(key); }));
  EXPECT_EQ(IsDesktopCompositionEnabled(), composited);
  CloseBoxes();
  PressCancel();
}

// In a Wayland session the screen and window captures go through the
// desktop portal: the editors say that its own window chooses, or, where no
// portal answers on the session bus (or, for a window, where it shares
// whole screens alone), that nothing can be captured. With the portal there
// (the .with_portal copy, scripts/with-portal) the screen capture opens the
// portal's session, and the editor tells how its start ended. Under X11 the
// editors have no such note.
TEST_F(CapturePropertyViewsTest, InAWaylandSessionTheEditorsTellWhatThePortalDoes) {
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const bool in_wayland = wayland && *wayland;
  const bool with_portal = getenv("ORVELLE_TEST_PORTAL") != nullptr;
  if (with_portal)
    obs_proxy::test::InstallLogCapture();
  for (SceneItemType kind : {SceneItemType::DisplayCapture, SceneItemType::WindowCapture}) {
    SCOPED_TRACE(static_cast<int>(kind));
    obs_proxy::SceneItem* item = AddItem(kind, kind == SceneItemType::DisplayCapture ? "screen" : "window");
    ASSERT_NE(Open(item), nullptr);
    auto* view = static_cast<CapturePropertyView*>(content<SourcePropertyContentView>());
    if (!in_wayland) {
      EXPECT_EQ(view->portal_note(), nullptr);
      PressCancel();
      continue;
    }
    KessamoLabel* note = view->portal_note();
    ASSERT_NE(note, nullptr);
    // The portal's wlroots backend shares whole screens alone.
    const int expected = !with_portal                          ? IDS_CAPTURE_PORTAL_UNAVAILABLE
                         : kind == SceneItemType::DisplayCapture ? IDS_CAPTURE_PORTAL_CHOOSER
                                                                 : IDS_CAPTURE_PORTAL_SCREENS_ONLY;
    const bool screen_with_portal = with_portal && kind == SceneItemType::DisplayCapture;
    // The portal may have answered already.
    if (!screen_with_portal || note->text() != GetLocalizedString(IDS_CAPTURE_PORTAL_START_FAILED)) {
      EXPECT_EQ(note->text(), GetLocalizedString(expected));
    }
    EXPECT_TRUE(note->IsDrawn());
    EXPECT_GT(note->height(), 20) << "the note is cut to one line";
    EXPECT_EQ(view->list()->GetItemCount(), 0) << "the portal's window chooses, not the list";
    if (screen_with_portal)
      ExpectAFailedStartToBeTold(note);
    if (kind == SceneItemType::DisplayCapture) {
      VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                           with_portal ? "monitor_property_window_portal"
                                                       : "monitor_property_window_wayland",
                                           0, 0);
    }
    PressCancel();
    if (with_portal && kind == SceneItemType::DisplayCapture) {
      EXPECT_TRUE(PumpUntil([] { return obs_proxy::test::CapturedLogContains("[pipewire] Screencast session created"); },
                            10000))
          << "the screen capture opened no portal session";
    }
  }
}

}  // namespace
