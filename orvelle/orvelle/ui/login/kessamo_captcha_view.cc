/*
 * Runs the captcha or verification page in a modal frame and passes its outcome to the delegate.
 * ShowCaptchaFrame records the frame in g_captcha_view_instance, which the other free functions
 * use to reach it. OnWebMessage turns page messages into delegate calls and keeps completed_ up to
 * date; OnWidgetDestroying reports that flag once. A verification makes a round trip: the page's
 * ticket goes to the delegate, the result comes back through SetSecondaryVerifyResult, and the
 * page is told once the token cookies are set.
 */
#include "orvelle/orvelle/ui/login/kessamo_captcha_view.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

// Not an owning pointer; set in ShowCaptchaFrame and cleared when the frame's widget or the frame
// itself is destroyed.
KessamoCaptchaView* g_captcha_view_instance = nullptr;

// The captcha's 260-wide puzzle with its margins; the verification page is
// taller.
constexpr int kCaptchaWidth = 300;
constexpr int kCaptchaHeight = 282;
constexpr int kVerifyWidth = 360;
constexpr int kVerifyHeight = 468;

}  // namespace

KessamoCaptchaView::KessamoCaptchaView(const std::string& url, int mode, CaptchaFrameDelegate* delegate)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), base::string16(), 1),
      mode_(mode),
      url_(url),
      title_(GetLocalizedString(mode == kModeCaptcha ? IDS_LOGIN_CAPTCHA_TITLE : IDS_LOGIN_VERIFY_TITLE)),
      delegate_(delegate) {}

// Covers a frame that goes away without OnWidgetDestroying having run for it. The comparison keeps
// another frame's entry in place.
KessamoCaptchaView::~KessamoCaptchaView() {
  if (g_captcha_view_instance == this)
    g_captcha_view_instance = nullptr;
}

KessamoCaptchaView* KessamoCaptchaView::instance() {
  return g_captcha_view_instance;
}

void KessamoCaptchaView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (!details.is_add || details.child != this || page_)
    return;
  // Any mode other than kModeCaptcha is treated as verification, here as in the title and the
  // size.
  page_ = new KessamoWebBrowserView(mode_ == kModeCaptcha ? BROWSER_KIND_GEETEST : BROWSER_KIND_SEC_SIGN_IN_VERIFY,
                                    url_, this);
  AddChildView(page_);
}

gfx::Size KessamoCaptchaView::GetPreferredSize() {
  return mode_ == kModeCaptcha
             ? gfx::Size(GetLengthByDPIScale(kCaptchaWidth), GetLengthByDPIScale(kCaptchaHeight))
             : gfx::Size(GetLengthByDPIScale(kVerifyWidth), GetLengthByDPIScale(kVerifyHeight));
}

void KessamoCaptchaView::Layout() {
  if (page_)
    page_->SetBoundsRect(GetContentsBounds());
}

base::string16 KessamoCaptchaView::GetWindowTitle() const {
  return title_;
}

// The login window waits for the page: it takes no input meanwhile.
ui::ModalType KessamoCaptchaView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// The result and the cookies can arrive in either order: if the cookies are already set the page
// is told now, otherwise OnTokenCookiesSet does it later.
void KessamoCaptchaView::SetSecondaryVerifyInfo(const secret::SecondaryVerifyInfo& info) {
  verify_info_ = info;
  if (VelumWrapper::GetInstance()->token_cookies_set())
    OnTokenCookiesReady();
}

void KessamoCaptchaView::OnTokenCookiesSet(bool all_success) {
  OnTokenCookiesReady();
}

// Returns quietly while the result, the page or its browser is missing. verify_info_ is kept, so a
// later cookie notice can still deliver it.
void KessamoCaptchaView::OnTokenCookiesReady() {
  if (!verify_info_ || !page_ || !page_->GetBrowserHandle())
    return;
  VelumValueMap values;
  values["target_url"] = VelumValue::String(verify_info_->target_url);
  values["callbackId"] = VelumValue::String(verify_info_->callback_id);
  VelumWrapper::GetInstance()->ExecuteJsFunctionWithKV(*page_->GetBrowserHandle(),
                                                       "SecondaryVerifyAccessTokenCompleted", &values);
}

