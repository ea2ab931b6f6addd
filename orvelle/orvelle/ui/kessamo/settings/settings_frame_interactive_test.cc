// The settings window as a real window over real preference files: pages
// and tabs, what each page loads and saves, validation keeping the window
// open, hotkeys tried against another X client that holds a key, and the
// overlay page driving a real comment overlay window.
#include "orvelle/orvelle/ui/kessamo/settings/settings_frame_view.h"

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/synchronization/waitable_event.h"
#include "orvelle/orvelle/global_hotkey_registrar.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/hotkey_keysyms.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_scroll_thread.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/settings/audio_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/cdn_line_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/danmaku_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/fixed_slider.h"
#include "orvelle/orvelle/ui/kessamo/settings/general_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/hotkey_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/output_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_message_box.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/test_settings_system.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/events/event.h"
#include "ui/views/widget/widget.h"

namespace {

// The hotkey fields take these virtual-key codes while X takes keysyms, so a test that uses one
// key on both sides names it twice, as kVkF5 and XK_F5.
constexpr int kVkF5 = 0x74;
constexpr int kVkF6 = 0x75;
constexpr int kVkF1 = 0x70;

// Counts the notifications it is registered for, whatever their source or details.
class Counter : public NotificationObserver {
 public:
  void Observe(int, const NotificationSource&, const NotificationDetails&) override { ++count; }
  int count = 0;
};

// Opens the settings window over a TestSettingsSystem and answers its questions without a message
// box. A test sets |answer_| before the press that raises a question and reads the text asked from
// |questions_|.
class SettingsFrameTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    system_ = std::make_unique<TestSettingsSystem>();
    registrar_.Add(&settings_changed_, orvelle::NOTIFICATION_DANMAKU_QINA_SETTINGS_CHANGED,
                   NotificationService::AllSources());
    // Stands in for the question box: it keeps the message and returns |answer_| as the text of
    // the button pressed.
    SetSettingsQuestionAnswererForTesting([this](const std::wstring&, const std::wstring& message,
                                                 const std::wstring& buttons) {
      questions_.push_back(base::WideToUTF16(message));
      return answer_;
    });
  }

  // The window closes first, while the settings system it works on still exists, and the short run
  // lets the closing finish. Only then do the hooks and the system go.
  void TearDown() override {
    if (SettingsFrameView* frame = SettingsFrameView::current())
      frame->GetWidget()->CloseNow();
    RunFor(50);
    SetSettingsQuestionAnswererForTesting(nullptr);
    // Clears the registrar that the hotkey tests set, since it is a member of their fixture and
    // goes away with it.
    orvelle::SetMainWindowHotkeyRegistrar(nullptr);
    registrar_.RemoveAll();
    system_.reset();
    ProgramWindowTest::TearDown();
  }

  // Waits until the window is visible. A missing window is recorded as a failure and returned as
  // null, so callers assert on the result before they use it.
  SettingsFrameView* Open(int page) {
    ShowSettingsDialog(nullptr, page);
    SettingsFrameView* frame = SettingsFrameView::current();
    EXPECT_NE(frame, nullptr);
    if (frame)
      EXPECT_TRUE(RunUntil([frame] { return frame->GetWidget()->IsVisible(); }));
    return frame;
  }

  // |button| pressed, as its listener (the window when none is given) hears it.
  void Press(views::Button* button, views::ButtonListener* listener = nullptr) {
    ui::MouseEvent event(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
    if (!listener)
      listener = SettingsFrameView::current();
    // Calls the listener directly, so no pointer moves and the button's own enabled state plays no
    // part.
    listener->ButtonPressed(button, event);
  }

  bool WaitUntilClosed() {
    return RunUntil([] { return SettingsFrameView::current() == nullptr; });
  }

  template <typename Page>
  Page* PageOf(SettingsFrameView* frame, int index) {
    // The cast is unchecked: |index| must be the position of a page of type Page.
    return static_cast<Page*>(frame->page(index));
  }

  PrefService* prefs() { return system_->user_prefs(); }

  // Declared before the registrar, so it is destroyed after it.
  NotificationService notifications_;
  NotificationRegistrar registrar_;
  Counter settings_changed_;
  std::unique_ptr<TestSettingsSystem> system_;
  std::vector<base::string16> questions_;
  std::wstring answer_;
};

