// The small window over the login window that holds the site's captcha
// page or its sign-in verification page. The page reports its outcome as
// browser messages; the frame turns them into calls on its delegate (the
// login window) and closes itself when the page is done. At most one frame
// is open at a time. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orvelle/orvelle/ui/controls/kessamo_web_browser_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/login/login_presenter.h"

class CaptchaFrameDelegate {
 public:
  virtual void OnCaptchaCompleted(const CaptchaResult& captcha) = 0;
  virtual void OnSecondaryVerifyValidateLogin(const secret::SecondaryVerifyInfo& info) = 0;
  virtual void OnSecondaryVerifyCompleted() = 0;
  // |completed|: the page finished its step (a captcha answered, a
  // verification confirmed) before the frame closed.
  virtual void OnCaptchaFrameClosed(bool completed) = 0;
  virtual void OnChangePasswordCompleted() = 0;

 protected:
  virtual ~CaptchaFrameDelegate() = default;
};

class KessamoCaptchaView : public OrvelleWidgetDelegate, public KessamoWebBrowserDelegate {
 public:
  static constexpr int kModeCaptcha = 0;
  static constexpr int kModeSecondaryVerify = 1;

  KessamoCaptchaView(const std::string& url, int mode, CaptchaFrameDelegate* delegate);
  ~KessamoCaptchaView() override;
  KessamoCaptchaView(const KessamoCaptchaView&) = delete;
  KessamoCaptchaView& operator=(const KessamoCaptchaView&) = delete;

  // The open frame, or null.
  static KessamoCaptchaView* instance();

  int mode() const { return mode_; }
  bool completed() const { return completed_; }
  KessamoWebBrowserView* page() const { return page_; }
  // The delegate goes before its frame when the login window closes first.
  void set_delegate(CaptchaFrameDelegate* delegate) { delegate_ = delegate; }
  // Keeps the completed verification; the page hears of it once the
  // browser holds the new login's cookies.
  void SetSecondaryVerifyInfo(const secret::SecondaryVerifyInfo& info);

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // views::WidgetDelegate:
  base::string16 GetWindowTitle() const override;
  ui::ModalType GetModalType() const override;

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

  // KessamoWebBrowserDelegate:
  void OnTokenCookiesSet(bool all_success) override;
  void OnWebMessage(const std::string& name, const VelumValueMap* args) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void OnTokenCookiesReady();
  void Close();

  const int mode_;
  const std::string url_;
  base::string16 title_;
  CaptchaFrameDelegate* delegate_;
  bool completed_ = false;
  bool closed_reported_ = false;
  std::optional<secret::SecondaryVerifyInfo> verify_info_;
  KessamoWebBrowserView* page_ = nullptr;
};

namespace orvelle {

// Opens the frame for |url| over |parent|. |mode| is
// KessamoCaptchaView::kModeCaptcha or kModeSecondaryVerify.
void ShowCaptchaFrame(views::Widget* parent, const std::string& url, int mode, CaptchaFrameDelegate* delegate);
// Closes the open frame, if any.
void CloseCaptchaFrame();
// Hands a completed verification to the open frame; false when none is open.
bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info);

}  // namespace orvelle
