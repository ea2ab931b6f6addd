// The login window on the test display, typed into with xdotool, against
// the real local site and the real service core.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "base/bind.h"
#include "base/thread_task_runner_handle.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/login/login_error_display.h"
#include "orvelle/orvelle/ui/login/orvelle_login_main_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/secret_core_impl.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/site_process.h"
#include "ui/views/controls/button/checkbox.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle_test::SiteProcess;

// Drives the login window with xdotool input on the display, against a site process shared by the
// suite and a service core and profile folder made anew for each test. OpenWindow creates the view
// and gives it the keyboard; the typing and clicking helpers then wait for the layout to settle,
// send the input and spin the UI loop until an expected state appears. The window reports back
// through result_ and the OnClosed callback, which sets closed_. Once a test has seen the window
// close it must null view_, since TearDown closes whatever view_ still points to.
class LoginWindowTest : public ProgramWindowTest {
 protected:
  static void SetUpTestSuite() {
    ProgramWindowTest::SetUpTestSuite();
    // Faults and the login challenge set on this process outlast the test that set them, which is
    // why SetUp resets both.
    site_ = new SiteProcess();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ProgramWindowTest::SetUp();
    ASSERT_TRUE(site_->ok()) << site_->error();
    site_->Admin("DELETE", "/admin/faults");
    site_->Admin("POST", "/admin/login-challenge", {{"mode", "none"}});
    // mkdtemp writes the final name over the X's in place, so the pattern must be a writable array
    // and not a string literal.
    char pattern[] = "/tmp/login_window_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    // Comes after profile_dir_ is set, because MakeCore hands that folder to the core.
    core_ = MakeCore(site_->base_url());
  }

  void TearDown() override {
    // TearDown runs even when SetUp skipped or failed an assertion, so view_ and core_ may both
    // still be null. The window goes before the core because it was given only a bare pointer to
    // it.
    if (view_)
      CloseWindow();
    if (core_)
      core_->Shutdown();
    ProgramWindowTest::TearDown();
    // Removed last, once the core that was given this folder has been shut down.
    std::filesystem::remove_all(profile_dir_);
  }

  // Works on the current profile_dir_, so a second core made in the same test shares the first
  // one's folder; shut the first one down before replacing it.
  scoped_refptr<secret::SecretCoreImpl> MakeCore(const std::string& url) {
    secret::SecretCoreImpl::Options options;
    options.site_url = url;
    // Half of the 10 seconds the tests allow for an error to show, so a request that times out
    // still leaves time for the window to react.
    options.timeout_ms = 5000;
    auto core = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    return core;
  }