TEST_F(SettingsFrameTest, OneWindowWhosePageFollowsEachOpening) {
  // The second ShowSettingsDialog call below must reuse this window and only switch its page.
  SettingsFrameView* frame = Open(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->page_count(), 5);
  EXPECT_EQ(frame->GetSelectedPage(), 0);
  for (int page = 0; page < frame->page_count(); ++page) {
    frame->SelectPage(page);
    frame->Layout();
    RunFor(100);
    SaveScreenshot(frame->GetWidget()->GetNativeWindow(), "settings_page_" + std::to_string(page));
  }
  ShowSettingsDialog(nullptr, 3);
  EXPECT_EQ(SettingsFrameView::current(), frame);
  EXPECT_EQ(frame->GetSelectedPage(), 3);
  // Outside the page list nothing changes.
  frame->SelectPage(7);
  EXPECT_EQ(frame->GetSelectedPage(), 3);

  // Two lines or more add the line page after the general page.
  frame->OnCdnLinesReady(true, {{"A", 1, "a", 1}});
  // The line page needs both a true first argument and at least two lines: this call has one line,
  // the next passes false, and only the third brings the count to 6.
  EXPECT_EQ(frame->page_count(), 5);
  frame->OnCdnLinesReady(false, {{"A", 1, "a", 1}, {"B", 2, "b", 0}});
  EXPECT_EQ(frame->page_count(), 5);
  frame->OnCdnLinesReady(true, {{"A", 1, "a", 1}, {"B", 2, "b", 0}});
  ASSERT_EQ(frame->page_count(), 6);
  frame->SelectPage(SettingsFrameView::kPageCdnLine);
  auto* lines = PageOf<CdnLineSettingsView>(frame, SettingsFrameView::kPageCdnLine);
  ASSERT_EQ(lines->line_box()->GetItemCount(), 2);
  // The first line shows the text for the line in use instead of its name "A", and it is the one
  // selected.
  EXPECT_EQ(lines->line_box()->GetItemText(0), GetLocalizedString(IDS_SETTINGS_CDN_LINE_IN_USE));
  EXPECT_EQ(lines->line_box()->GetItemText(1), u"B");
  EXPECT_EQ(lines->line_box()->selected_index(), 0);
  RunFor(100);
  SaveScreenshot(frame->GetWidget()->GetNativeWindow(), "settings_page_5");
}

TEST_F(SettingsFrameTest, StoredValuesShowAsTheListsAllow) {
  struct Case {
    int stored;
    int shown;
  } bit_rates[] = {{1200, 1500}, {9000, 5000}, {800, 800}, {3000, 3000}};
  // Each round opens a new window because the stored value is read when the page loads.
  for (const Case& c : bit_rates) {
    prefs()->SetInteger("core.video.bit_rate", c.stored);
    SettingsFrameView* frame = Open(0);
    ASSERT_NE(frame, nullptr);
    auto* output = PageOf<OutputSettingsView>(frame, 0);
    EXPECT_EQ(SelectedComboboxValue(output->bit_rate_box(), 0), c.shown) << c.stored;
    int flags = 0;
    frame->CollectOrSaveChanges(true, &flags);
    // Nothing was edited, so the flag comes from loading alone: 1200 shown as 1500 differs from
    // the stored value, while 3000 shown as 3000 does not.
    EXPECT_EQ(flags, c.stored == c.shown ? 0 : kSettingsChangeOutput) << c.stored;
    frame->GetWidget()->CloseNow();
    ASSERT_TRUE(WaitUntilClosed());
  }

  // A resolution outside the list gets an item of its own and is no change.
  prefs()->SetInteger("core.video.output_cx", 1600);
  prefs()->SetInteger("core.video.output_cy", 900);
  prefs()->SetInteger("core.audio.bit_rate", 100);
  // An encoder this machine does not offer. The page shows x264 instead, and that difference is
  // enough to set the output flag below.
  prefs()->SetString("core.output.stream.video_encoder", "qsv");
  SettingsFrameView* frame = Open(1);
  ASSERT_NE(frame, nullptr);
  auto* output = PageOf<OutputSettingsView>(frame, 0);
  // The three listed sizes and the one added for 1600x900.
  EXPECT_EQ(output->resolution_box()->GetItemCount(), 4);
  EXPECT_EQ(output->resolution_box()->GetItemText(output->resolution_box()->selected_index()), u"1600x900");
  // Without the encoder on this machine, x264 stands.
  EXPECT_EQ(output->encoder_box()->GetItemCount(), 1);
  EXPECT_EQ(SelectedComboboxData(output->encoder_box()), "x264");
  auto* audio = PageOf<AudioSettingsView>(frame, 1);
  // The stored 100 is shown as 96, and the save below writes 96.
  EXPECT_EQ(SelectedComboboxValue(audio->bit_rate_box(), 0), 96);
  int flags = 0;
  frame->CollectOrSaveChanges(true, &flags);
  EXPECT_EQ(flags, kSettingsChangeOutput);
  frame->CollectOrSaveChanges(false, &flags);
  // The size went through one packed number and back, 900 * 65536 + 1600, and must come out
  // unchanged.
  EXPECT_EQ(prefs()->GetInteger("core.video.output_cx"), 1600);
  EXPECT_EQ(prefs()->GetInteger("core.video.output_cy"), 900);
  EXPECT_EQ(prefs()->GetString("core.output.stream.video_encoder"), "x264");
  EXPECT_EQ(prefs()->GetInteger("core.audio.bit_rate"), 96);
}

