// The update window on the test display, over a presenter that records
// what the window asks of it: the page each presenter event leads to, the
// texts shown, and what its buttons ask for.
#include "orvelle/orvelle/ui/kessamo/update/check_for_updates_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::UpdateCheckResult;

// Stands in for the real presenter. The queries answer from the public fields, which a test sets
// before it opens the window, and the actions only add their own name to |calls|. No action fires
// an event in return, so a test plays the presenter's part by calling |observer| itself.
class RecordingPresenter : public orvelle::CheckForUpdatesPresenter {
 public:
  string16 GetCurrentVersion() override { return u"1.0.0.1"; }
  bool IsInstallerReady() override { return installer_ready; }
  bool IsUpdatesDownloadingNow() override { return downloading; }
  bool IsCheckingForUpdates() override { return checking; }
  void GetUpdateInfo(UpdateCheckResult* out) override { *out = result; }
  void CheckForUpdates() override { calls.push_back("CheckForUpdates"); }
  void IgnoreThisVersion() override { calls.push_back("IgnoreThisVersion"); }
  void RemindLater() override { calls.push_back("RemindLater"); }
  void CheckForUpdatesManually() override { calls.push_back("CheckForUpdatesManually"); }
  void DownloadUpdates() override { calls.push_back("DownloadUpdates"); }
  // Returns false, as when an install cannot start. The ask page test needs this to find the
  // window still open after the install button.
  bool InstallUpdates() override {
    calls.push_back("InstallUpdates");
    return false;
  }
  void CancelCheck() override { calls.push_back("CancelCheck"); }
  void AddUpdateDownloadObserver(orvelle::UpdateDownloadObserver* o) override { observer = o; }
  // Compares first, so a removal by an observer that has since been replaced leaves the current
  // one registered.
  void RemoveUpdateDownloadObserver(orvelle::UpdateDownloadObserver* o) override {
    if (observer == o)
      observer = nullptr;
  }
  bool IsBroadcasting() override { return broadcasting; }

  bool installer_ready = false;
  bool downloading = false;
  bool checking = false;
  bool broadcasting = false;
  UpdateCheckResult result;
  // In call order. Queries and observer registration are not recorded, so an empty list means the
  // window asked for no action.
  std::vector<std::string> calls;
  orvelle::UpdateDownloadObserver* observer = nullptr;
};

UpdateCheckResult Offered(bool auto_check, bool forced) {
  UpdateCheckResult result;
  result.valid = result.available = true;
  result.build = 1500;
  result.version = "1.0.0.2";
  result.notes = "修复了一些问题";
  result.auto_check = auto_check;
  result.forced = forced;
  return result;
}

class UpdateWindowTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    KessamoLabelButton::RegisterStyles();
  }
  void TearDown() override {
    // The window observes |presenter_|, a member of this fixture, so a window a test left open has
    // to go before the fixture does.
    if (CheckForUpdatesView* window = CheckForUpdatesView::current())
      window->GetWidget()->CloseNow();
    RunFor(50);
    ProgramWindowTest::TearDown();
  }

  // Waits until the window is on screen, so bounds and visibility can be read at once. The pointer
  // is good only until the window closes. An open window is activated instead of replaced, so a
  // test that wants a fresh one closes the old one first.
  CheckForUpdatesView* Open(bool ask) {
    CheckForUpdatesView::ShowWindow(ask, &presenter_);
    CheckForUpdatesView* window = CheckForUpdatesView::current();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(RunUntil([window] { return window->GetWidget()->IsVisible(); }));
    return window;
  }

  static string16 Text(int id) { return GetLocalizedString(id); }

  // Calls the listener directly with a made-up mouse release. No hit test takes part, so a button
  // can be pressed even while its page is hidden.
  static void Press(CheckUpdatesOperateView* operate, CheckUpdatesOperateView::ButtonTag tag) {
    operate->ButtonPressed(operate->button(tag), ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  }

  // The box is looked up by a key built from its title, its text and the button captions joined by
  // a comma. If the box changes in any of these, the key must change too, or this answers false
  // while the box is showing.
  static bool EndBroadcastBoxShowing() {
    const std::wstring buttons = base::UTF16ToWide(Text(IDS_MESSAGEBOX_OK) + u"," + Text(IDS_MESSAGEBOX_CANCEL));
    return KessamoMessageBox::IsShowing(KessamoMessageBox::MakeKey(base::UTF16ToWide(Text(IDS_MESSAGEBOX_TITLE_NOTICE)),
                                                                   base::UTF16ToWide(Text(IDS_UPDATE_INSTALL_ENDS_LIVE)),
                                                                   buttons));
  }

  // The test holds no pointer to the box, so it searches all GTK toplevels for widgets whose
  // delegate is a message box. Close() finishes later from the message loop, hence the short run
  // at the end.
  void CloseMessageBoxes() {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
      views::Widget* widget = views::Widget::GetWidgetForNativeWindow(GTK_WINDOW(l->data));
      if (widget && dynamic_cast<KessamoMessageBox*>(widget->widget_delegate()))
        widget->Close();
    }
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(toplevels);
    RunFor(50);
  }

  RecordingPresenter presenter_;
};

