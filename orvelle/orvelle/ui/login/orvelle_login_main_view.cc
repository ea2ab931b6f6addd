/*
 * Builds the login window's views, fits the window around them and carries calls between the model
 * on one side and the form, the status view and the captcha frame on the other. The child views
 * come into being only when this view joins a widget, so Create() sets up the widget before it
 * starts the model. A state change swaps the form and the status view, and OnStatusTextChanged()
 * then fits and recentres the window. Avatar files are read on the file thread and come back
 * through a weak pointer. The two bubble pointers are shared with BubbleTracker, which clears them
 * when a bubble's widget dies.
 */
#include "orvelle/orvelle/ui/login/orvelle_login_main_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/login/caps_lock_state.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/window/hit_test.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/button/checkbox.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Left padding of the title row, before the version label.
constexpr int kVersionInset = 10;
constexpr char kAvatarFileName[] = "avatar.jpg";
// An avatar file larger than this is not an avatar.
constexpr size_t kMaxAvatarBytes = 4 * 1024 * 1024;

bool InUploadMode() {
  return OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC);
}

// Runs while the base class is being constructed, so it must not need any member of the view.
gfx::ImageSkia WindowIcon() {
  return *GetImageSkiaNamed(InUploadMode() ? IDR_LOGIN_ICON_UPLOAD : IDR_MAIN_LIBRARY_ICON);
}

// Runs on the file thread.
void ReadAvatarFile(int64_t uid, std::shared_ptr<std::string> bytes, std::shared_ptr<bool> found) {
  // If the lookup fails, both results stay as the caller made them: no bytes, not found.
  base::FilePath user_data;
  if (!base::PathService::Get(orvelle::DIR_USER_DATA, &user_data))
    return;
  // For uid 42 this is 42/avatar.jpg under the user data directory.
  const base::FilePath path = user_data.Append(base::Int64ToString(uid)).Append(kAvatarFileName);
  *found = base::PathExists(path);
  // A failed read can leave part of the file in the string, for instance the first 4 MB of a 5 MB
  // file. Clearing it gives "found, but no bytes", which SetAvatars() treats differently from a
  // missing file.
  if (*found && !base::ReadFileToString(path, bytes.get(), kMaxAvatarBytes))
    bytes->clear();
}

}  // namespace

// Forgets a notice bubble when its widget goes.
class OrvelleLoginMainView::BubbleTracker : public views::WidgetObserver {
 public:
  explicit BubbleTracker(OrvelleLoginMainView* owner) : owner_(owner) {}

  // Undone by Untrack() when CloseBubble() closes the widget, or by OnWidgetDestroying() when the
  // widget goes by itself.
  void Track(views::Widget* bubble) { bubble->AddObserver(this); }
  void Untrack(views::Widget* bubble) { bubble->RemoveObserver(this); }

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override {
    widget->RemoveObserver(this);
    // One tracker serves both bubbles, so the pointer tells which slot to clear. A slot left set
    // would make the next CloseBubble() call into a dead widget.
    if (owner_->notice_bubble_ == widget)
      owner_->notice_bubble_ = nullptr;
    if (owner_->caps_lock_bubble_ == widget)
      owner_->caps_lock_bubble_ = nullptr;
  }

 private:
  // Not owned. The view owns this tracker through bubble_tracker_, so the pointer stays valid as
  // long as the tracker lives.
  OrvelleLoginMainView* owner_;
};

const char OrvelleLoginMainView::kViewClassName[] = "OrvelleLoginMainView";