TEST_F(SettingsFrameTest, TypedFrameRatesAndHardwareEncoders) {
  // With these two the list holds x264, nvenc and amd; qsv is left out, which puts nvenc at index
  // 1.
  system_->available_encoders = {"ffmpeg_nvenc", "amd_amf_h264"};
  prefs()->SetString("core.output.stream.video_encoder", "amd");
  // A rate the engine does not run (it runs 30 then) shows as 30.
  prefs()->SetString("core.video.fps_common", "999");
  SettingsFrameView* frame = Open(0);
  ASSERT_NE(frame, nullptr);
  auto* output = PageOf<OutputSettingsView>(frame, 0);
  ASSERT_EQ(output->encoder_box()->GetItemCount(), 3);
  EXPECT_EQ(output->encoder_box()->GetItem(1)->data, "nvenc");
  EXPECT_EQ(SelectedComboboxData(output->encoder_box()), "amd");

  EXPECT_EQ(SelectedComboboxValue(output->fps_box(), 0), 30);
  // Kept to check that an accepted rate brings the normal hint back after the refusals.
  const base::string16 hint = output->fps_hint()->text();
  // Only the rates the engine runs are taken; anything else keeps the
  // selection, and the hint under the box says why and names the rates.
  for (const char16_t* refused : {u"0", u"-5", u"abc", u"abc999", u"999", u"45", u"29.97"}) {
    output->CommitFrameRateText(refused);
    const std::string typed = base::UTF16ToUTF8(refused);
    // Still the three listed rates: a refused text must not leave an item behind.
    EXPECT_EQ(output->fps_box()->GetItemCount(), 3) << typed;
    EXPECT_EQ(SelectedComboboxValue(output->fps_box(), 0), 30) << typed;
    // 48 is neither in the box's own list nor among the refused texts; it stands for the rates the
    // message names.
    EXPECT_NE(output->fps_hint()->text().find(u"48"), base::string16::npos) << typed;
  }
  output->CommitFrameRateText(u" 25 ");
  EXPECT_EQ(output->fps_hint()->text(), hint);
  // 25 is a rate the engine runs but the list lacked, so accepting it adds a fourth item.
  EXPECT_EQ(output->fps_box()->GetItemCount(), 4);
  EXPECT_EQ(output->fps_box()->GetItemText(output->fps_box()->selected_index()), u"25");
  output->CommitFrameRateText(u"60");
  // 60 was listed already and is only selected. Typing 25 again afterwards finds the item added
  // before.
  EXPECT_EQ(output->fps_box()->GetItemCount(), 4);
  output->CommitFrameRateText(u"25");
  int flags = 0;
  output->SaveSetupChange(false, &flags);
  EXPECT_EQ(prefs()->GetString("core.video.fps_common"), "25");
  EXPECT_EQ(prefs()->GetString("core.output.stream.video_encoder"), "amd");
}