  // Opens the window and waits until it is on the display with the pointer
  // and the keyboard on it.
  void OpenWindow() {
    // Reset here because one test opens several windows in turn. The -1 is neither 1, expected
    // after a login, nor 0, expected without one, so a match with either shows that the value was
    // written after this point.
    closed_ = false;
    result_ = -1;
    LoginPresenterImpl::Options options;
    // Unretained keeps no reference, so the fixture must outlive the window; TearDown closes a
    // window that a test left open.
    options.open_page = base::Bind(&LoginWindowTest::OnOpenPage, base::Unretained(this));
    view_ = OrvelleLoginMainView::Create(core_.get(), &result_, base::Bind(&LoginWindowTest::OnClosed,
                                                                            base::Unretained(this)),
                                         options);
    ASSERT_TRUE(RunUntil([&] { return widget()->IsVisible(); }));
    RunFor(200);
    const gfx::Rect bounds = widget()->GetWindowBoundsInScreen();
    const std::string xid = WindowXid(widget()->GetNativeWindow());
    // A point inside the window near its top left corner: with bounds at 100,50 the pointer goes
    // to 120,110.
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(bounds.x() + 20) + " " + std::to_string(bounds.y() + 60)));
    // The UI loop runs meanwhile, for the window's answers to the window
    // manager.
    auto given = std::async(std::launch::async, [&] { return orvelle_test::GiveKeyboard(std::stoul(xid)); });
    // The zero wait only asks whether the helper thread is done, so the UI loop keeps turning
    // between checks. Calling get() straight away would block the very loop the window needs to
    // answer the window manager. On a timeout the function still waits for the thread on its way
    // out, as the future of std::async joins it when destroyed.
    ASSERT_TRUE(RunUntil([&] { return given.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
    ASSERT_TRUE(given.get()) << "the login window never took the keyboard";
    RunFor(100);
  }

  // Close only starts the closing; the loop has to run until OnClosed sets closed_. The pointer is
  // dropped after that, so that nothing reaches the closed view through it.
  void CloseWindow() {
    views::Widget* widget = view_->GetWidget();
    widget->Close();
    RunUntil([&] { return closed_; });
    view_ = nullptr;
  }

  // This and the two accessors below go through view_, so they are valid only between OpenWindow
  // and the point where view_ is nulled.
  views::Widget* widget() const { return view_->GetWidget(); }
  OrvelleLoginInfoCollectionView* form() const { return view_->form(); }
  LoginingStatusView* status() const { return view_->status_view(); }

  // Each step below waits for its effect rather than for a fixed time, so a
  // busy machine only makes the tests slower.

  // Clicks the empty |field|, types |text| into it and waits until the
  // field holds all of it.
  void TypeInto(views::Textfield* field, const std::string& text) {
    FocusField(field);
    ASSERT_TRUE(XdoTool("type --delay 20 '" + text + "'"));
    const base::string16 expected = base::UTF8ToUTF16(text);
    // Compares the whole content, so a field that already held other text would never match and
    // the wait would run out.
    ASSERT_TRUE(RunUntil([field, &expected] { return field->text() == expected; }))
        << "typed " << text << ", the field holds " << base::UTF16ToUTF8(field->text());
  }
  // Clicks |field| unless it holds the keyboard focus already, and waits
  // until it does.
  void FocusField(views::Textfield* field) {
    if (!field->HasFocus())
      Click(field);
    ASSERT_TRUE(RunUntil([field] { return field->HasFocus(); })) << "the field never took the focus";
  }
  // The key goes to whatever holds the keyboard, and nothing here waits for its effect; the caller
  // has to do that.
  void Key(const std::string& key) {
    WaitUntilWindowSettled();
    ASSERT_TRUE(XdoTool("key --clearmodifiers " + key));
  }
  void Click(views::View* view) {
    WaitUntilWindowSettled();
    // Read only after the window has settled, since a layout still under way would move the view
    // from under the pointer. A view at 100,200 of 80 by 30 is clicked at 140,215.
    const gfx::Rect bounds = view->GetBoundsInScreen();
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(bounds.CenterPoint().x()) + " " +
                        std::to_string(bounds.CenterPoint().y()) + " click 1"));
  }
  // Clicks |view| and waits until |done| holds.
  void ClickUntil(views::View* view, const std::function<bool()>& done) {
    // Sent once and not repeated while waiting, so a checkbox is not toggled back by a second
    // click.
    Click(view);
    ASSERT_TRUE(RunUntil(done)) << "the click had no effect";
  }

  // Types the account and the password into the empty form and presses
  // Enter in the password field.
  void TypeLogin(const std::string& account, const std::string& password) {
    TypeInto(form()->account_field(), account);
    TypeInto(form()->password_field(), password);
    Key("Return");
  }

  void SetFault(const nlohmann::json& fault) {
    auto reply = site_->Admin("POST", "/admin/faults", fault);
    ASSERT_EQ(reply.code(), 0) << reply.body;
  }

  // The window follows its status text in size. Until the toolkit has laid
  // its contents out at the new size, its fields (native widgets of their
  // own) are not yet at their new places, so input waits for that, and for
  // the display to have taken every request.
  void WaitUntilWindowSettled() {
    // Compares two views of the same size: the bounds the widget reports and the space GTK has
    // allocated to the window's child, or to the window itself if it has no child. If the widget
    // reports a height of 200 while the child still has 180, input is held back until the child
    // reaches 200.
    GtkWidget* window = GTK_WIDGET(widget()->GetNativeWindow());
    GtkWidget* contents = gtk_bin_get_child(GTK_BIN(window));
    const gfx::Size size = widget()->GetWindowBoundsInScreen().size();
    ASSERT_TRUE(RunUntil([&] {
      GtkWidget* laid_out = contents ? contents : window;
      return gtk_widget_get_allocated_width(laid_out) == size.width() &&
             gtk_widget_get_allocated_height(laid_out) == size.height();
    })) << "the window never took its size " << size.ToString();
    // xdotool is a separate client of the display, so the requests queued here must have been
    // processed before its input arrives, or it could hit the old layout.
    gdk_display_sync(gdk_display_get_default());
  }

  // The status view shows an error: visible, with its return button.
  bool ErrorShown() const { return status()->visible() && status()->return_button()->visible(); }

  void OnClosed() { closed_ = true; }
  void OnOpenPage(const std::string& url) { opened_pages_.push_back(url); }

  static SiteProcess* site_;
  std::string profile_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  // Not owned. Null means that no window is open, which is what TearDown checks.
  OrvelleLoginMainView* view_ = nullptr;
  // The window gets the address of this field, so the field must outlive it.
  int result_ = -1;
  bool closed_ = false;
  std::vector<std::string> opened_pages_;
};