// The model gets this view as its surface here but is started only in Create(), once the child
// views exist.
OrvelleLoginMainView::OrvelleLoginMainView(secret::SecretCore* secret_core,
                                           int* result,
                                           base::Closure on_closed,
                                           LoginPresenterImpl::Options options)
    : OrvelleWidgetDelegate(WindowIcon(), GetLocalizedString(IDS_LOGIN_WINDOW_TITLE), 0),
      model_(std::make_unique<LoginWindowModel>(secret_core, this, result, std::move(options))),
      on_closed_(std::move(on_closed)),
      bubble_tracker_(std::make_unique<BubbleTracker>(this)) {
  // A banner of 600x200 gives a ratio of 3.0. An empty image leaves the ratio at 0, which the
  // size, layout and paint code reads as "no banner"; the height check also keeps the division
  // from dividing by zero.
  banner_ = GetImageSkiaNamed(InUploadMode() ? IDR_LOGIN_BANNER_UPLOAD : IDR_LOGIN_BANNER);
  if (!banner_->isNull() && banner_->height() > 0)
    banner_ratio_ = static_cast<double>(banner_->width()) / banner_->height();
}

OrvelleLoginMainView::~OrvelleLoginMainView() {
  // The model goes first: nothing it still hears may reach the views.
  model_.reset();
  // The callback runs inside the destructor, when model() already returns null, so it must not use
  // the view. A null closure is allowed.
  if (!on_closed_.is_null())
    on_closed_.Run();
}

OrvelleLoginMainView* OrvelleLoginMainView::Create(secret::SecretCore* secret_core,
                                                   int* result,
                                                   base::Closure on_closed,
                                                   LoginPresenterImpl::Options options) {
  auto* view = new OrvelleLoginMainView(secret_core, result, std::move(on_closed), std::move(options));
  views::Widget::InitParams params;
  views::Widget* widget = CreateProgramWidget(OrvelleNativeWidget::kActionClose, nullptr, &params);
  ShowWindow(view, widget, params, false, true);
  // Set before Start(), so that a kForm state reported from inside it can already show the window.
  view->started_ = true;
  view->model_->Start();
  // Covers a model that stands in kForm after Start() without having reported a change. If it did
  // report one, the window is visible by now and the call does nothing.
  if (view->model_->state() == LoginWindowState::kForm)
    view->ShowWindowIfHidden();
  return view;
}

// Building ---------------------------------------------------------------------------

void OrvelleLoginMainView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Called for adds and removes below this view as well, including those BuildRows() makes. Only
  // the add of this view itself counts, and title_row_ keeps a second add from building the rows
  // twice.
  if (!details.is_add || details.child != this || title_row_)
    return;
  BuildRows();
  // The focus manager belongs to the widget and can be reached only from here on.
  // OnWidgetDestroying() takes the listener off again.
  if (views::FocusManager* focus_manager = GetFocusManager())
    focus_manager->AddFocusChangeListener(this);
}

// The three rows become children, which the view hierarchy owns; the members only point at them.
// The form starts visible and the status view hidden, and later code switches the two as a pair.
void OrvelleLoginMainView::BuildRows() {
  // OnPaint() fills the background itself.
  set_background(nullptr);
  title_row_ = new views::View;
  auto* title_layout = new views::GridLayout(title_row_);
  title_row_->SetLayoutManager(title_layout);
  views::ColumnSet* columns = title_layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, kVersionInset);
  columns->AddColumn(views::GridLayout::LEADING, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0, 0);
  // The only column that grows: it takes the spare width and so pushes the close button to the
  // right edge.
  columns->AddPaddingColumn(1.0f, 0);
  columns->AddColumn(views::GridLayout::TRAILING, views::GridLayout::LEADING, 0, views::GridLayout::USE_PREF, 0,
                     0);
  version_label_ = new OrvelleLabel(OrvelleContext::Current()->GetExecutableVersion(), kFontPx14);
  version_label_->SetTextColor(SK_ColorWHITE);
  close_button_ = new views::ImageButton(this);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_LOGIN_CLOSE));
  close_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_LOGIN_CLOSE_HOVER));
  close_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(IDR_LOGIN_CLOSE_PRESSED));
  close_button_->SetTooltipText(GetLocalizedString(IDS_TITLEBAR_CLOSE));
  title_layout->StartRow(0, 0);
  title_layout->AddView(version_label_);
  title_layout->AddView(close_button_);
  AddChildView(title_row_);

  form_ = new OrvelleLoginInfoCollectionView(this);
  AddChildView(form_);
  status_ = new LoginingStatusView(this);
  status_->SetVisible(false);
  AddChildView(status_);
}