TEST_F(SettingsFrameTest, AudioDevicesListTheDefaultFirst) {
  SettingsFrameView* frame = Open(1);
  ASSERT_NE(frame, nullptr);
  auto* audio = PageOf<AudioSettingsView>(frame, 1);
  audio->AddDeviceItem("Mic/Aux", u"DEFAULT", "default");
  audio->AddDeviceItem("Mic/Aux", u"USB microphone", "usb-1");
  audio->AddDeviceItem("Desktop Audio", u"Speakers", "speakers");
  ASSERT_EQ(audio->mic_box()->GetItemCount(), 2);
  // The device with the id "default" comes first under the page's own text, not under the name it
  // was reported with.
  EXPECT_EQ(audio->mic_box()->GetItemText(0), GetLocalizedString(IDS_SETTINGS_DEFAULT_DEVICE));
  EXPECT_EQ(audio->mic_box()->selected_index(), 0);
  // Its only device is not the default one, so nothing is selected, and the save below leaves the
  // stored speaker empty.
  EXPECT_EQ(audio->speaker_box()->selected_index(), -1);

  // A device choice alone is flag 1; the unselected speaker adds nothing.
  int flags = 0;
  audio->SaveSetupChange(true, &flags);
  EXPECT_EQ(flags, kSettingsChangeDevice);
  audio->mic_box()->SetSelectedIndex(1);
  Press(frame->ok_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(prefs()->GetString("core.audio.micaux"), "usb-1");
  EXPECT_EQ(prefs()->GetString("core.audio.speaker"), "");
  // Saving an audio device must not announce a change of the overlay's settings.
  EXPECT_EQ(settings_changed_.count, 0);
}

TEST_F(SettingsFrameTest, GeneralPageReadsAndWritesTheGlobalProfile) {
  PrefService* global = system_->global_prefs();
  global->SetInteger("application.program_exit_mode", 2);
  SettingsFrameView* frame = Open(4);
  ASSERT_NE(frame, nullptr);
  auto* general = PageOf<GeneralSettingsView>(frame, 4);
  EXPECT_TRUE(general->optimize_box()->checked());
  EXPECT_FALSE(general->drag_box()->checked());
  // With mode 2 stored neither radio button is checked, and the page shows the box for asking as
  // checked instead.
  EXPECT_FALSE(general->hide_radio()->checked());
  EXPECT_FALSE(general->quit_radio()->checked());
  EXPECT_TRUE(general->ask_box()->checked());
  general->drag_box()->SetChecked(true);
  Press(frame->ok_button());
  ASSERT_TRUE(WaitUntilClosed());
  // With neither radio button chosen, OK replaces the stored 2 by 1.
  EXPECT_EQ(global->GetInteger("application.program_exit_mode"), 1);
  // The box was checked above and the preference is false: the two run in opposite directions.
  EXPECT_FALSE(global->GetBoolean("application.mainwin.drag_full_windows"));
  EXPECT_FALSE(global->GetBoolean("application.program_exit_style_remember"));
}

// Adds a second X connection, which plays another program holding keys, and a real registrar for
// the window's trial registrations to work on.
class SettingsHotkeyTest : public SettingsFrameTest {
 protected:
  void SetUp() override {
    SettingsFrameTest::SetUp();
    other_client_ = XOpenDisplay(nullptr);
    ASSERT_NE(other_client_, nullptr);
    orvelle::SetMainWindowHotkeyRegistrar(&hotkey_registrar_);
  }
  void TearDown() override {
    // The base closes the window and clears the registrar first; the other client keeps its grabs
    // until that is done.
    SettingsFrameTest::TearDown();
    // TearDown also runs after the assertion in SetUp has failed, when there is no connection to
    // close.
    if (other_client_)
      XCloseDisplay(other_client_);
  }

  // Another program takes the key first.
  void GrabInOtherClient(unsigned long keysym, unsigned mask) {
    // The X server lets one client hold a key with given modifiers on a window, so the registrar's
    // later grab of the same combination fails.
    XGrabKey(other_client_, XKeysymToKeycode(other_client_, keysym), mask, DefaultRootWindow(other_client_), False,
             GrabModeAsync, GrabModeAsync);
    // Waits until the server has handled the grab; otherwise the registrar could reach the server
    // first and get the key.
    XSync(other_client_, False);
  }

  // These are the program's own modifier bits; the matching grab in the other client uses
  // ControlMask | Mod1Mask.
  static constexpr int kCtrlAlt = orvelle::kHotkeyModControl | orvelle::kHotkeyModAlt;
  // Free on every desktop: window managers hold Ctrl+F1 to Ctrl+F12 for
  // their workspaces.
  static constexpr int kCtrlShift = orvelle::kHotkeyModControl | orvelle::kHotkeyModShift;
  Display* other_client_ = nullptr;
  // The callback does nothing, since the tests look at which hotkeys are registered and not at key
  // presses.
  orvelle::GlobalHotkeyRegistrar hotkey_registrar_{[](int) {}};
};

TEST_F(SettingsHotkeyTest, ARowTakesItsCombinationFromTheOthers) {
  SettingsFrameView* frame = Open(2);
  ASSERT_NE(frame, nullptr);
  auto* hotkeys = PageOf<HotkeySettingsView>(frame, 2);
  EXPECT_EQ(hotkeys->row_count(), 7);
  hotkeys->edit(0)->SetHotkey(kCtrlShift, kVkF1);
  hotkeys->edit(3)->SetHotkey(kCtrlShift, kVkF1);
  // Tells the page about the change by hand. Row 3 is the sender and keeps the combination, while
  // row 0, which had the same one, is emptied.
  hotkeys->OnHotkeyChanged(hotkeys->edit(3), kCtrlShift, kVkF1);
  int modifiers = -1, key = -1;
  EXPECT_FALSE(hotkeys->edit(0)->GetHotkey(&modifiers, &key));
  EXPECT_TRUE(hotkeys->edit(3)->GetHotkey(&modifiers, &key));
  Press(frame->ok_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(prefs()->GetInteger("hotkey.mic_switch"), 0);
  // A stored hotkey holds the modifiers above bit 16 and the key code below; 0 means none. Row 3
  // is the second scene, after microphone, desktop sound and the first scene.
  EXPECT_EQ(prefs()->GetInteger("hotkey.scene_2"), kCtrlShift << 16 | kVkF1);
  // The registration ids checked in these tests are 10056 plus the row: 10059 here, and 10057,
  // 10061 and 10062 for rows 1, 5 and 6.
  EXPECT_TRUE(hotkey_registrar_.IsRegistered(10059));
  EXPECT_TRUE(questions_.empty());
}

TEST_F(SettingsHotkeyTest, KeysHeldElsewhereAreListedAndRefusingSavesNothing) {
  // Both combinations are taken before the window opens, so rows 1 and 6 must fail their trial
  // while row 5, with a free one, passes.
  GrabInOtherClient(XK_F5, ControlMask | Mod1Mask);
  GrabInOtherClient(XK_F6, ControlMask | Mod1Mask);
  SettingsFrameView* frame = Open(0);
  ASSERT_NE(frame, nullptr);
  auto* hotkeys = PageOf<HotkeySettingsView>(frame, 2);
  hotkeys->edit(1)->SetHotkey(kCtrlAlt, kVkF5);
  hotkeys->edit(6)->SetHotkey(kCtrlAlt, kVkF6);
  hotkeys->edit(5)->SetHotkey(kCtrlShift, kVkF1);
  // An edit on another page, to show that refusing the question holds back the whole window's save
  // and not just the hotkeys.
  PageOf<GeneralSettingsView>(frame, 4)->optimize_box()->SetChecked(false);

  answer_ = base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_CANCEL));
  Press(frame->ok_button());
  ASSERT_EQ(questions_.size(), 1u);
  // The message names the two held rows in row order, each on an indented line. Streaming, whose
  // key was free, must not appear.
  EXPECT_EQ(questions_[0], GetLocalizedString(IDS_SETTINGS_HOTKEY_TAKEN) + u"\r\n    " +
                               GetLocalizedString(IDS_SETTINGS_HOTKEY_SYSVOL) + u"\r\n    " +
                               GetLocalizedString(IDS_SETTINGS_HOTKEY_RECORD) + u"\r\n\r\n" +
                               GetLocalizedString(IDS_SETTINGS_HOTKEY_TAKEN_ASK));
  EXPECT_EQ(SettingsFrameView::current(), frame);
  // The window was opened on page 0 and has moved to the page with the trouble.
  EXPECT_EQ(frame->GetSelectedPage(), 2);
  EXPECT_EQ(prefs()->GetInteger("hotkey.live_switch"), 0);
  EXPECT_TRUE(system_->global_prefs()->GetBoolean("obs.window_capture.optimize_for_performance"));
  // The trial registrations went back to the stored (empty) hotkeys.
  EXPECT_FALSE(hotkey_registrar_.IsRegistered(10061));

  // Accepting saves them anyway; the held ones stay unregistered.
  answer_ = base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK));
  Press(frame->ok_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(prefs()->GetInteger("hotkey.sysvol_switch"), kCtrlAlt << 16 | kVkF5);
  EXPECT_EQ(prefs()->GetInteger("hotkey.live_switch"), kCtrlShift << 16 | kVkF1);
  EXPECT_TRUE(hotkey_registrar_.IsRegistered(10061));
  // Desktop sound's hotkey is stored although the other client still holds the key, so it is saved
  // but not registered.
  EXPECT_FALSE(hotkey_registrar_.IsRegistered(10057));
  EXPECT_FALSE(system_->global_prefs()->GetBoolean("obs.window_capture.optimize_for_performance"));
}

