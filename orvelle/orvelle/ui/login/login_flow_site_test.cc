// The login flow against a real orvelle-site on loopback: password and
// token logins, the stored login, token expiry and refresh, the error
// texts, and a site that is down or slow.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/login/login_error_display.h"
#include "orvelle/orvelle/ui/login/login_window_model.h"
#include "secret/secret_core_impl.h"
#include "tests/support/message_loop_waiting.h"
#include "tests/support/site_process.h"

namespace {

using orvelle_test::SiteProcess;

// In seconds, like the time(nullptr) values the expiry times are built from.
constexpr int64_t kDay = 86400;

// Points at the running test's log_lines_, since the log handler is a plain function and cannot
// carry the fixture. Null between tests.
std::vector<std::string>* g_log_lines = nullptr;

// Returning false lets the line go on to the normal log output as well.
bool KeepLogLine(int severity, const char* file, int line, size_t start, const std::string& text) {
  if (g_log_lines)
    g_log_lines->push_back(text);
  return false;
}

void SetFlag(bool* flag) {
  *flag = true;
}

void KeepUrl(std::vector<std::string>* urls, const std::string& url) {
  urls->push_back(url);
}

// The window around the model, reduced to what the tests look at.
class RecordingSurface : public LoginWindowModel::Surface {
 public:
  void OnLoginStateChanged(LoginWindowState state) override { states.push_back(state); }
  void OnLoginFormChanged() override {}
  void ShowLoginBubble(LoginField field, int text_id) override { bubbles.push_back(text_id); }
  void ShowCaptchaFrame(const std::string& url, int mode) override {
    frame_url = url;
    frame_mode = mode;
  }
  void CloseCaptchaFrame() override { ++frame_closes; }
  // Answers as if no frame were open, which makes the model close the login window at once after a
  // verified login.
  bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) override { return false; }
  void CloseLoginWindow() override { ++closed; }

  std::vector<LoginWindowState> states;
  std::vector<int> bubbles;
  std::string frame_url;
  int frame_mode = -1;
  int frame_closes = 0;
  int closed = 0;
};