// Size and layout --------------------------------------------------------------------

int OrvelleLoginMainView::BannerHeightForWidth(int width) const {
  // Adding 0.5 rounds to the nearest pixel: at a ratio of 3.0 a width of 500 gives 166.67, which
  // becomes 167.
  return banner_ratio_ > 0 ? static_cast<int>(width / banner_ratio_ + 0.5) : 0;
}

// The width is that of the widest part, and the height is the banner scaled to that width plus the
// lower view. With a 600x200 banner and a 400x250 form the result is 600x450. The title row lies
// over the banner, so its height counts only when there is no banner.
gfx::Size OrvelleLoginMainView::GetPreferredSize() {
  // The rows must have been built before anyone asks for a size. Debug builds stop here; others
  // get an empty size.
  if (!title_row_ || !form_ || !status_) {
    DCHECK(false) << "login frame prefersize invalid ptr";
    LOG(WARNING) << "login frame prefersize invalid ptr";
    return gfx::Size();
  }
  const gfx::Size form = form_->GetPreferredSize();
  const int banner_width = banner_ratio_ > 0 ? banner_->width() : 0;
  const int width = std::max({title_row_->GetPreferredSize().width(), form.width(), banner_width});
  const int top = banner_ratio_ > 0 ? BannerHeightForWidth(width) : title_row_->GetPreferredSize().height();
  // Only the view on screen counts, so callers must switch visibility before they ask for the new
  // size.
  const views::View* bottom = status_->visible() ? static_cast<views::View*>(status_) : form_;
  const int bottom_height = bottom == form_ ? form.height() : status_->GetHeightForWidth(width);
  // A negative height from the status view counts as zero.
  return gfx::Size(width, top + std::max(bottom_height, 0));
}

void OrvelleLoginMainView::Layout() {
  if (!title_row_)
    return;
  title_row_->SetBounds(0, 0, width(), title_row_->GetPreferredSize().height());
  // Both lower views are placed, the hidden one too, each at its own height and flush with the
  // bottom edge. In a view 450 high, a form 250 high starts at y 200, just under a banner 200
  // high.
  for (views::View* bottom : {static_cast<views::View*>(form_), static_cast<views::View*>(status_)}) {
    const int height = bottom == form_ ? form_->GetPreferredSize().height() : status_->GetHeightForWidth(width());
    bottom->SetBounds(0, this->height() - height, width(), height);
  }
}

// Child views paint after this, so the version and the close button appear on top of the banner.
void OrvelleLoginMainView::OnPaint(gfx::Canvas* canvas) {
  canvas->FillRect(GetLocalBounds(), SK_ColorWHITE);
  if (banner_ratio_ > 0)
    canvas->DrawImageInt(*banner_, 0, 0, banner_->width(), banner_->height(), 0, 0, width(),
                         BannerHeightForWidth(width()), true);
}

const char* OrvelleLoginMainView::GetClassName() const {
  return kViewClassName;
}

views::NonClientFrameView* OrvelleLoginMainView::CreateNonClientFrameView(views::Widget* widget) {
  auto* frame = new OrvelleNonTitleBarFrameView(this);
  frame->SetBackgroundColor(SK_ColorWHITE);
  return frame;
}

// Tells which parts drag the window. The title row does, except for the close button, and so does
// the banner below it; the visible lower view takes clicks as client area. Before the rows exist,
// and outside the view, nothing is hit.
int OrvelleLoginMainView::NonClientHitTest(const gfx::Point& point) {
  if (!title_row_)
    return HTNOWHERE;
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  if (!GetLocalBounds().Contains(local))
    return HTNOWHERE;
  if (local.y() < title_row_->bounds().bottom()) {
    gfx::Point in_button = local;
    // HitTestPoint() expects a point relative to the button, not to this view.
    ConvertPointToTarget(this, close_button_, &in_button);
    return close_button_->HitTestPoint(in_button) ? HTCLIENT : HTCAPTION;
  }
  // With neither lower view shown, everything under the title row is client area and doesn't drag
  // the window.
  if (!form_->visible() && !status_->visible())
    return HTCLIENT;
  for (views::View* bottom : {static_cast<views::View*>(form_), static_cast<views::View*>(status_)}) {
    if (bottom->visible() && bottom->bounds().Contains(local))
      return HTCLIENT;
  }
  return HTCAPTION;
}