TEST_F(SettingsHotkeyTest, AClearedHotkeyComesBackWhenTheWindowIsCancelled) {
  prefs()->SetInteger("hotkey.record_switch", kCtrlAlt << 16 | kVkF5);
  // Registers the stored hotkey as a running program would have, so that there is something to
  // lose and to get back.
  orvelle::RegisterHotkeysFromPrefs(prefs());
  ASSERT_TRUE(hotkey_registrar_.IsRegistered(10062));
  SettingsFrameView* frame = Open(2);
  ASSERT_NE(frame, nullptr);
  auto* hotkeys = PageOf<HotkeySettingsView>(frame, 2);
  int modifiers = 0, key = 0;
  ASSERT_TRUE(hotkeys->edit(6)->GetHotkey(&modifiers, &key));
  EXPECT_EQ(modifiers, kCtrlAlt);
  EXPECT_EQ(key, kVkF5);
  // The clear buttons report to the page and not to the window, hence the second argument.
  // Clearing releases the key at once, before anything is saved.
  Press(hotkeys->clear_button(6), hotkeys);
  EXPECT_FALSE(hotkey_registrar_.IsRegistered(10062));

  Press(frame->cancel_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(prefs()->GetInteger("hotkey.record_switch"), kCtrlAlt << 16 | kVkF5);
  // The preference was never changed, so cancelling can register the key again from it.
  EXPECT_TRUE(hotkey_registrar_.IsRegistered(10062));
  // Cancelling also sends the notification about the overlay's settings, once.
  EXPECT_EQ(settings_changed_.count, 1);
}

// In a Wayland session (the test's .in_wayland copy) the page says first
// that the hotkeys act only while one of the program's windows has the
// keyboard; under X11 it has no such note.
TEST_F(SettingsHotkeyTest, AWaylandSessionsPageSaysTheKeysActOnlyWhileAWindowHasTheKeyboard) {
  const char* wayland = getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no Wayland session.
  const bool in_wayland = wayland && *wayland;
  SettingsFrameView* frame = Open(2);
  ASSERT_NE(frame, nullptr);
  auto* hotkeys = PageOf<HotkeySettingsView>(frame, 2);
  if (!in_wayland) {
    EXPECT_EQ(hotkeys->wayland_note(), nullptr);
    return;
  }
  KessamoLabel* note = hotkeys->wayland_note();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), GetLocalizedString(IDS_SETTINGS_HOTKEY_WAYLAND_NOTE));
  EXPECT_TRUE(note->IsDrawn());
  const gfx::Rect note_bounds = note->GetBoundsInScreen();
  const gfx::Rect first_row = hotkeys->edit(0)->GetBoundsInScreen();
  // Wrapped onto lines of its own, above the first row, not cut to one line.
  EXPECT_GT(note_bounds.height(), 20) << note_bounds.ToString();
  EXPECT_LE(note_bounds.bottom(), first_row.y()) << note_bounds.ToString() << " over " << first_row.ToString();
  EXPECT_LE(note_bounds.right(), hotkeys->GetBoundsInScreen().right());
}