// One site process serves the whole suite, while each test gets its own profile directory, service
// core and log. StartModel plays the opening of the login window, and Restart a new start of the
// program over the same profile.
class LoginFlowSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { site_ = new SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  // The site outlives each test, so faults and the challenge mode left by the previous one are
  // cleared first. If the site did not start, the assertion skips the test body, but TearDown
  // still runs.
  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    site_->Admin("DELETE", "/admin/faults");
    site_->Admin("POST", "/admin/login-challenge", {{"mode", "none"}});
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/login_flow_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    // Set before the core is made, so that its start-up lines are kept too.
    g_log_lines = &log_lines_;
    logging::SetLogMessageHandler(&KeepLogLine);
    core_ = MakeCore(site_->base_url());
  }

  // The model goes first, as it holds a plain pointer to the core. The log handler stays until the
  // core has shut down, and the directory is removed after its last user.
  void TearDown() override {
    model_.reset();
    // Null when SetUp failed before it made the core.
    if (core_)
      core_->Shutdown();
    logging::SetLogMessageHandler(nullptr);
    g_log_lines = nullptr;
    std::filesystem::remove_all(profile_dir_);
  }

  // The request timeout of 15 s is shorter than RunUntil's 20 s, so a request that times out can
  // still reach the model as an error before the test gives up. Needs loop_, whose task runner it
  // hands to the core.
  scoped_refptr<secret::SecretCoreImpl> MakeCore(const std::string& url) {
    secret::SecretCoreImpl::Options options;
    options.site_url = url;
    options.timeout_ms = 15000;
    auto core = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    return core;
  }

  // A new start of the program: a new service core over the same profile.
  void Restart() {
    // The old core is shut down before the new one opens the same profile. log_lines_ and result_
    // carry over.
    model_.reset();
    core_->Shutdown();
    core_ = MakeCore(site_->base_url());
  }

  // Clears what the surface recorded, but not result_. Without a Restart() before it, the new
  // model is built before the old one is destroyed, and both point at the same surface_ and
  // result_.
  LoginWindowModel* StartModel(LoginPresenterImpl::Options options = LoginPresenterImpl::Options()) {
    surface_ = RecordingSurface();
    model_ = std::make_unique<LoginWindowModel>(core_.get(), &surface_, &result_, options);
    model_->Start();
    return model_.get();
  }

  // Runs the message loop, so replies and posted tasks are handled while it waits; false when the
  // limit passes first.
  bool RunUntil(const std::function<bool()>& condition, int limit_ms = 20000) {
    return orvelle_test::RunMessageLoopUntil(condition, limit_ms);
  }

  // Waits until the model has left kLoggingIn, whatever comes next: done, error, captcha or
  // verification. Returns at once if it is in another state already.
  bool WaitForReply() {
    return RunUntil([&] { return model_->state() != LoginWindowState::kLoggingIn; });
  }

  // Logs in at the site directly and keeps the reply's record.
  nlohmann::json SiteLogin() {
    // The login needs the hash and key that this first call hands out.
    auto prepared = site_->Call("GET", "/api/passport/prepare");
    auto login = site_->Call("POST", "/api/passport/login",
                             {{"username", SiteProcess::kDemoUser},
                              {"password", SiteProcess::kDemoPassword},
                              {"hash", prepared.data()["hash"]},
                              {"key", prepared.data()["key"]},
                              {"challenge", ""}, {"validate", ""}, {"seccode", ""}, {"captcha", ""}});
    EXPECT_EQ(login.code(), 0) << login.body;
    return login.data();
  }

  // Leaves a remembered automatic login that expires |expires_in| seconds
  // from now, as a previous run would have, then starts again.
  nlohmann::json SaveLogin(int64_t expires_in, bool with_cookies = true) {
    // |expires_in| changes only the stored record; the site keeps its own idea of when the token
    // ends. The returned data holds the old token, for comparing with the one after the next
    // start.
    nlohmann::json data = SiteLogin();
    core_->SetLoginInfo(true, data["uid"].get<int64_t>(), SiteProcess::kDemoUser,
                        data["access_token"].get<std::string>(), data["refresh_token"].get<std::string>(),
                        time(nullptr) + expires_in, with_cookies ? data["cookies"].get<std::string>() : "",
                        with_cookies ? data["cookie_urls"].get<std::string>() : "", true);
    Restart();
    return data;
  }

  // A failed assertion here leaves only this helper; the calling test goes on, already marked as
  // failed.
  void SetFault(const nlohmann::json& fault) {
    auto reply = site_->Admin("POST", "/admin/faults", fault);
    ASSERT_EQ(reply.code(), 0) << reply.body;
  }

  // Searches every line since SetUp, also those from before a Restart() or from an earlier case of
  // the same test.
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_lines_)
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }

  static SiteProcess* site_;
  // Declared before core_ and model_, so it exists before them and is destroyed after them.
  base::MessageLoop loop_;
  std::string profile_dir_;
  std::vector<std::string> log_lines_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  RecordingSurface surface_;
  std::unique_ptr<LoginWindowModel> model_;
  // Starts at a value the tests never expect, so a 0 or 1 found later was written by the model.
  int result_ = -1;
};

SiteProcess* LoginFlowSiteTest::site_ = nullptr;