// Showing and closing ------------------------------------------------------------------

void OrvelleLoginMainView::ShowWindowIfHidden() {
  // Stopped before the checks below: whatever led here, a delayed show has no more use.
  show_timer_.Stop();
  views::Widget* widget = GetWidget();
  if (!widget || widget->IsClosed() || widget->IsVisible())
    return;
  // CenterWindow() takes the outer size, so the client size first goes through the frame view,
  // which adds its borders.
  widget->CenterWindow(widget->non_client_view()->frame_view()->GetWindowBoundsForClientBounds(
                                 gfx::Rect(GetPreferredSize())).size());
  widget->Show();
  widget->Activate();
  if (form_->visible())
    FocusFirstEmptyField();
  LOG(INFO) << "Login window shown";
  const gfx::Point box = form_->auto_login_box()->GetBoundsInScreen().CenterPoint();
  LOG(INFO) << "Login auto-login box at " << box.x() << "," << box.y();
}

void OrvelleLoginMainView::FocusFirstEmptyField() {
  // With both fields filled the password field is the choice.
  views::Textfield* field =
      form_->account_field()->text().empty() ? form_->account_field() : form_->password_field();
  field->RequestFocus();
}

void OrvelleLoginMainView::CloseLoginWindow() {
  // The timer goes first so that it can't fire for a window on its way out. Widget::Close()
  // destroys the window later, from the message loop, so callers up the stack such as
  // ButtonPressed() can still return through this view. OnWidgetDestroying() repeats the bubble
  // cleanup for a window closed in another way.
  show_timer_.Stop();
  CloseBubble(&notice_bubble_);
  CloseBubble(&caps_lock_bubble_);
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

void OrvelleLoginMainView::OnWidgetDestroying(views::Widget* widget) {
  if (widget == GetWidget()) {
    // A frame still open goes with the window and reports to nobody.
    if (KessamoCaptchaView* frame = KessamoCaptchaView::instance()) {
      // The delegate must be cleared before the close. The other way round, the close could still
      // reach OnCaptchaFrameClosed(), which lays out and focuses the views of a dying window.
      frame->set_delegate(nullptr);
      orvelle::CloseCaptchaFrame();
    }
    if (views::FocusManager* focus_manager = GetFocusManager())
      focus_manager->RemoveFocusChangeListener(this);
    CloseBubble(&notice_bubble_);
    CloseBubble(&caps_lock_bubble_);
  }
  OrvelleWidgetDelegate::OnWidgetDestroying(widget);
}

void OrvelleLoginMainView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == close_button_)
    CloseLoginWindow();
}

// The model's changes ------------------------------------------------------------------

void OrvelleLoginMainView::OnLoginStateChanged(LoginWindowState state) {
  // A change that comes before BuildRows() has no views to act on and is dropped.
  if (!title_row_)
    return;
  switch (state) {
    case LoginWindowState::kForm:
      ShowForm();
      // Until Create() has set started_, the change only swaps the views, as the window is still
      // being set up.
      if (started_)
        ShowWindowIfHidden();
      return;
    case LoginWindowState::kLoggingIn:
      form_->SetVisible(false);
      status_->SetVisible(true);
      status_->ShowLoggingIn();
      // Only a hidden window needs the timer. A form or an error that comes within the 1000 ms
      // shows the window at once and stops it, as does CloseLoginWindow(). The timer is a member,
      // so destroying the view cancels the pending call.
      if (GetWidget() && !GetWidget()->IsVisible())
        show_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kAutoLoginShowDelayMs), this,
                          &OrvelleLoginMainView::ShowWindowIfHidden);
      return;
    case LoginWindowState::kError: {
      const orvelle::LoginErrorDisplay& display = model_->status_display();
      ShowStatusError(orvelle::FormatLoginErrorText(model_->status_code(), display,
                                                    GetLocalizedString(display.text_id)));
      return;
    }
    case LoginWindowState::kCaptcha:
    case LoginWindowState::kVerify:
    case LoginWindowState::kDone:
      // The pages are shown by ShowCaptchaFrame; a finished login closes.
      return;
  }
}