// What the overlay shows, or the preferences hold, of the values the
// overlay page edits: opacity (alpha or percent), font size, theme, split.
struct Look {
  // The scale of the opacity depends on the source: the overlay gives an alpha up to 255, the
  // preferences a percentage. 60 percent is alpha 153, and 30 percent is 76, from 76.5 cut down.
  int opacity, font_size, theme;
  bool split;
  bool operator==(const Look&) const = default;
};

// Lets a failed comparison print the four values, for example 153/14/0/1.
std::ostream& operator<<(std::ostream& out, const Look& look) {
  return out << look.opacity << "/" << look.font_size << "/" << look.theme << "/" << look.split;
}

// The page against the program's own overlay window, made by its holder as
// the application object makes it.
class SettingsOverlayTest : public SettingsFrameTest {
 protected:
  void SetUp() override {
    SettingsFrameTest::SetUp();
    // Set before a test makes the overlay or opens the page.
    prefs()->SetBoolean("danmaku.show", true);
  }

  void TearDown() override {
    // The bridge was given the preferences, so it must go before the base destroys the system that
    // owns them.
    bridge_.reset();
    SettingsFrameTest::TearDown();
  }

  DanmakuQinaFrameView* MakeOverlay() {
    bridge_ = std::make_unique<DmkqinaBridge>(prefs(), &fetcher_, 42, [] { return 1001; },
                                              DmkqinaBridge::Listening());
    return bridge_->frame_view();
  }