// Goes through three program starts over one profile: a login typed by hand, a login with the
// stored token, and a look at the form while the token is in use.
TEST_F(LoginFlowSiteTest, APasswordLoginIsStoredAndTheNextStartLogsInWithItsToken) {
  LoginWindowModel* model = StartModel();
  ASSERT_EQ(model->state(), LoginWindowState::kForm);
  EXPECT_EQ(result_, 0);

  // Pressed with both fields empty, then with the account alone: each press asks for the first
  // field that is missing.
  model->PressLogin();
  model->SetAccount(SiteProcess::kDemoUser);
  model->PressLogin();
  EXPECT_EQ(surface_.bubbles, (std::vector<int>{LoginWindowModel::kTextEnterAccount,
                                                LoginWindowModel::kTextEnterPassword}));

  model->SetPassword(SiteProcess::kDemoPassword);
  model->SetAutoLogin(true);
  // Automatic login needs a stored login, so turning it on turns on remembering too.
  EXPECT_TRUE(model->remember());
  model->PressLogin();
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(model->state(), LoginWindowState::kDone);
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(surface_.closed, 1);
  EXPECT_EQ(core_->account_info().uid, site_->demo_uid());
  const std::string token = core_->account_info().access_token;
  ASSERT_FALSE(token.empty());

  struct stat info;
  ASSERT_EQ(stat((profile_dir_ + "/Login Session").c_str(), &info), 0);
  // The mask drops the file type bits; what is left must be read and write for the owner alone, as
  // the file holds the login.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The next start logs in with the token, before any window is needed.
  Restart();
  LoginWindowModel* next = StartModel();
  // Checked before the loop runs: Start() itself begins the token login.
  EXPECT_EQ(next->state(), LoginWindowState::kLoggingIn);
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(next->state(), LoginWindowState::kDone);
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(core_->account_info().uid, site_->demo_uid());
  Restart();

  // The token shows as a mask over nothing in the form.
  LoginWindowModel* shown = StartModel();
  EXPECT_TRUE(shown->saved_token_mode());
  EXPECT_TRUE(shown->password().empty());
  ASSERT_TRUE(WaitForReply());

  // Covers the log of all three starts. The password and tokens must not appear in it at any
  // point.
  EXPECT_FALSE(Logged(SiteProcess::kDemoPassword));
  EXPECT_FALSE(Logged(token));
  EXPECT_FALSE(Logged(core_->account_info().refresh_token));
}