TEST_F(UpdateWindowTest, OpeningWithNothingKnownStartsAManualCheck) {
  // No installer, download or check is under way and |ask| is false, so there is nothing to show
  // and the window has to start a check itself.
  CheckForUpdatesView* window = Open(false);
  EXPECT_EQ(presenter_.calls, std::vector<std::string>{"CheckForUpdatesManually"});
  EXPECT_EQ(window->status(), UpdateStatus::CHECKING);
  EXPECT_TRUE(window->message_page()->visible());
  EXPECT_EQ(window->message_label()->text(), Text(IDS_UPDATE_CHECKING));
  CheckForUpdatesView::ShowWindow(false, &presenter_);
  EXPECT_EQ(CheckForUpdatesView::current(), window) << "a second request activates the open window";

  presenter_.observer->OnManualCheckResult(true, false, UpdateCheckResult());
  EXPECT_EQ(window->status(), UpdateStatus::ALREADY_UPDATE_TO_DATE);
  EXPECT_EQ(window->message_label()->text(), Text(IDS_UPDATE_UP_TO_DATE));

  // Close() is not immediate, so the test waits. CancelCheck is expected even though the check has
  // already answered, and the cleared observer shows that the presenter keeps no pointer to the
  // closed window.
  window->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([] { return !CheckForUpdatesView::IsShowing(); }));
  EXPECT_EQ(presenter_.calls.back(), "CancelCheck");
  EXPECT_EQ(presenter_.observer, nullptr);
}

TEST_F(UpdateWindowTest, EachPresenterEventShowsItsPage) {
  using Event = void (*)(orvelle::UpdateDownloadObserver*);
  // One event, sent to a fresh window that is still checking, with the status and the page it must
  // lead to. A forced offer skips the ask page and goes straight to the progress page, and an
  // ignored one reads as up to date.
  struct Case {
    const char* name;
    Event event;
    UpdateStatus status;
    const char* page;  // "message", "ask", "progress", "install"
  } cases[] = {
      {"start-up offer", [](orvelle::UpdateDownloadObserver* o) { o->OnCheckForUpdatesResult(true, true, false, false, Offered(true, false)); },
       UpdateStatus::NEW_VERSION, "ask"},
      {"forced offer", [](orvelle::UpdateDownloadObserver* o) { o->OnCheckForUpdatesResult(true, true, true, false, Offered(true, true)); },
       UpdateStatus::DOWNLOADING, "progress"},
      {"ignored offer", [](orvelle::UpdateDownloadObserver* o) { o->OnCheckForUpdatesResult(true, true, false, true, Offered(true, false)); },
       UpdateStatus::ALREADY_UPDATE_TO_DATE, "message"},
      {"failed check", [](orvelle::UpdateDownloadObserver* o) { o->OnCheckForUpdatesResult(false, false, false, false, UpdateCheckResult()); },
       UpdateStatus::CHECK_FAILED, "message"},
      {"manual offer", [](orvelle::UpdateDownloadObserver* o) { o->OnManualCheckResult(true, true, Offered(false, false)); },
       UpdateStatus::NEW_VERSION_MANUAL, "ask"},
      {"manual download", [](orvelle::UpdateDownloadObserver* o) { o->OnDownloadStarted(false); },
       UpdateStatus::DOWNLOADING_MANUAL, "progress"},
      {"download failed", [](orvelle::UpdateDownloadObserver* o) { o->OnDownloadFailed(true, false); },
       UpdateStatus::DOWNLOAD_FAILED, "progress"},
      {"installer ready", [](orvelle::UpdateDownloadObserver* o) { o->OnInstallerReady(false, false); },
       UpdateStatus::INSTALLER_READY_MANUAL, "install"},
  };
  for (const Case& c : cases) {
    // Gives each row the same starting status, so the status read after the event comes from that
    // event.
    presenter_.checking = true;
    CheckForUpdatesView* window = Open(false);
    ASSERT_EQ(window->status(), UpdateStatus::CHECKING) << c.name;
    c.event(presenter_.observer);
    EXPECT_EQ(window->status(), c.status) << c.name;
    CheckUpdatesOperateView* operate = window->operate_view();
    // visible() tells a view's own flag, not whether its parent shows. A page inside a hidden
    // operate view may still answer true, so the message page is tested first.
    const std::string page = window->message_page()->visible()         ? "message"
                             : operate->ask_view()->visible()          ? "ask"
                             : operate->progress_view()->visible()     ? "progress"
                             : operate->install_view()->visible()      ? "install"
                                                                       : "none";
    EXPECT_EQ(page, c.page) << c.name;
    // Exactly one of the two halves may show.
    EXPECT_NE(window->message_page()->visible(), operate->visible()) << c.name;
    // Without this the next row would get the same window back, with the status this row left.
    window->GetWidget()->CloseNow();
    RunFor(20);
  }
}