void OrvelleLoginMainView::ShowForm() {
  status_->StopReturnTimer();
  status_->SetVisible(false);
  form_->SetVisible(true);
  // Called for its resizing; the text is not used there. It must come after the two visibility
  // changes, since GetPreferredSize() measures whichever view is visible.
  OnStatusTextChanged(base::string16());
}

void OrvelleLoginMainView::ShowStatusError(const base::string16& text) {
  // The views are switched before the text is set, so a size asked for during ShowError() is that
  // of the status view and not of the form.
  form_->SetVisible(false);
  status_->SetVisible(true);
  status_->ShowError(text);
  ShowWindowIfHidden();
}

void OrvelleLoginMainView::OnLoginFormChanged() {
  if (!form_)
    return;
  form_->SetAccount(model_->account());
  // In saved token mode the model's password is not read; the form shows its mask instead.
  if (model_->saved_token_mode())
    form_->ShowSavedLoginMask();
  else
    form_->SetPassword(model_->password());
  form_->SetRemember(model_->remember());
  form_->SetAutoLogin(model_->auto_login());
  // The file is read again only for another uid, not on each change of the form. avatar_uid_
  // starts at 0, so a first uid of 0 loads nothing.
  if (model_->avatar_uid() != avatar_uid_)
    LoadAvatar(model_->avatar_uid());
}

void OrvelleLoginMainView::ShowLoginBubble(LoginField field, int text_id) {
  views::View* anchor = field == LoginField::kAccount ? static_cast<views::View*>(form_->account_field())
                                                      : static_cast<views::View*>(form_->password_field());
  // One notice at a time: a second one replaces the first, even on the same field. While the
  // window is hidden ShowBubble() returns null and the slot stays empty.
  CloseBubble(&notice_bubble_);
  notice_bubble_ = ShowBubble(anchor, GetLocalizedString(text_id));
}

void OrvelleLoginMainView::ShowCaptchaFrame(const std::string& url, int mode) {
  // The page asks the user: the window that holds it must be on screen.
  ShowWindowIfHidden();
  // Each mode other than kCaptchaFrameCaptcha opens the frame for the secondary verification.
  orvelle::ShowCaptchaFrame(GetWidget(), url,
                            mode == LoginWindowModel::kCaptchaFrameCaptcha ? KessamoCaptchaView::kModeCaptcha
                                                                           : KessamoCaptchaView::kModeSecondaryVerify,
                            this);
}

void OrvelleLoginMainView::CloseCaptchaFrame() {
  // The qualified name picks the free function; without it the method would call itself without
  // end.
  orvelle::CloseCaptchaFrame();
}

bool OrvelleLoginMainView::SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) {
  // False when no frame is open to take the result.
  return KessamoCaptchaView::instance() && orvelle::SetSecondaryVerifyResult(info);
}

// The captcha and verification frame ----------------------------------------------------

void OrvelleLoginMainView::OnCaptchaCompleted(const CaptchaResult& captcha) {
  model_->OnCaptchaCompleted(captcha);
}

void OrvelleLoginMainView::OnSecondaryVerifyValidateLogin(const secret::SecondaryVerifyInfo& info) {
  model_->OnSecondaryVerifyValidateLogin(info);
}

void OrvelleLoginMainView::OnSecondaryVerifyCompleted() {
  model_->OnSecondaryVerifyCompleted();
}

