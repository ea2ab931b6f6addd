#include "orvelle/orvelle/ui/login/login_window_modal.h"

#include "base/logging.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/ui/login/login_window_model.h"

namespace orvelle {

namespace {

// Ends the nested loop wherever the login would wait for the user.
class WindowlessLoginSurface : public LoginWindowModel::Surface {
 public:
  bool finished() const { return finished_; }
  void RunUntilFinished() {
    if (!finished_)
      run_loop_.Run();
  }

  // LoginWindowModel::Surface:
  void OnLoginStateChanged(LoginWindowState state) override {
    if (state == LoginWindowState::kError) {
      LOG(WARNING) << "The login failed, and this build has no login window to try again";
      Finish();
    }
  }
  void OnLoginFormChanged() override {}
  void ShowLoginBubble(LoginField field, int text_id) override {}
  void ShowCaptchaFrame(const std::string& url, int mode) override {
    LOG(WARNING) << (mode == LoginWindowModel::kCaptchaFrameCaptcha ? "The site asks for a captcha"
                                                                     : "The site asks for a secondary verification")
                 << ", which needs the login window; this build has none";
    Finish();
  }
  void CloseCaptchaFrame() override {}
  bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) override { return false; }
  void CloseLoginWindow() override { Finish(); }

 private:
  void Finish() {
    finished_ = true;
    run_loop_.Quit();
  }

  base::RunLoop run_loop_;
  bool finished_ = false;
};

}  // namespace

void ShowLoginWindowModal(secret::SecretCore* secret_core, int* result) {
  WindowlessLoginSurface surface;
  LoginWindowModel model(secret_core, &surface, result);
  model.Start();
  if (model.state() == LoginWindowState::kForm) {
    LOG(WARNING) << "No saved login to sign in with, and this build has no login window";
    return;
  }
  surface.RunUntilFinished();
}

}  // namespace orvelle