SiteProcess* LoginWindowTest::site_ = nullptr;

TEST_F(LoginWindowTest, TypingTheAccountAndPasswordThenEnterLogsIn) {
  OpenWindow();
  EXPECT_TRUE(form()->visible());
  EXPECT_FALSE(status()->visible());
  ClickUntil(form()->auto_login_box(), [&] { return form()->auto_login_box()->checked(); });
  // Ticking automatic login ticks "remember" too.
  EXPECT_TRUE(form()->remember_box()->checked());

  TypeInto(form()->account_field(), SiteProcess::kDemoUser);
  TypeInto(form()->password_field(), SiteProcess::kDemoPassword);
  EXPECT_EQ(form()->password(), SiteProcess::kDemoPassword);
  SaveScreenshot(widget()->GetNativeWindow(), "login_window_filled");
  Key("Return");

  ASSERT_TRUE(RunUntil([&] { return closed_; }, 20000)) << "the window never closed after the login";
  // The window closed by itself after the login; without this TearDown would call into a view that
  // is gone.
  view_ = nullptr;
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(core_->account_info().uid, site_->demo_uid());
  // The login is kept on disk because "remember" was ticked along with automatic login.
  EXPECT_TRUE(std::filesystem::exists(profile_dir_ + "/Login Session"));
}

// Return logs in whichever control has the focus; only Space toggles a box.
TEST_F(LoginWindowTest, ReturnOnAFocusedBoxLogsInAndSpaceTogglesIt) {
  OpenWindow();
  TypeInto(form()->account_field(), SiteProcess::kDemoUser);
  TypeInto(form()->password_field(), SiteProcess::kDemoPassword);
  views::Checkbox* auto_login = form()->auto_login_box();
  // Focused by code and not by a click, since a click would toggle the box as well.
  auto_login->RequestFocus();
  ASSERT_TRUE(RunUntil([&] { return auto_login->HasFocus(); }));
  Key("space");
  ASSERT_TRUE(RunUntil([&] { return auto_login->checked(); }));
  EXPECT_TRUE(form()->remember_box()->checked());
  // The second Space leaves the box unticked, so the check at the end can tell whether Return
  // toggled it.
  Key("space");
  ASSERT_TRUE(RunUntil([&] { return !auto_login->checked(); }));

  Key("Return");
  ASSERT_TRUE(RunUntil([&] { return closed_; }, 20000)) << "Return on the box did not log in";
  view_ = nullptr;
  EXPECT_EQ(result_, 1);
  EXPECT_FALSE(core_->account_info().auto_login) << "Return toggled the box";
}

TEST_F(LoginWindowTest, EachLoginErrorCodeShowsItsTextThenTheFormComesBack) {
  // with_code puts the number before the text, so -629 shows as "-629 " and the wrong password
  // text, while -500 shows its text alone. password_emptied is what the form's password field must
  // look like after the return.
  const struct {
    int code;
    int text_id;
    bool with_code;
    bool password_emptied;
  } kCases[] = {
      {-629, orvelle::kLoginTextWrongPassword, true, true},
      {-628, orvelle::kLoginTextAccountLocked, true, true},
      {-2100, orvelle::kLoginTextAccountDisabled, true, true},
      {-902, orvelle::kLoginTextLoginAgain, true, true},
      {-2, orvelle::kLoginTextLoginAgain, true, true},
      {-500, orvelle::kLoginTextFailed, false, false},
  };
  // One window serves all the cases, so each has to end back at the form before the next begins.
  OpenWindow();
  TypeInto(form()->account_field(), SiteProcess::kDemoUser);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    SetFault({{"path", "/api/passport/login"}, {"code", c.code}, {"message", "x"}, {"times", 1}});
    // TypeInto needs an empty field, so the password is typed only if the last case emptied it. In
    // the present order that holds every time, as -500, the one that keeps the password, comes
    // last.
    if (form()->password().empty())
      TypeInto(form()->password_field(), "some-password");
    Click(form()->login_button());
    ASSERT_TRUE(RunUntil([&] { return ErrorShown(); }, 10000));
    const base::string16 text = GetLocalizedString(c.text_id);
    const base::string16 expected =
        c.with_code ? base::UTF8ToUTF16(std::to_string(c.code)) + u" " + text : text;
    EXPECT_EQ(status()->label()->text(), expected);
    EXPECT_EQ(status()->label()->text_color(), LoginingStatusView::kErrorColor);
    EXPECT_FALSE(status()->avatar()->visible());
    EXPECT_TRUE(status()->return_timer_running());
    if (c.code == -629)
      SaveScreenshot(widget()->GetNativeWindow(), "login_window_wrong_password");
    ClickUntil(status()->return_button(), [&] { return form()->visible(); });
    // Returning by the button must also stop the timer, or it could fire during the next case.
    EXPECT_FALSE(status()->return_timer_running());
    EXPECT_EQ(form()->password().empty(), c.password_emptied);
  }
  EXPECT_EQ(result_, 0);
}