void OrvelleLoginMainView::OnCaptchaFrameClosed(bool completed) {
  // The model goes first because it may change the state, and with it which view is visible. The
  // check below relies on the outcome: if the form isn't back, the focus is left alone.
  model_->OnCaptchaFrameClosed(completed);
  Layout();
  SchedulePaint();
  if (!form_->visible())
    return;
  FocusFirstEmptyField();
  // The window becomes active again once the frame is gone and then gives
  // the focus back to the view it had stored: the field, not the view
  // that held the focus while the form was hidden.
  views::FocusManager* focus_manager = GetFocusManager();
  // An active window has taken the focus change already and needs nothing stored.
  if (focus_manager && GetWidget() && !GetWidget()->IsActive())
    focus_manager->StoreFocusedView();
}

void OrvelleLoginMainView::OnChangePasswordCompleted() {
  model_->OnChangePasswordCompleted();
}

// The form ---------------------------------------------------------------------------

void OrvelleLoginMainView::OnLoginPressed() {
  // A press that arrives while a login is running or an error is shown is ignored.
  if (model_->state() != LoginWindowState::kForm)
    return;
  // The account is taken from the field once more. The password isn't: this class sends it only
  // from OnPasswordEdited(), and the field may hold just the saved-login mask.
  model_->SetAccount(form_->account());
  model_->PressLogin();
}

void OrvelleLoginMainView::OnLinkPressed(int link) {
  if (link == OrvelleLoginInfoCollectionView::kLinkRegister)
    model_->OpenRegisterPage();
  else if (link == OrvelleLoginInfoCollectionView::kLinkResetPassword)
    model_->OpenResetPasswordPage();
}

// A notice about an empty field is stale once the user types.
void OrvelleLoginMainView::OnAccountEdited(int reason) {
  // The reason for the edit makes no difference here.
  CloseBubble(&notice_bubble_);
  model_->SetAccount(form_->account());
}

void OrvelleLoginMainView::OnPasswordEdited() {
  CloseBubble(&notice_bubble_);
  model_->SetPassword(form_->password());
}

void OrvelleLoginMainView::OnRememberToggled(bool checked) {
  model_->SetRemember(checked);
}

void OrvelleLoginMainView::OnAutoLoginToggled(bool checked) {
  model_->SetAutoLogin(checked);
}

void OrvelleLoginMainView::OnPasswordKey() {
  // Caps Lock can change while the focus stays put, so the state is read again on a key and not
  // only on a focus change.
  UpdateCapsLockBubble();
}

// The status view ----------------------------------------------------------------------

void OrvelleLoginMainView::OnStatusReturn() {
  CloseBubble(&notice_bubble_);
  const LoginWindowState state = model_->state();
  // With a captcha or verification pending, going back counts as closing its frame uncompleted.
  // Any other state returns to the form directly.
  if (state == LoginWindowState::kCaptcha || state == LoginWindowState::kVerify)
    model_->OnCaptchaFrameClosed(false);
  else
    model_->ReturnToForm();
  Layout();
  SchedulePaint();
  // Back at the form the user goes on typing where the error left a gap.
  if (form_->visible())
    FocusFirstEmptyField();
}

void OrvelleLoginMainView::OnStatusTextChanged(const base::string16& text) {
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  // The text is not used: the new size comes from the views themselves.
  const gfx::Size client = GetPreferredSize();
  const gfx::Rect window =
      widget->non_client_view()->frame_view()->GetWindowBoundsForClientBounds(gfx::Rect(client));
  // CenterWindow() also moves the window, so it is called only for a real change of size.
  // Otherwise a window the user had dragged away would jump back to the centre.
  if (window.size() != widget->GetWindowBoundsInScreen().size())
    widget->CenterWindow(window.size());
  // Needed even at an unchanged size, since the lower views' own heights may have changed.
  Layout();
  SchedulePaint();
}

// Avatars ------------------------------------------------------------------------------

void OrvelleLoginMainView::LoadAvatar(int64_t uid) {
  // Noted before the read starts, so that OnAvatarLoaded() can tell a late answer from the current
  // one.
  avatar_uid_ = uid;
  if (uid == 0) {
    // No user: this passes empty data, not the picture used for a missing file.
    SetAvatars(nullptr, true);
    return;
  }
  // Shared by the task and its reply. The file thread writes them and the UI thread reads them
  // only after the task has ended, so no lock is needed. The task holds no pointer to the view,
  // and the weak pointer drops the reply if the view is gone.
  auto bytes = std::make_shared<std::string>();
  auto found = std::make_shared<bool>(false);
  OrvelleThread::PostTaskAndReply(
      OrvelleThread::FILE, FROM_HERE, base::Bind(&ReadAvatarFile, uid, bytes, found),
      base::Bind(&OrvelleLoginMainView::OnAvatarLoaded, weak_factory_.GetWeakPtr(), uid, bytes, found));
}