// Closing ends in OnWidgetDestroying, which reports completed_, so the branches set the flag
// before they call Close().
void KessamoCaptchaView::OnWebMessage(const std::string& name, const VelumValueMap* args) {
  if (name == "GeetestVerifyCompleted" || name == "GeetestImageCaptchaVerifyCompleted") {
    CaptchaResult result;
    if (name == "GeetestVerifyCompleted") {
      result.challenge = VelumMapString(args, "challenge");
      result.validate = VelumMapString(args, "validate");
      result.seccode = VelumMapString(args, "seccode");
    } else {
      result.captcha = VelumMapString(args, "captcha");
    }
    if (delegate_)
      delegate_->OnCaptchaCompleted(result);
    completed_ = true;
    Close();
  } else if (name == "GeetestClosed") {
    // completed_ stays as it is: false if the user dismissed the captcha without an answer.
    Close();
  } else if (name == "SecondaryVerifyValidateLogin") {
    // The frame stays open here, since the page still waits for the result of the login made with
    // this ticket.
    completed_ = true;
    if (delegate_)
      delegate_->OnSecondaryVerifyValidateLogin(
          {VelumMapString(args, "ticket"), VelumMapString(args, "target_url"), VelumMapString(args, "callbackId")});
  } else if (name == "SecondaryVerifyCompleted") {
    completed_ = true;
    Close();
    // delegate_ is read after Close(), so this relies on the view still existing when Close()
    // returns.
    if (delegate_)
      delegate_->OnSecondaryVerifyCompleted();
  } else if (name == "kessamo_cef_on_title_changed") {
    // Stored first, because the widget reads the title back through GetWindowTitle.
    title_ = base::UTF8ToUTF16(VelumMapString(args, "title"));
    if (GetWidget())
      GetWidget()->UpdateWindowTitle();
  } else if (name == "ChangePasswordCompleted") {
    if (delegate_)
      delegate_->OnChangePasswordCompleted();
    // The new password does not log anyone in, so a frame closed after this reports that it was
    // not completed.
    completed_ = false;
  } else if (name == "ChangePasswordReLogin") {
    completed_ = false;
    Close();
  }
}

void KessamoCaptchaView::Close() {
  if (GetWidget())
    GetWidget()->Close();
}

// Reports the close to the delegate once, however often it is called. The global pointer is
// cleared first, so that the delegate can open a new frame from within OnCaptchaFrameClosed.
void KessamoCaptchaView::OnWidgetDestroying(views::Widget* widget) {
  if (widget == GetWidget() && !closed_reported_) {
    closed_reported_ = true;
    if (g_captcha_view_instance == this)
      g_captcha_view_instance = nullptr;
    LOG(INFO) << "Captcha frame closed (" << (completed_ ? "completed" : "not completed") << ")";
    if (delegate_)
      delegate_->OnCaptchaFrameClosed(completed_);
  }
  OrvelleWidgetDelegate::OnWidgetDestroying(widget);
}

namespace orvelle {

void ShowCaptchaFrame(views::Widget* parent, const std::string& url, int mode, CaptchaFrameDelegate* delegate) {
  // A second call stops a debug build; in a release build it leaves the first frame and its
  // delegate untouched.
  DCHECK(!g_captcha_view_instance);
  if (g_captcha_view_instance)
    return;
  views::Widget::InitParams params;
  views::Widget* widget = CreateProgramWidget(OrvelleNativeWidget::kActionClose, parent, &params);
  auto* frame = new KessamoCaptchaView(url, mode, delegate);
  frame->set_centre_on_parent(true);
  // Set before the window is shown, so that instance() already finds the frame while it opens.
  g_captcha_view_instance = frame;
  OrvelleWidgetDelegate::ShowModalWindow(frame, widget, params);
  LOG(INFO) << (mode == KessamoCaptchaView::kModeCaptcha ? "Captcha frame shown" : "Verification frame shown");
}

void CloseCaptchaFrame() {
  if (g_captcha_view_instance && g_captcha_view_instance->GetWidget())
    g_captcha_view_instance->GetWidget()->Close();
}

bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) {
  DCHECK(g_captcha_view_instance);
  if (!g_captcha_view_instance)
    return false;
  g_captcha_view_instance->SetSecondaryVerifyInfo(info);
  return true;
}

}  // namespace orvelle
