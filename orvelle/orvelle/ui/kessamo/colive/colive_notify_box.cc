/*
 * Tells the streamer about a received or revoked co-streaming invitation with a toast in the
 * screen corner, and asks for the reason when an invitation is refused. ShowColiveNotifyBox closes
 * the open toasts, wraps new content in a window and places it; the content builds itself when
 * added and counts down in one-second tasks. Answers go to the presenter, whose observer callbacks
 * close the toast or let the streamer try again. Global pointers link the toast and the reason
 * box, so that a countdown that runs out can wait for a reason still being chosen.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/display.h"
#include "ui/gfx/screen.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::ColiveUIPresenter;

// Before scaling for the display, which GetPreferredSize does.
constexpr int kToastWidth = 390;
// An invitation that is still open after this many ticks is refused as unanswered; a revocation
// toast just closes after its own, shorter time.
constexpr int kInviteSeconds = 15;
constexpr int kRevokeSeconds = 3;
// Told apart in ColiveToastContentView::ButtonPressed; the reason box has its own tags 1 and 2.
constexpr int kTagAccept = 1;
constexpr int kTagRefuse = 2;
constexpr int kRefuseNotNow = orvelle::ColiveUIPresenter::kRefuseNotNow;

// Set by the content's constructor and cleared by its destructor. They don't own the toast; its
// widget does.
ColiveToastContentView* g_invite_notify_box = nullptr;
ColiveToastContentView* g_revoke_notify_box = nullptr;

// The open toast windows, oldest first.
std::vector<views::Widget*>& OpenToasts() {
  // Not owned. The last entry is where the next toast is placed from, so a closed widget must not
  // stay on the list.
  static std::vector<views::Widget*> toasts;
  return toasts;
}

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

// The caller has to add the label to a view, which then owns it.
OrvelleLabel* MakeLabel(const base::string16& text, SkColor color) {
  auto* label = new OrvelleLabel(text, kFontPrimary);
  label->SetTextColor(color);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

// The toast window: its content wrapped in a delegate; it leaves the list
// of open toasts when it closes.
class ToastWindow : public OrvelleWidgetDelegate {
 public:
  // Adding the content makes it build itself and start its countdown through ViewHierarchyChanged,
  // so its preferred size is available before the window is shown.
  explicit ToastWindow(ColiveToastContentView* content) : content_(content) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(content);
  }
  gfx::Size GetPreferredSize() override { return content_->GetPreferredSize(); }
  void WindowClosing() override {
    std::vector<views::Widget*>& toasts = OpenToasts();
    // Done while GetWidget() is still valid, as ShowColiveNotifyBox reads the bounds of the last
    // entry.
    toasts.erase(std::remove(toasts.begin(), toasts.end(), GetWidget()), toasts.end());
    OrvelleWidgetDelegate::WindowClosing();
  }

 private:
  ColiveToastContentView* content_;
};

// Asks why the streamer refuses an invitation.
class ColiveRefuseReasonBox;
// Also tells the toast's countdown that a reason is being chosen, so it is cleared as soon as the
// box starts closing and not just on destruction.
ColiveRefuseReasonBox* g_refuse_box = nullptr;

// Belongs to the invitation toast. OK sends the reason and keeps the box open until the reply:
// success closes toast and box, failure leaves both open for another try. Closing it in another
// way sends nothing from here and hands the decision back to the toast.
class ColiveRefuseReasonBox : public OrvelleWidgetDelegate,
                              public orvelle::ColiveUIObserver,
                              public views::ButtonListener {
 public:
  explicit ColiveRefuseReasonBox(int invite_id)
      : OrvelleWidgetDelegate(gfx::ImageSkia(), Text(IDS_COLIVE_BOX_TITLE), 1), invite_id_(invite_id) {
    g_refuse_box = this;
  }
  ~ColiveRefuseReasonBox() override {
    ColiveUIPresenter::GetInstance()->RemoveObserver(this);
    if (g_refuse_box == this)
      g_refuse_box = nullptr;
  }

  // Modal to its owner, the toast, so the toast's buttons can't be used while a reason is being
  // chosen.
  ui::ModalType GetModalType() const override { return ui::MODAL_TYPE_WINDOW; }

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override {
    OrvelleWidgetDelegate::ViewHierarchyChanged(details);
    // A filled radios_ doubles as the sign that the content has been built.
    if (!details.is_add || details.child != this || !radios_.empty())
      return;
    using views::GridLayout;
    auto* layout = new GridLayout(this);
    SetLayoutManager(layout);
    views::ColumnSet* column = layout->AddColumnSet(0);
    column->AddPaddingColumn(0, 21);
    column->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
    column->AddPaddingColumn(0, 21);
    AddColiveButtonColumns(layout, 1, 2);
    layout->AddPaddingRow(0, 24);
    // The order must match kReasons in Reason(), which maps the position of a choice to the number
    // that is sent.
    for (int id : {IDS_COLIVE_REFUSE_REASON_BUSY, IDS_COLIVE_REFUSE_REASON_1, IDS_COLIVE_REFUSE_REASON_2,
                   IDS_COLIVE_REFUSE_REASON_3, IDS_COLIVE_REFUSE_REASON_4}) {
      if (!radios_.empty())
        layout->AddPaddingRow(0, 12);
      auto* radio = new OrvelleRadioButton(Text(id), 7);
      radios_.push_back(radio);
      layout->StartRow(0, 0);
      layout->AddView(radio);
    }
    // Starts with a choice made, so OK can be pressed at once.
    radios_.front()->SetChecked(true);
    layout->AddPaddingRow(0, 24);
    layout->StartRow(0, 1);
    buttons_.push_back(MakeColiveButton(this, Text(IDS_SETTINGS_OK), 1, kStyleDefault));
    buttons_.push_back(MakeColiveButton(this, Text(IDS_SETTINGS_CANCEL), 2, kStyleOutlined));
    for (views::Button* button : buttons_)
      layout->AddView(button);
    layout->AddPaddingRow(0, 24);
    // Observing starts after the content is complete; the destructor ends it.
    ColiveUIPresenter::GetInstance()->AddObserver(this);
  }

  // The reason of the checked choice: the first (or none) is "not now", the
  // others 1 to 4.
  int Reason() const {
    // Indexed by the position of the radio button: the third choice, index 2, sends 2. It needs
    // one entry for each choice, so a new choice has to be added both here and to the list of
    // texts, or the index runs past the end.
    static const int kReasons[] = {kRefuseNotNow, 1, 2, 3, 4};
    for (size_t i = 0; i < radios_.size(); ++i) {
      if (radios_[i]->checked())
        return kReasons[i];
    }
    return kRefuseNotNow;
  }

  // Cancel closes the box without sending anything. OK doesn't close it, because the refusal may
  // still fail.
  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    if (sender->tag() != 1) {
      if (GetWidget())
        GetWidget()->Close();
      return;
    }
    LOG(INFO) << "Co-streaming invitation " << invite_id_ << " refused with reason " << Reason();
    // Set before the call, so that a closing box already counts as answered while the request is
    // under way.
    refusing_ = true;
    ColiveUIPresenter::GetInstance()->RefuseInvitation(invite_id_, Reason());
  }

  void WindowClosing() override {
    // Cleared before the toast is told: the toast may refuse at once, and RefuseAndClose would
    // otherwise try to close this box again.
    if (g_refuse_box == this)
      g_refuse_box = nullptr;
    // No reason was sent, so the toast has to decide. It goes on counting, or refuses if its time
    // has already run out.
    if (!refusing_ && g_invite_notify_box)
      g_invite_notify_box->OnRefuseBoxClosed();
    OrvelleWidgetDelegate::WindowClosing();
  }

  // Where its choices and buttons are on the screen, for the desktop tests.
  void LogPlaces() {
    for (size_t i = 0; i < radios_.size(); ++i)
      LogColiveScreenCentre("Co-streaming refuse reason " + std::to_string(i), radios_[i]);
    for (views::Button* button : buttons_)
      LogColiveScreenCentre("Co-streaming refuse box button " + std::to_string(button->tag()), button);
  }

  // |success| says that the request was answered and code 0 that the refusal was accepted, so both
  // are needed.
  void OnRefuseInvitationResult(bool success, int code, const std::string& msg) override {
    if (success && code == 0) {
      if (g_invite_notify_box && g_invite_notify_box->GetWidget())
        g_invite_notify_box->GetWidget()->Close();
      if (GetWidget())
        GetWidget()->Close();
      return;
    }
    // Not refused after all: closing the box counts as no choice again.
    refusing_ = false;
    // The toast owns the error box while it is open; without a toast, this box does.
    ShowColiveErrorMessageOn(success, code, msg,
                             g_invite_notify_box ? g_invite_notify_box->GetWidget() : GetWidget());
  }

 private:
  const int invite_id_;
  std::vector<OrvelleRadioButton*> radios_;
  std::vector<views::Button*> buttons_;
  // The chosen reason was sent; its reply closes the box.
  bool refusing_ = false;
};

// Does nothing when no reason box is open, so callers need not check.
void CloseRefuseBox() {
  if (g_refuse_box && g_refuse_box->GetWidget())
    g_refuse_box->GetWidget()->Close();
}

// An empty rectangle when there is no screen object.
gfx::Rect PrimaryWorkArea() {
  gfx::Screen* screen = gfx::Screen::GetNativeScreen();
  return screen ? screen->GetPrimaryDisplay().work_area() : gfx::Rect();
}

}  // namespace

// Keeps 10 pixels from the right edge and from whatever is below. In a work area with right 1920
// and bottom 1040, a toast of 390x150 goes to x 1520, y 880. With that one as |last_open|, the
// next of the same size goes to y 880 - 150 - 10 = 720. The width is taken from the open toast so
// that they line up, and negative sizes become 0.
gfx::Rect PlaceColiveToast(const gfx::Rect& work_area, const gfx::Size& size, const gfx::Rect& last_open) {
  const int width = std::max(last_open.IsEmpty() ? size.width() : last_open.width(), 0);
  const int height = std::max(size.height(), 0);
  const int bottom = last_open.IsEmpty() ? work_area.bottom() : last_open.y();
  return gfx::Rect(work_area.right() - width - 10, bottom - height - 10, width, height);
}

// Type 1 is the invitation and 2 the revocation. Null for another type or when no such toast is
// open.
ColiveToastContentView* GetColiveToast(int type) {
  return type == 1 ? g_invite_notify_box : type == 2 ? g_revoke_notify_box : nullptr;
}

void ShowColiveNotifyBox(int type, const orvelle::ColiveController::InviteInfo& info) {
  if (type != 1 && type != 2) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  // CloseNow destroys the window at once. With the delayed Close the old toast would still be on
  // the list, and the new one would be placed above it.
  for (ColiveToastContentView* open : {g_invite_notify_box, g_revoke_notify_box}) {
    if (open && open->GetWidget())
      open->GetWidget()->CloseNow();
  }
  // The constructor stores the content in its global pointer, so the old toasts must be gone by
  // now.
  auto* content = new ColiveToastContentView(type, info);
  auto* window = new ToastWindow(content);
  auto* widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.native_widget = new OrvelleNativeWidget(widget);
  params.keep_on_top = true;
  OrvelleWidgetDelegate::ShowWindow(window, widget, params, false, false);
  std::vector<views::Widget*>& toasts = OpenToasts();
  // Read before the new widget joins the list; otherwise the toast would be placed relative to
  // itself.
  const gfx::Rect last = toasts.empty() ? gfx::Rect() : toasts.back()->GetWindowBoundsInScreen();
  const gfx::Rect bounds = PlaceColiveToast(PrimaryWorkArea(), window->GetPreferredSize(), last);
  widget->SetBounds(bounds);
  toasts.push_back(widget);
  // Shown after the bounds are set, so the toast comes up in its final place.
  widget->Show();
  LOG(INFO) << "Co-streaming " << (type == 1 ? "invitation" : "revocation") << " toast shown at " << bounds.x()
            << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height() << " invite_id: " << info.invite_id;
  // A revocation has no accept button. The centre is converted after the toast is placed, as the
  // log gives screen coordinates.
  if (views::Button* accept = content->accept_button()) {
    gfx::Point centre = accept->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToScreen(accept, &centre);
    LOG(INFO) << "Co-streaming toast accept at " << centre.x() << "," << centre.y();
  }
}

// Needs an open invitation toast as its owner, and there can be one reason box at a time.
void ShowColiveRefuseReasonBox(int invite_id) {
  if (g_refuse_box) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  if (!g_invite_notify_box || !g_invite_notify_box->GetWidget()) {
    LOG(ERROR) << "Check failed: g_invite_notify_box && g_invite_notify_box->GetWidget(). ";
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  // With the toast as its parent the box stays above it.
  params.parent = g_invite_notify_box->GetWidget()->GetNativeView();
  auto* box = new ColiveRefuseReasonBox(invite_id);
  box->set_centre_on_parent(true);
  const gfx::Rect toast = g_invite_notify_box->GetWidget()->GetWindowBoundsInScreen();
  OrvelleWidgetDelegate::ShowModalWindow(box, widget, params);
  // Above the toast, right-aligned with it, so its countdown stays in sight.
  const gfx::Size size = widget->GetWindowBoundsInScreen().size();
  // For a toast at x 1520, y 880, 390 wide, and a box of 400x300, x is 1910 - 400 = 1510 and y is
  // 880 - 300 - 10 = 570. The max keeps the top of a tall box inside the work area.
  widget->SetBounds(gfx::Rect(toast.right() - size.width(),
                              std::max(PrimaryWorkArea().y(), toast.y() - size.height() - 10), size.width(),
                              size.height()));
  box->LogPlaces();
}

// Toast content -------------------------------------------------------------------

ColiveToastContentView::ColiveToastContentView(int type, const orvelle::ColiveController::InviteInfo& info)
    : type_(type), info_(info), countdown_(type == 1 ? kInviteSeconds : kRevokeSeconds) {
  // Types other than 1 count as a revocation here; ShowColiveNotifyBox lets just 1 and 2 through.
  if (type == 1)
    g_invite_notify_box = this;
  else
    g_revoke_notify_box = this;
}

ColiveToastContentView::~ColiveToastContentView() {
  // Only an invitation toast observes the presenter, so only that one unregisters.
  if (type_ == 1)
    ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  // Compared first, so that a toast doesn't clear the pointer to another one.
  if (g_invite_notify_box == this)
    g_invite_notify_box = nullptr;
  if (g_revoke_notify_box == this)
    g_revoke_notify_box = nullptr;
}

// Set by Build for an invitation only, so callers must expect null.
views::Button* ColiveToastContentView::accept_button() const {
  return accept_;
}

views::Button* ColiveToastContentView::refuse_button() const {
  return refuse_;
}

// The width is fixed and scaled once, on the first call; the height follows from the layout.
gfx::Size ColiveToastContentView::GetPreferredSize() {
  static const int width = GetLengthByDPIScale(kToastWidth);
  return gfx::Size(width, views::View::GetPreferredSize().height());
}

// Builds the content the first time it is added to a parent. Changes further down the tree arrive
// here as well and are ignored.
void ColiveToastContentView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  if (details.child != this)
    return;
  // Stops the presenter's callbacks as soon as the content leaves its parent, without waiting for
  // the destructor.
  if (!details.is_add) {
    if (type_ == 1)
      ColiveUIPresenter::GetInstance()->RemoveObserver(this);
    return;
  }
  if (built_)
    return;
  built_ = true;
  // Build comes first, because the ticks write to countdown_label_ and the presenter's callbacks
  // use accept_.
  Build();
  PostTick();
  if (type_ == 1)
    ColiveUIPresenter::GetInstance()->AddObserver(this);
}

void ColiveToastContentView::Build() {
  using views::GridLayout;
  auto* avatar = new KessamoAvatarView;
  avatar->SetAvatarSize(gfx::Size(48, 48));
  if (!info_.avatar.empty())
    avatar->SetAvatarUrl(info_.avatar);
  auto* name = MakeLabel(base::UTF8ToUTF16(info_.uname), 0xFF8D9AA4);
  auto* level = new KessamoUpLevelLabel;
  level->SetLevel(info_.user_level);
  auto* line = MakeLabel(base::UTF8ToUTF16(info_.area_name), 0xFFA1B2BF);
  auto* prefix = MakeLabel(Text(type_ == 1 ? IDS_COLIVE_INVITE_TOAST_PREFIX : IDS_COLIVE_REVOKE_TOAST_PREFIX),
                           0xFFA1B2BF);
  // The number is a label of its own between prefix and suffix, so a tick replaces just the number
  // and it can have its own colour. The row below joins the three without spacing, so they read as
  // one sentence.
  countdown_label_ = MakeLabel(base::IntToString16(countdown_), 0xFFFB7299);
  auto* suffix = MakeLabel(Text(type_ == 1 ? IDS_COLIVE_INVITE_TOAST_SUFFIX : IDS_COLIVE_REVOKE_TOAST_SUFFIX),
                           0xFFA1B2BF);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // The avatar takes its own size and the text column gets the remaining width. Set 1, for the two
  // buttons, is used only by an invitation.
  views::ColumnSet* top = layout->AddColumnSet(0);
  top->AddPaddingColumn(0, 21);
  top->AddColumn(GridLayout::LEADING, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 12);
  top->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 21);
  AddColiveButtonColumns(layout, 1, 2);

  auto* first_line = new views::View;
  first_line->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 12));
  // The casts give the list a single element type, which a braced list in a for loop needs.
  for (views::View* child : {static_cast<views::View*>(name), static_cast<views::View*>(level),
                             static_cast<views::View*>(line)})
    first_line->AddChildView(child);
  auto* second_line = new views::View;
  second_line->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 0));
  for (views::View* child : {prefix, countdown_label_, suffix})
    second_line->AddChildView(child);
  auto* text = new views::View;
  text->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 6));
  text->AddChildView(first_line);
  text->AddChildView(second_line);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(avatar);
  layout->AddView(text);
  // A revocation needs no answer, so it gets no button row and accept_ and refuse_ are not set.
  if (type_ == 1) {
    accept_ = MakeColiveButton(this, Text(IDS_COLIVE_ACCEPT), kTagAccept, kStyleDefault);
    refuse_ = MakeColiveButton(this, Text(IDS_COLIVE_REFUSE), kTagRefuse, kStyleOutlined);
    layout->AddPaddingRow(0, 24);
    layout->StartRow(0, 1);
    layout->AddView(accept_);
    layout->AddView(refuse_);
  }
  layout->AddPaddingRow(0, 24);
}

// Posts one tick; OnCloseTimer posts the next if time is left. The weak pointer drops a pending
// tick when the toast is destroyed first.
void ColiveToastContentView::PostTick() {
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE, base::Bind(&ColiveToastContentView::OnCloseTimer, weak_factory_.GetWeakPtr()),
      base::TimeDelta::FromSeconds(1));
}

// An invitation starts at 15, shows 14 after the first tick and 1 after the fourteenth; the
// fifteenth makes it 0, which is not displayed but ends the toast. A revocation shows 3, 2, 1 and
// closes. No tick is posted after 0.
void ColiveToastContentView::OnCloseTimer() {
  --countdown_;
  if (countdown_ >= 1) {
    countdown_label_->SetText(base::IntToString16(countdown_));
    PostTick();
    return;
  }
  if (type_ != 1) {
    CloseToast();
    return;
  }
  // A reason being chosen is still an answer: the box decides.
  if (g_refuse_box) {
    LOG(INFO) << "Co-streaming invitation " << info_.invite_id << " waits for its refusal's reason";
    return;
  }
  // Told apart from a refusal, so the inviter learns it had no answer.
  RefuseAndClose(orvelle::ColiveUIPresenter::kRefuseUnanswered);
}

// If time is left the toast simply stays, and the streamer can still accept. At 0 no further tick
// will come, so the refusal that OnCloseTimer held back has to be sent here.
void ColiveToastContentView::OnRefuseBoxClosed() {
  if (type_ == 1 && countdown_ < 1)
    RefuseAndClose(orvelle::ColiveUIPresenter::kRefuseUnanswered);
}

// Refuses without asking the streamer. The toast closes right after sending and doesn't wait for
// the reply, unlike a refusal from the reason box.
void ColiveToastContentView::RefuseAndClose(int reason) {
  CloseRefuseBox();
  LOG(INFO) << "Co-streaming invitation " << info_.invite_id << " refused with reason " << reason;
  ColiveUIPresenter::GetInstance()->RefuseInvitation(info_.invite_id, reason);
  CloseToast();
}

void ColiveToastContentView::CloseToast() {
  if (GetWidget())
    GetWidget()->Close();
}

// Shows one notice at most, with availability checked first. Without an output controller the
// recording check is skipped, and a live stream is not asked for here. 0 stands for no notice.
bool ColiveToastContentView::CheckAccept() {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  int notice = 0;
  if (!presenter->IsColiveAvailable())
    notice = IDS_COLIVE_UNAVAILABLE_NOTICE;
  else if (orvelle::OutputController* output = orvelle::OutputController::GetInstance(); output && !output->IsRecordingReady())
    notice = IDS_COLIVE_RECORDING_NOTICE;
  if (!notice)
    return true;
  // Owned by the toast, because the co-streaming window may not be open when an invitation
  // arrives.
  ShowColiveCommonMessageBoxOn(base::UTF16ToWide(Text(IDS_MESSAGEBOX_TITLE_NOTICE)), base::UTF16ToWide(Text(notice)),
                               base::UTF16ToWide(Text(IDS_MESSAGEBOX_OK)), GetWidget());
  return false;
}

// Refusing opens the reason box and sends nothing yet. Accepting is sent at once or, if the
// streamer's own invitation is still pending, after that one has been cancelled.
void ColiveToastContentView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender->tag() == kTagRefuse) {
    ShowColiveRefuseReasonBox(info_.invite_id);
    return;
  }
  if (sender->tag() != kTagAccept || !CheckAccept())
    return;
  // Prevents a second press while the request runs. The failure callbacks enable the button again.
  accept_->SetEnabled(false);
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  if (presenter->IsInvitePending()) {
    // Set before the cancel request, so that its reply finds the flag. OnInvitationCancelled then
    // sends the acceptance.
    accept_after_cancel_ = true;
    presenter->CancelInvitation(false);
    return;
  }
  LOG(INFO) << "Co-streaming invitation " << info_.invite_id << " accepted from the toast";
  presenter->AcceptInvitation(info_.invite_id);
}

// Closes without a refusal, since nothing is sent to the presenter on this path.
void ColiveToastContentView::OnReceivedInvitationFailed() {
  CloseToast();
}

// An answer with code 0 opens the co-streaming window on its link view and closes the toast.
// Otherwise the toast stays open with its countdown running and the error box over it, and
// accepting can be tried again.
void ColiveToastContentView::OnAcceptInvitationResult(bool success, int code, const std::string& msg) {
  if (success && code == 0) {
    ColiveFrameView::OpenFlags flags;
    flags.accepted_invitation = flags.show_link_view = true;
    ColiveFrameView::ShowWindow(flags);
    CloseToast();
    return;
  }
  accept_->SetEnabled(true);
  ShowColiveErrorMessageOn(success, code, msg, GetWidget());
}

// Cancellations that have nothing to do with a waiting acceptance are ignored. The flag is cleared
// before accepting, so a repeated callback doesn't accept twice.
void ColiveToastContentView::OnInvitationCancelled() {
  if (!accept_after_cancel_)
    return;
  accept_after_cancel_ = false;
  ColiveUIPresenter::GetInstance()->AcceptInvitation(info_.invite_id);
}

// An invitation of the streamer's own that failed to start is out of the way just like a cancelled
// one, so a waiting acceptance can go on.
void ColiveToastContentView::OnStartInvitationFailed() {
  OnInvitationCancelled();
}

// The own invitation still stands, so the acceptance is given up and the button can be pressed
// again.
void ColiveToastContentView::OnCancelInvitationFailed() {
  accept_after_cancel_ = false;
  accept_->SetEnabled(true);
}

// Refuses at once with "not now" and also closes a reason box that is open.
void ColiveToastContentView::OnStreamingStopping() {
  RefuseAndClose(kRefuseNotNow);
}

// A match through another invitation makes this one pointless, so it is refused. If the id is this
// toast's own, nothing is done here and OnAcceptInvitationResult closes the toast. An id of 0 is
// logged as an error and ignored.
void ColiveToastContentView::OnMatched(int invite_id) {
  if (invite_id == 0) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  if (invite_id != info_.invite_id)
    RefuseAndClose(kRefuseNotNow);
}