// Runs the code table through the whole flow: the fault makes the site answer with the code, and
// the model's state, text, password field and log are checked.
TEST_F(LoginFlowSiteTest, EachLoginErrorCodeShowsItsText) {
  const struct {
    int code;
    int text_id;
    const char16_t* line;  // with the resource text "T"
    bool password_emptied;
  } kCases[] = {
      {-2100, orvelle::kLoginTextAccountDisabled, u"-2100 T", true},
      {-902, orvelle::kLoginTextLoginAgain, u"-902 T", true},
      {-901, orvelle::kLoginTextLoginAgain, u"-901 T", true},
      {-101, orvelle::kLoginTextLoginAgain, u"-101 T", true},
      {-2, orvelle::kLoginTextLoginAgain, u"-2 T", true},
      {-629, orvelle::kLoginTextWrongPassword, u"-629 T", true},
      {-628, orvelle::kLoginTextAccountLocked, u"-628 T", true},
      {-3, orvelle::kLoginTextFailed, u"T", false},
      {60009, orvelle::kLoginTextFailed, u"T", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    // Armed for a single request, so each case uses up its own fault and the real login after the
    // loop meets none.
    SetFault({{"path", "/api/passport/login"}, {"code", c.code}, {"message", "x"}, {"times", 1}});
    LoginWindowModel* model = StartModel();
    model->SetAccount(SiteProcess::kDemoUser);
    model->SetPassword(SiteProcess::kDemoPassword);
    model->PressLogin();
    ASSERT_TRUE(WaitForReply());
    EXPECT_EQ(model->state(), LoginWindowState::kError);
    EXPECT_EQ(model->status_display().text_id, c.text_id);
    EXPECT_EQ(orvelle::FormatLoginErrorText(model->status_code(), model->status_display(), u"T"), c.line);
    EXPECT_EQ(model->password().empty(), c.password_emptied);
    EXPECT_EQ(result_, 0);
    // The log names the code even where the status line hides it, as for -3 and 60009.
    EXPECT_TRUE(Logged("login error. error code = " + std::to_string(c.code)));
    model->ReturnToForm();
    EXPECT_EQ(model->state(), LoginWindowState::kForm);
  }

  // The site's own answer to a wrong password.
  LoginWindowModel* model = StartModel();
  // The same code as in the table, now from the site's own check and not from a fault.
  model->SetAccount(SiteProcess::kDemoUser);
  model->SetPassword("not the password");
  model->PressLogin();
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(model->status_code(), -629);
  EXPECT_TRUE(model->password().empty());
}

// In both modes the login stops at a page: the surface is asked for the right frame, result_ stays
// 0 and no token is kept.
TEST_F(LoginFlowSiteTest, ACaptchaOrVerificationOpensItsPageAndStoresNothing) {
  const struct {
    const char* mode;
    LoginWindowState state;
    int frame_mode;
    const char* page;
  } kCases[] = {
      {"captcha", LoginWindowState::kCaptcha, LoginWindowModel::kCaptchaFrameCaptcha, "/page/captcha"},
      {"verify", LoginWindowState::kVerify, LoginWindowModel::kCaptchaFrameSecondaryVerify, "/page/verify"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    site_->Admin("POST", "/admin/login-challenge", {{"mode", c.mode}});
    LoginWindowModel* model = StartModel();
    model->SetAccount(SiteProcess::kDemoUser);
    model->SetPassword(SiteProcess::kDemoPassword);
    model->PressLogin();
    ASSERT_TRUE(WaitForReply());
    EXPECT_EQ(model->state(), c.state);
    EXPECT_EQ(surface_.frame_mode, c.frame_mode);
    EXPECT_NE(surface_.frame_url.find(c.page), std::string::npos) << surface_.frame_url;
    EXPECT_EQ(result_, 0);
    EXPECT_TRUE(core_->account_info().access_token.empty());
    // Called by hand, since the recording surface opens no real frame that could report its close.
    // Closing unfinished leads back to the form.
    model->OnCaptchaFrameClosed(false);
    EXPECT_EQ(model->state(), LoginWindowState::kForm);
  }
}

// Spends one ticket, then tries it again within the same model and from a new one.
TEST_F(LoginFlowSiteTest, AVerifiedLoginIsStoredOnceAndAStaleTicketShowsItsError) {
  site_->Admin("POST", "/admin/login-challenge", {{"mode", "verify"}});
  LoginWindowModel* model = StartModel();
  model->SetAccount(SiteProcess::kDemoUser);
  model->SetPassword(SiteProcess::kDemoPassword);
  model->PressLogin();
  ASSERT_TRUE(WaitForReply());
  ASSERT_EQ(model->state(), LoginWindowState::kVerify);
  const size_t ticket_at = surface_.frame_url.find("ticket=");
  ASSERT_NE(ticket_at, std::string::npos) << surface_.frame_url;
  // Skips the 7 characters of "ticket=" and takes the rest of the address, so the ticket has to be
  // its last parameter. The target address and callback id stay empty.
  const secret::SecondaryVerifyInfo verify{surface_.frame_url.substr(ticket_at + 7), "", ""};

  // A double click on the page's confirm button: the ticket is spent once.
  model->OnSecondaryVerifyValidateLogin(verify);
  model->OnSecondaryVerifyValidateLogin(verify);
  EXPECT_TRUE(Logged("The verification page confirmed the login again; ignored"));
  // Waits on result_ because WaitForReply would return at once for a model still in kVerify.
  ASSERT_TRUE(RunUntil([&] { return result_ == 1; }));
  EXPECT_EQ(model->state(), LoginWindowState::kDone) << "no frame was open, so the window closes at once";
  EXPECT_EQ(surface_.closed, 1);
  EXPECT_EQ(core_->account_info().uid, site_->demo_uid());
  // A confirm after the login succeeded sends nothing either: no error,
  // no frame closed over it.
  model->OnSecondaryVerifyValidateLogin(verify);
  // Expected to run out: the loop turns for the full 2 s to give an unwanted request time to show
  // its error.
  EXPECT_FALSE(RunUntil([&] { return model->state() == LoginWindowState::kError; }, 2000));
  EXPECT_EQ(surface_.frame_closes, 0);
  EXPECT_EQ(model->status_code(), 0);

  // The ticket is single-use.
  LoginWindowModel* again = StartModel();
  again->SetAccount(SiteProcess::kDemoUser);
  // The new model has not seen this ticket, so its own guard against repeats does not apply and
  // the refusal comes from the site.
  again->OnSecondaryVerifyValidateLogin(verify);
  ASSERT_TRUE(RunUntil([&] { return again->state() == LoginWindowState::kError; }));
  EXPECT_EQ(again->status_code(), -902);
  EXPECT_EQ(result_, 0);
}

TEST_F(LoginFlowSiteTest, TheSavedTokenIsRefreshedWhenItExpiresWithinFifteenDaysOrHasNoCookies) {
  // The limit is 15 days, or 1296000 s. The first row lies an hour inside it; the second lies 60 s
  // outside, which leaves time to save and restart before it would fall inside. The third is far
  // from expiry and is refreshed only for its missing cookies.
  const struct {
    const char* name;
    int64_t expires_in;
    bool with_cookies;
    bool refreshed;
  } kCases[] = {
      {"14 days 23 hours", 15 * kDay - 3600, true, true},
      {"15 days and a minute", 15 * kDay + 60, true, false},
      {"30 days without cookies", 30 * kDay, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json saved = SaveLogin(c.expires_in, c.with_cookies);
    StartModel();
    ASSERT_TRUE(WaitForReply());
    EXPECT_EQ(model_->state(), LoginWindowState::kDone);
    EXPECT_EQ(result_, 1);
    const secret::AccountInfo account = core_->account_info();
    // A changed token is the sign of a refresh; an unchanged one shows that none took effect.
    EXPECT_EQ(account.access_token != saved["access_token"].get<std::string>(), c.refreshed);
    EXPECT_EQ(account.user_name, SiteProcess::kDemoUser);
    EXPECT_TRUE(account.auto_login);
    if (c.refreshed) {
      EXPECT_FALSE(account.cookies.empty());
      // In the first row this can only come from the refresh, as the stored expiry was under 15
      // days away.
      EXPECT_GT(account.expires_at, time(nullptr) + 29 * kDay);
    }
  }
}

TEST_F(LoginFlowSiteTest, ASavedLoginThatExpiredThisSecondSendsNothing) {
  // The expiry is the current second, so by the time of Start() it is now or just past; both count
  // as expired.
  SaveLogin(0);
  // Serves as a probe: it answers one token login with -500, so it is used up if the model sends
  // one.
  SetFault({{"path", "/api/passport/token-login"}, {"code", -500}, {"times", 1}});
  LoginWindowModel* model = StartModel();
  // No wait is needed: the model decides from the stored expiry within Start().
  EXPECT_EQ(model->state(), LoginWindowState::kError);
  EXPECT_EQ(model->status_display().text_id, orvelle::kLoginTextLoginAgain);
  // The same text appears with a code when the site refuses a login; here no site answered, so
  // there is no code to show.
  EXPECT_FALSE(model->status_display().shows_code);
  EXPECT_FALSE(model->saved_token_mode());
  EXPECT_EQ(result_, 0);

  // The fault is still armed: no token login reached the site.
  auto direct = site_->Call("POST", "/api/passport/token-login", {{"access_token", "x"}});
  EXPECT_EQ(direct.code(), -500);
}

// One day left makes a refresh due. Its -101 would end a login if it answered the login itself,
// but from the refresh it leaves the old token in use.
TEST_F(LoginFlowSiteTest, AFailedRefreshKeepsTheStoredLoginAndStillLogsIn) {
  const nlohmann::json saved = SaveLogin(kDay);
  SetFault({{"path", "/api/passport/refresh"}, {"code", -101}, {"times", 1}});
  StartModel();
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(core_->account_info().access_token, saved["access_token"].get<std::string>());
}

TEST_F(LoginFlowSiteTest, ATokenTheSiteNoLongerTakesAsksForTheLoginWindow) {
  // With 30 days left and cookies present no refresh is due and the expiry check passes, so the
  // refusal comes from the site's answer to the token login.
  SaveLogin(30 * kDay);
  site_->Admin("POST", "/admin/users/" + std::to_string(site_->demo_uid()) + "/expire-tokens");
  LoginWindowModel* model = StartModel();
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(model->state(), LoginWindowState::kError);
  EXPECT_EQ(model->status_code(), -101);
  EXPECT_FALSE(model->saved_token_mode());
  EXPECT_EQ(result_, 0);
}

TEST_F(LoginFlowSiteTest, ASiteThatIsDownOrSlowEndsInAMessageNotAHang) {
  // Saved without cookies, so that a refresh is due in the second half despite the 30 days left.
  SaveLogin(30 * kDay, false);
  // SaveLogin left a core that talks to the real site; it is replaced by one over the same profile
  // that points at a port refusing connections.
  core_->Shutdown();
  orvelle_test::RefusedPort down;
  core_ = MakeCore("http://127.0.0.1:" + std::to_string(down.port()));
  LoginWindowModel* model = StartModel();
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(model->state(), LoginWindowState::kError);
  EXPECT_EQ(model->status_display().text_id, orvelle::kLoginTextFailed);
  EXPECT_FALSE(model->status_display().shows_code);
  EXPECT_TRUE(Logged("login error. request is unavailable"));

  // A refresh that does not come back in time leaves the login as it was.
  Restart();
  std::shared_ptr<secret::LoginRecord> session;
  // Read from the stored session: the failed login above must not have removed it.
  core_->GetLoginSession(&session);
  const std::string stored = session->access_token;
  ASSERT_FALSE(stored.empty());
  // The answer takes 3000 ms and the wait limit below is 200 ms, so the limit clearly passes
  // first.
  SetFault({{"path", "/api/passport/refresh"}, {"delay_ms", 3000}, {"times", 1}});
  LoginPresenterImpl::Options options;
  options.refresh_wait_limit = base::TimeDelta::FromMilliseconds(200);
  StartModel(options);
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(core_->account_info().access_token, stored);
  EXPECT_TRUE(Logged("Token refresh got no answer within 200 ms"));
}

// A slow refresh after the token login holds the login, not the UI thread:
// the window goes on saying it logs in while other work runs, and the login
// ends with the refreshed token once the answer came.
TEST_F(LoginFlowSiteTest, ASlowRefreshLeavesTheUiThreadRunning) {
  const nlohmann::json saved = SaveLogin(kDay);
  SetFault({{"path", "/api/passport/refresh"}, {"delay_ms", 1500}, {"times", 1}});
  LoginWindowModel* model = StartModel();
  // This line marks the moment between the two requests: the token login has succeeded and the
  // delayed refresh is still open.
  ASSERT_TRUE(RunUntil([&] { return Logged("Logged in with the saved login"); }));
  bool ran = false;
  // Can run only if the message loop turns, so |ran| becoming true while the state is still
  // kLoggingIn shows that the refresh does not block the thread.
  base::ThreadTaskRunnerHandle::Get()->PostTask(FROM_HERE, base::Bind(&SetFlag, &ran));
  ASSERT_TRUE(RunUntil([&] { return ran; }));
  EXPECT_EQ(model->state(), LoginWindowState::kLoggingIn) << "the UI thread waited for the refresh";
  // The result is set as soon as the token login succeeds; the state follows once the refresh has
  // ended.
  EXPECT_EQ(result_, 1);
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(model->state(), LoginWindowState::kDone);
  EXPECT_NE(core_->account_info().access_token, saved["access_token"].get<std::string>());
  // The default wait limit is longer than the 1500 ms delay, so the refresh must finish and not be
  // given up.
  EXPECT_FALSE(Logged("Token refresh got no answer"));
}

TEST_F(LoginFlowSiteTest, TheRegisterAndResetLinksOpenTheSitePages) {
  std::vector<std::string> opened;
  LoginPresenterImpl::Options options;
  // No page is fetched: open_page only records the addresses, so nothing needs to listen there.
  options.site_url = "http://127.0.0.1:1";
  options.open_page = base::Bind(&KeepUrl, &opened);
  LoginWindowModel* model = StartModel(options);
  model->OpenRegisterPage();
  model->OpenResetPasswordPage();
  EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:1/page/register",
                                              "http://127.0.0.1:1/page/reset-password"}));
}

}  // namespace