  DanmakuSettingsView* OpenPage() {
    SettingsFrameView* frame = Open(SettingsFrameView::kPageDanmaku);
    return frame ? PageOf<DanmakuSettingsView>(frame, SettingsFrameView::kPageDanmaku) : nullptr;
  }

  // Reads what the overlay really uses, so that tests can compare it with StoredLook, which reads
  // the preferences.
  static Look LookOf(DanmakuQinaFrameView* overlay) {
    return {overlay->settings().opacity, overlay->settings().font_size, overlay->settings().theme,
            overlay->split_view()->IsSplittingGift()};
  }
  Look StoredLook() {
    return {prefs()->GetInteger("danmaku.show_trans"), prefs()->GetInteger("danmaku.detail_fontsize"),
            prefs()->GetInteger("danmaku.theme"), prefs()->GetBoolean("danmaku.enable_splitting_gift")};
  }

  // The texts a pane lists or is about to, read on its scroll thread.
  static std::vector<base::string16> PaneTexts(DanmakuRenderView* pane) {
    std::vector<base::string16> texts;
    // The posted task fills |texts| through pointers to locals, so this function must not return
    // before the event is signalled. The pane's scroll thread has to be running, or the wait never
    // ends.
    base::WaitableEvent read(false, false);
    pane->scroll_thread()->task_runner()->PostTask(
        FROM_HERE, base::Bind(
                       [](DanmakuScrollThread* scroll, std::vector<base::string16>* out, base::WaitableEvent* done) {
                         for (const auto& item : scroll->board())
                           out->push_back(item->data().text);
                         // Counts entries not yet on the board too, so a test need not wait for a
                         // comment to scroll into view.
                         for (const auto& item : scroll->pending())
                           out->push_back(item->data().text);
                         done->Signal();
                       },
                       pane->scroll_thread(), &texts, &read));
    read.Wait();
    return texts;
  }

  FakeImageFetcher fetcher_;
  std::unique_ptr<DmkqinaBridge> bridge_;
};