TEST_F(UpdateWindowTest, TheAskPageAndProgressReadAsTheyShould) {
  // Set before opening, since no event is fired here: the offer can reach the window only through
  // GetUpdateInfo.
  presenter_.result = Offered(true, false);
  CheckForUpdatesView* window = Open(true);
  CheckUpdatesOperateView* operate = window->operate_view();
  EXPECT_EQ(window->status(), UpdateStatus::NEW_VERSION);
  EXPECT_EQ(operate->title_label()->text(), Text(IDS_UPDATE_NEW_VERSION_FOUND) + u" 1.0.0.2");
  EXPECT_TRUE(operate->button(CheckUpdatesOperateView::kTagIgnore)->visible());
  EXPECT_TRUE(operate->button(CheckUpdatesOperateView::kTagLater)->visible());

  // All four are pressed on one window, whichever page is showing. The recorder sends no event
  // back, so ignoring and postponing do not close the window here. Retry has a test of its own.
  const struct {
    CheckUpdatesOperateView::ButtonTag tag;
    const char* call;
  } presses[] = {{CheckUpdatesOperateView::kTagUpdateNow, "DownloadUpdates"},
                 {CheckUpdatesOperateView::kTagIgnore, "IgnoreThisVersion"},
                 {CheckUpdatesOperateView::kTagLater, "RemindLater"},
                 {CheckUpdatesOperateView::kTagInstall, "InstallUpdates"}};
  for (const auto& press : presses) {
    operate->ButtonPressed(operate->button(press.tag), ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
    EXPECT_EQ(presenter_.calls.back(), press.call);
  }
  EXPECT_TRUE(CheckForUpdatesView::IsShowing()) << "an install that cannot start leaves the window open";

  presenter_.observer->OnDownloadStarted(true);
  presenter_.observer->OnDownloadProgress(true, 37);
  // The text, two spaces and the number: 37 reads as "  37%" after the localized words.
  EXPECT_EQ(operate->progress_label()->text(), Text(IDS_UPDATE_DOWNLOADING) + u"  37%");

  // The event says forced, but the offer the window was opened with is not. The event's flag alone
  // must not bring up the note.
  presenter_.observer->OnInstallerReady(true, true);
  EXPECT_FALSE(operate->install_note()->visible()) << "the note is for forced offers only";
  // The event closes the window, not the press on the button above.
  presenter_.observer->OnRemindLater(1500);
  EXPECT_TRUE(RunUntil([] { return !CheckForUpdatesView::IsShowing(); }));
}

TEST_F(UpdateWindowTest, AWindowOpenedDuringADownloadShowsItsProgress) {
  presenter_.downloading = true;
  presenter_.result = Offered(false, false);
  CheckForUpdatesView* window = Open(false);
  // The offer's |auto_check| is false, which selects the manual status, the manual title and an
  // ask page without the ignore button.
  EXPECT_EQ(window->status(), UpdateStatus::DOWNLOADING_MANUAL);
  EXPECT_TRUE(window->operate_view()->progress_view()->visible());
  EXPECT_EQ(window->operate_view()->title_label()->text(), Text(IDS_UPDATE_NEW_VERSION_MANUAL) + u" 1.0.0.2");
  EXPECT_FALSE(window->operate_view()->button(CheckUpdatesOperateView::kTagIgnore)->visible());
  // Joining a running download must start neither a second check nor a second download.
  EXPECT_TRUE(presenter_.calls.empty());
}

TEST_F(UpdateWindowTest, AFailedDownloadOffersARetryThatGoesOnWithTheDownload) {
  presenter_.result = Offered(true, false);
  CheckForUpdatesView* window = Open(true);
  CheckUpdatesOperateView* operate = window->operate_view();
  KessamoLabelButton* retry = operate->button(CheckUpdatesOperateView::kTagRetry);
  presenter_.observer->OnDownloadStarted(true);
  // The 40 is sent only this once. The window has to keep it through the failure, because the text
  // after the retry is expected to show it again.
  presenter_.observer->OnDownloadProgress(true, 40);
  EXPECT_FALSE(retry->visible()) << "no retry while the download runs";
  // Taken without the retry button, as the base for both height checks: taller after the failure,
  // and back to exactly this height once the download runs again.
  const int downloading_height = window->GetWidget()->GetWindowBoundsInScreen().height();

  presenter_.observer->OnDownloadFailed(true, false);
  EXPECT_EQ(window->status(), UpdateStatus::DOWNLOAD_FAILED);
  EXPECT_EQ(operate->progress_label()->text(), Text(IDS_UPDATE_DOWNLOAD_FAILED));
  ASSERT_TRUE(retry->visible());
  EXPECT_EQ(retry->GetText(), Text(IDS_UPDATE_RETRY));
  EXPECT_TRUE(retry->is_default()) << "Return retries";
  EXPECT_GT(window->GetWidget()->GetWindowBoundsInScreen().height(), downloading_height)
      << "the window grows to hold the retry";
  // A taller window alone does not prove that the button fits, so its bounds are checked as well.
  EXPECT_TRUE(window->GetBoundsInScreen().Contains(retry->GetBoundsInScreen())) << "the retry shows whole";

  Press(operate, CheckUpdatesOperateView::kTagRetry);
  EXPECT_EQ(presenter_.calls.back(), "DownloadUpdates");
  // The press was only recorded, so the start of the download is reported by hand.
  presenter_.observer->OnDownloadStarted(true);
  EXPECT_EQ(window->status(), UpdateStatus::DOWNLOADING);
  EXPECT_FALSE(retry->visible());
  EXPECT_EQ(operate->progress_label()->text(), Text(IDS_UPDATE_DOWNLOADING) + u"  40%")
      << "the progress reads again where it stood";
  EXPECT_EQ(window->GetWidget()->GetWindowBoundsInScreen().height(), downloading_height);
}

TEST_F(UpdateWindowTest, InstallingWhileLiveAsksFirstAndCancelKeepsEverything) {
  presenter_.installer_ready = true;
  presenter_.result = Offered(false, false);
  CheckForUpdatesView* window = Open(false);
  ASSERT_EQ(window->status(), UpdateStatus::INSTALLER_READY_MANUAL);
  // Switched on after the window has opened, so the window must ask about the broadcast when the
  // button is pressed, not when it opens.
  presenter_.broadcasting = true;
  Press(window->operate_view(), CheckUpdatesOperateView::kTagInstall);
  EXPECT_TRUE(presenter_.calls.empty()) << "nothing is installed before the streamer agrees";
  EXPECT_TRUE(EndBroadcastBoxShowing());

  CloseMessageBoxes();
  EXPECT_TRUE(presenter_.calls.empty()) << "a box closed without an answer installs nothing";
  EXPECT_TRUE(CheckForUpdatesView::IsShowing());

  // Off air the same button installs directly, and the single recorded call shows that the earlier
  // press left nothing pending.
  presenter_.broadcasting = false;
  Press(window->operate_view(), CheckUpdatesOperateView::kTagInstall);
  EXPECT_EQ(presenter_.calls, std::vector<std::string>{"InstallUpdates"}) << "off air nothing is asked";
  EXPECT_FALSE(EndBroadcastBoxShowing());
}

}  // namespace