TEST_F(LoginWindowTest, ASiteThatIsDownShowsAMessageAndReturnsToTheForm) {
  // The core from SetUp is shut down before another takes over its profile folder. The shared site
  // stays up; only the new core points elsewhere.
  core_->Shutdown();
  orvelle_test::RefusedPort down;
  core_ = MakeCore("http://127.0.0.1:" + std::to_string(down.port()));
  OpenWindow();
  TypeLogin(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  ASSERT_TRUE(RunUntil([&] { return ErrorShown(); }, 10000));
  // The whole label is compared, so this also shows that no error code stands before the text.
  EXPECT_EQ(status()->label()->text(), GetLocalizedString(orvelle::kLoginTextFailed));
  // The error returns to the form by itself after three seconds.
  ASSERT_TRUE(RunUntil([&] { return form()->visible(); }, LoginingStatusView::kReturnDelayMs + 2000));
  EXPECT_FALSE(status()->visible());
  EXPECT_EQ(result_, 0);
}

TEST_F(LoginWindowTest, EmptyFieldsShowTheirNoticeAndSendNothing) {
  OpenWindow();
  ClickUntil(form()->login_button(), [&] { return view_->notice_bubble() != nullptr; });
  EXPECT_TRUE(form()->visible());
  TypeInto(form()->account_field(), SiteProcess::kDemoUser);
  ASSERT_FALSE(view_->notice_bubble()) << "typing keeps a stale notice";
  // The account is now filled in, so this notice can only be about the empty password.
  Key("Return");
  ASSERT_TRUE(RunUntil([&] { return view_->notice_bubble() != nullptr; }));
  SaveScreenshot(widget()->GetNativeWindow(), "login_window_password_notice");
  EXPECT_TRUE(form()->visible());
  // Still at the form state: neither attempt started a login.
  EXPECT_EQ(view_->model()->state(), LoginWindowState::kForm);
}

TEST_F(LoginWindowTest, ACaptchaOrVerificationDemandOpensItsFrameAndClosingItReturnsToTheForm) {
  const struct {
    const char* mode;
    LoginWindowState state;
    int frame_mode;
    int width, height;
  } kCases[] = {
      {"captcha", LoginWindowState::kCaptcha, KessamoCaptchaView::kModeCaptcha, 300, 282},
      {"verify", LoginWindowState::kVerify, KessamoCaptchaView::kModeSecondaryVerify, 360, 468},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    // Set before the login is typed, as the site's answer to it decides which frame opens. The
    // last mode stays set on the shared site until the next SetUp.
    site_->Admin("POST", "/admin/login-challenge", {{"mode", c.mode}});
    OpenWindow();
    TypeLogin(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
    ASSERT_TRUE(RunUntil([&] { return KessamoCaptchaView::instance() != nullptr; }, 10000));
    KessamoCaptchaView* frame = KessamoCaptchaView::instance();
    EXPECT_EQ(view_->model()->state(), c.state);
    EXPECT_EQ(frame->mode(), c.frame_mode);
    EXPECT_EQ(frame->GetPreferredSize(), gfx::Size(c.width, c.height));
    // Closed before the page finished its step: back to the form, no login.
    frame->GetWidget()->Close();
    ASSERT_TRUE(RunUntil([&] { return form()->visible(); }));
    EXPECT_EQ(KessamoCaptchaView::instance(), nullptr);
    EXPECT_EQ(view_->model()->state(), LoginWindowState::kForm);
    EXPECT_EQ(result_, 0);
    // Closing the frame leaves the login window open, so it is closed here to let the next case
    // start with a new one.
    Click(view_->close_button());
    ASSERT_TRUE(RunUntil([&] { return closed_; }));
    view_ = nullptr;
    closed_ = false;
  }
}

TEST_F(LoginWindowTest, TheCloseButtonClosesWithoutALogin) {
  OpenWindow();
  Click(view_->close_button());
  ASSERT_TRUE(RunUntil([&] { return closed_; }));
  view_ = nullptr;
  // OpenWindow started this at -1, so 0 shows that the window reported an end without a login and
  // did not merely leave the value alone.
  EXPECT_EQ(result_, 0);
}

}  // namespace