void OrvelleLoginMainView::OnAvatarLoaded(int64_t uid,
                                          std::shared_ptr<std::string> bytes,
                                          std::shared_ptr<bool> found) {
  // If uid 7 is asked for and then uid 9, the answer for 7 no longer matches and is ignored.
  if (uid == avatar_uid_)
    SetAvatars(bytes.get(), *found);
}

// A missing file gives the stock picture. A file that was found gives its bytes, or empty data if
// it couldn't be read or was too large.
void OrvelleLoginMainView::SetAvatars(const std::string* bytes, bool found) {
  // Both views get the picture, so switching between form and status needs no reload.
  for (KessamoAvatarView* avatar : {form_->avatar(), status_->avatar()}) {
    if (!found)
      avatar->SetAvatarImage(*GetImageSkiaNamed(IDR_LOGIN_AVATAR_NONE));
    else
      avatar->SetAvatarData(bytes ? *bytes : std::string());
  }
}

// Bubbles ------------------------------------------------------------------------------

void OrvelleLoginMainView::OnDidChangeFocus(views::View* focused_before, views::View* focused_now) {
  if (!form_)
    return;
  for (views::View* field : {static_cast<views::View*>(form_->account_field()),
                             static_cast<views::View*>(form_->password_field())}) {
    // Entering or leaving either field may open or end the Caps Lock notice; other focus moves
    // can't change it.
    if (focused_before == field || focused_now == field) {
      UpdateCapsLockBubble();
      return;
    }
  }
}

void OrvelleLoginMainView::UpdateCapsLockBubble() {
  views::FocusManager* focus_manager = GetFocusManager();
  // The focus alone is not enough, because the password field may keep it while the form is
  // hidden.
  const bool wanted = focus_manager && focus_manager->GetFocusedView() == form_->password_field() &&
                      form_->visible() && IsCapsLockOn();
  if (!wanted) {
    CloseBubble(&caps_lock_bubble_);
    return;
  }
  // An open bubble stays as it is. If the window was hidden and none could be made, the slot is
  // still null and the next call tries again.
  if (!caps_lock_bubble_)
    caps_lock_bubble_ = ShowBubble(form_->password_field(), GetLocalizedString(IDS_LOGIN_CAPS_LOCK_ON));
}

views::Widget* OrvelleLoginMainView::ShowBubble(views::View* anchor, const base::string16& text) {
  // A bubble needs a visible window to point into. Callers store the null as "no bubble".
  if (!GetWidget() || !GetWidget()->IsVisible())
    return nullptr;
  auto* bubble = new OrvelleBubbleView(anchor, views::BubbleBorder::TOP_LEFT, text);
  // The field keeps the focus: the user goes on typing under the notice.
  bubble->set_use_focusless(true);
  bubble->set_close_on_deactivate(false);
  views::Widget* widget = views::BubbleDelegateView::CreateBubble(bubble);
  // Observed before it is shown, so a bubble that something else closes still clears its slot.
  bubble_tracker_->Track(widget);
  // Showing it inactive leaves the login window active, so typing isn't interrupted.
  widget->ShowInactive();
  return widget;
}

// Takes the address of the slot so that it can clear it; an empty slot makes the call harmless to
// repeat.
void OrvelleLoginMainView::CloseBubble(views::Widget** bubble) {
  if (!*bubble)
    return;
  views::Widget* widget = *bubble;
  *bubble = nullptr;
  // Close() destroys the widget later, perhaps after the tracker has gone, so the tracker must
  // stop observing first.
  bubble_tracker_->Untrack(widget);
  widget->Close();
}
