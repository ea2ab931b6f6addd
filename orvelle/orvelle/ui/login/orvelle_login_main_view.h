// The login window: the version and a close button over a banner, and
// below it either the account form or the status view. The window shows
// what its LoginWindowModel holds and hands the model what the user does;
// the model owns the presenter and makes every decision of the login.
//
// The window is built hidden. It shows itself once the login needs the
// user (the form, an error, a page the site asks for), or when an
// automatic login with the saved token takes longer than a moment; a
// saved login that the site takes at once never shows a window.
//
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/login/kessamo_captcha_view.h"
#include "orvelle/orvelle/ui/login/logining_status_view.h"
#include "orvelle/orvelle/ui/login/login_window_model.h"
#include "orvelle/orvelle/ui/login/orvelle_login_info_collection_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/focus/focus_manager.h"

class OrvelleLabel;

namespace views {
class ImageButton;
}

class OrvelleLoginMainView : public OrvelleWidgetDelegate,
                             public LoginWindowModel::Surface,
                             public OrvelleLoginInfoCollectionView::Delegate,
                             public LoginingStatusView::Delegate,
                             public CaptchaFrameDelegate,
                             public views::ButtonListener,
                             public views::FocusChangeListener,
                             public FrameHitTestDelegate {
 public:
  static const char kViewClassName[];
  // How long an automatic login may run before the window shows.
  static constexpr int kAutoLoginShowDelayMs = 1000;

  // |result| is the caller's cell: 1 once a login was stored. |on_closed|
  // runs when the window is gone.
  OrvelleLoginMainView(secret::SecretCore* secret_core,
                       int* result,
                       base::Closure on_closed,
                       LoginPresenterImpl::Options options = LoginPresenterImpl::Options());
  ~OrvelleLoginMainView() override;
  OrvelleLoginMainView(const OrvelleLoginMainView&) = delete;
  OrvelleLoginMainView& operator=(const OrvelleLoginMainView&) = delete;

  // Makes the window (hidden) and starts the login in it.
  static OrvelleLoginMainView* Create(secret::SecretCore* secret_core,
                                      int* result,
                                      base::Closure on_closed,
                                      LoginPresenterImpl::Options options = LoginPresenterImpl::Options());

  LoginWindowModel* model() const { return model_.get(); }
  OrvelleLoginInfoCollectionView* form() const { return form_; }
  LoginingStatusView* status_view() const { return status_; }
  views::ImageButton* close_button() const { return close_button_; }
  // The open notice bubbles, or null.
  views::Widget* notice_bubble() const { return notice_bubble_; }
  views::Widget* caps_lock_bubble() const { return caps_lock_bubble_; }

  // views::WidgetDelegate:
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // views::View:
  const char* GetClassName() const override;
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

  // LoginWindowModel::Surface:
  void OnLoginStateChanged(LoginWindowState state) override;
  void OnLoginFormChanged() override;
  void ShowLoginBubble(LoginField field, int text_id) override;
  void ShowCaptchaFrame(const std::string& url, int mode) override;
  void CloseCaptchaFrame() override;
  bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) override;
  void CloseLoginWindow() override;

  // OrvelleLoginInfoCollectionView::Delegate:
  void OnLoginPressed() override;
  void OnLinkPressed(int link) override;
  void OnAccountEdited(int reason) override;
  void OnPasswordEdited() override;
  void OnRememberToggled(bool checked) override;
  void OnAutoLoginToggled(bool checked) override;
  void OnPasswordKey() override;

  // LoginingStatusView::Delegate:
  void OnStatusReturn() override;
  void OnStatusTextChanged(const base::string16& text) override;

  // CaptchaFrameDelegate:
  void OnCaptchaCompleted(const CaptchaResult& captcha) override;
  void OnSecondaryVerifyValidateLogin(const secret::SecondaryVerifyInfo& info) override;
  void OnSecondaryVerifyCompleted() override;
  void OnCaptchaFrameClosed(bool completed) override;
  void OnChangePasswordCompleted() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::FocusChangeListener:
  void OnWillChangeFocus(views::View* focused_before, views::View* focused_now) override {}
  void OnDidChangeFocus(views::View* focused_before, views::View* focused_now) override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void BuildRows();
  int BannerHeightForWidth(int width) const;
  void ShowWindowIfHidden();
  void FocusFirstEmptyField();
  void ShowForm();
  void ShowStatusError(const base::string16& text);
  void LoadAvatar(int64_t uid);
  void OnAvatarLoaded(int64_t uid, std::shared_ptr<std::string> bytes, std::shared_ptr<bool> found);
  void SetAvatars(const std::string* bytes, bool found);
  void UpdateCapsLockBubble();
  views::Widget* ShowBubble(views::View* anchor, const base::string16& text);
  void CloseBubble(views::Widget** bubble);

  class BubbleTracker;

  std::unique_ptr<LoginWindowModel> model_;
  base::Closure on_closed_;
  views::View* title_row_ = nullptr;
  OrvelleLabel* version_label_ = nullptr;
  views::ImageButton* close_button_ = nullptr;
  OrvelleLoginInfoCollectionView* form_ = nullptr;
  LoginingStatusView* status_ = nullptr;
  const gfx::ImageSkia* banner_ = nullptr;
  // Width to height of the banner, taken once.
  double banner_ratio_ = 0;
  int64_t avatar_uid_ = 0;
  bool started_ = false;
  views::Widget* notice_bubble_ = nullptr;
  views::Widget* caps_lock_bubble_ = nullptr;
  std::unique_ptr<BubbleTracker> bubble_tracker_;
  base::OneShotTimer show_timer_;
  base::WeakPtrFactory<OrvelleLoginMainView> weak_factory_{this};
};