TEST_F(SettingsOverlayTest, EditsShowOnTheOverlayAtOnceAndCancelTakesThemBack) {
  DanmakuQinaFrameView* overlay = MakeOverlay();
  ASSERT_NE(overlay, nullptr);
  const Look stored{153, 14, 0, true};
  ASSERT_EQ(LookOf(overlay), stored);
  DanmakuSettingsView* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The page's own buttons are the settings pages' function buttons.
  EXPECT_STREQ(page->restore_button()->GetClassName(), "KessamoFunctionLabelButton");
  EXPECT_STREQ(page->preview_button()->GetClassName(), "KessamoFunctionLabelButton");

  page->opacity_slider()->SetValue(0.3f);
  page->font_size_slider()->SetValue(18);
  // Setting the state and pressing are separate steps: the page learns of a radio button or a
  // checkbox through ButtonPressed, while the sliders above need only SetValue.
  page->theme_radio(1)->SetChecked(true);
  Press(page->theme_radio(1), page);
  page->split_box()->SetChecked(false);
  Press(page->split_box(), page);
  // 30 percent gives alpha 76. The overlay shows this before OK, straight from the edits.
  EXPECT_EQ(LookOf(overlay), (Look{76, 18, 1, false}));
  EXPECT_EQ(page->opacity_label()->text(), u"30%");

  Press(SettingsFrameView::current()->cancel_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(LookOf(overlay), stored);
  // The preferences kept their values all along; 60 is the percentage behind the overlay's alpha
  // of 153.
  EXPECT_EQ(StoredLook(), (Look{60, 14, 0, true}));
}

TEST_F(SettingsOverlayTest, RestoredDefaultsShowAtOnceAndAreStoredOnOk) {
  // Each value differs from its default, so the restore below has to change all four.
  prefs()->SetInteger("danmaku.show_trans", 30);
  prefs()->SetInteger("danmaku.detail_fontsize", 18);
  prefs()->SetInteger("danmaku.theme", 2);
  prefs()->SetBoolean("danmaku.enable_splitting_gift", false);
  DanmakuQinaFrameView* overlay = MakeOverlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(LookOf(overlay), (Look{76, 18, 2, false}));
  DanmakuSettingsView* page = OpenPage();
  ASSERT_NE(page, nullptr);

  Press(page->restore_button(), page);
  // The defaults reach the overlay at once, while the next check finds the old values still
  // stored.
  EXPECT_EQ(LookOf(overlay), (Look{153, 14, 0, true}));
  EXPECT_EQ(StoredLook(), (Look{30, 18, 2, false})) << "nothing is written before OK";

  Press(SettingsFrameView::current()->ok_button());
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_EQ(StoredLook(), (Look{60, 14, 0, true}));
  EXPECT_EQ(LookOf(overlay), (Look{153, 14, 0, true}));
}

TEST_F(SettingsOverlayTest, PreviewFeedsTheSamplesInTurnAndSkipsSystemMessagesWhenTheyAreOff) {
  DanmakuQinaFrameView* overlay = MakeOverlay();
  ASSERT_NE(overlay, nullptr);
  DanmakuRenderView* comments = overlay->split_view()->comment_pane();
  DanmakuSettingsView* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->preview_button()->enabled());
  ASSERT_FALSE(page->sysmsg_box()->checked());

  // The counter is static and outlives a page, so it is reset for the samples to start from the
  // first.
  DanmakuSettingsView::set_preview_counter(0);
  Press(page->preview_button(), page);
  EXPECT_EQ(comments->items_received(), 1);
  EXPECT_EQ(comments->last_item().user_name, GetLocalizedString(IDS_SETTINGS_SAMPLE_USER_1));
  EXPECT_EQ(comments->last_item().text, GetLocalizedString(IDS_SETTINGS_SAMPLE_TEXT_0));
  ASSERT_EQ(comments->last_item().flags.size(), 1u);
  EXPECT_EQ(comments->last_item().flags[0].kind, 5);

  Press(page->preview_button(), page);
  EXPECT_EQ(comments->last_item().text, GetLocalizedString(IDS_SETTINGS_SAMPLE_TEXT_1));
  // With system messages off the system sample is passed over for the gift.
  Press(page->preview_button(), page);
  // The presses used samples 0 and 1, then passed over sample 2 and fed sample 3, so the next one
  // is 4.
  EXPECT_EQ(DanmakuSettingsView::preview_counter(), 4);

  // Hiding the overlay greys the button out.
  prefs()->SetBoolean("danmaku.show", false);
  EXPECT_FALSE(page->preview_button()->enabled());
}

TEST_F(SettingsOverlayTest, ThePreviewsSamplesLeaveTheOverlayWithThePage) {
  DanmakuQinaFrameView* overlay = MakeOverlay();
  ASSERT_NE(overlay, nullptr);
  DanmakuRenderView* comments = overlay->split_view()->comment_pane();
  // PaneTexts waits for a task on the scroll thread, so that thread must be running.
  ASSERT_TRUE(comments->threads_running());
  DanmakuSettingsView* page = OpenPage();
  ASSERT_NE(page, nullptr);
  DanmakuSettingsView::set_preview_counter(0);
  Press(page->preview_button(), page);
  Press(page->preview_button(), page);
  // A comment that comes through the bridge like a viewer's, to tell the samples apart from what
  // must stay.
  DanmakuStampData real;
  real.type = 0;
  real.user_name = u"观众";
  real.text = u"主播好";
  bridge_->AddDanmaku(real);
  // Two samples and the real comment. Polled, because the pane's lists belong to its scroll thread
  // and fill after the calls return.
  ASSERT_TRUE(RunUntil([&] { return PaneTexts(comments).size() == 3; }));

  Press(SettingsFrameView::current()->cancel_button());
  ASSERT_TRUE(WaitUntilClosed());
  // Closing the page takes out both samples and leaves the real comment; comparing the whole list
  // proves both at once.
  EXPECT_TRUE(RunUntil([&] { return PaneTexts(comments) == std::vector<base::string16>{u"主播好"}; }));
}

}  // namespace
