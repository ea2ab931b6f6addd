/*
 * Opens and runs the single co-streaming window. ShowWindow either brings the existing window
 * forward or puts a new view in a widget; being added to that widget makes the view build its
 * controls, attach to the presenter and query the invitation switch. Clicks in the bar go out to
 * the presenter or to the invite requests, and the replies come back as calls that redraw the
 * buttons or open a message box. Closing runs in two steps: a close attempt asks the presenter to
 * quit, and the widget goes away once the presenter calls OnCloseColiveWindows, which lifts the
 * client view's refusal.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_crop_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_preview_control.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/client_view.h"

namespace {

using orvelle::ColiveUIPresenter;

// True while the guide bubble is still to be shown. Pressing the invitation switch or the bubble's
// own close button writes false, which keeps the guide away from later windows.
constexpr char kInviteGuidePref[] = "kessamo.colive.invite_guide";
// Size of the operate view's area before DPI scaling; GetPreferredSize adds the bar and its
// padding to the height.
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr SkColor kBackground = 0xFF3A3F41;
constexpr SkColor kFrameBackground = 0xFF2C3033;
constexpr SkColor kSeparator = 0xFF8D9AA4;
constexpr SkColor kSwitchText = 0xFF8D9AA4;
constexpr SkColor kLinkHot = 0xFF0EBEFF;

// Set by the constructor and cleared by the destructor, so it still points to a window that is
// closing until its view is deleted.
ColiveFrameView* g_colive_frame_view = nullptr;

// Null while there is no process object or no profile; callers test the result before they read or
// write a pref.
PrefService* UserPrefs() {
  OrvelleProcess* process = GetOrvelleProcess();
  return process && process->profile() ? process->profile()->GetPrefs() : nullptr;
}

// Asks the window before the desktop or the frame closes it.
class ColiveClientView : public views::ClientView {
 public:
  ColiveClientView(views::Widget* widget, ColiveFrameView* view) : views::ClientView(widget, view), view_(view) {}
  // Returning false refuses the close, so an outside attempt becomes a request to the session. The
  // window stays until AllowClose has been called, after which the same question is answered with
  // true.
  bool CanClose() override {
    if (allow_close_)
      return true;
    view_->RequestClose();
    return false;
  }
  void AllowClose() { allow_close_ = true; }

 private:
  ColiveFrameView* view_;
  bool allow_close_ = false;
};

}  // namespace

// static
void ColiveFrameView::ShowWindow(const OpenFlags& flags) {
  // A view that already exists takes the new flags even if it has no widget at the moment. They
  // are stored before OnMainViewReopened is called, so a presenter that reads open_flags() there
  // gets the new ones.
  if (g_colive_frame_view) {
    g_colive_frame_view->open_flags_ = flags;
    if (views::Widget* widget = g_colive_frame_view->GetWidget()) {
      widget->Activate();
      g_colive_frame_view->operate_view_->RaiseFloatingParts();
      ColiveUIPresenter::GetInstance()->OnMainViewReopened();
      LOG(INFO) << "Co-streaming window activated" << (flags.both() ? " for an accepted invitation" : "");
    }
    return;
  }
  auto* view = new ColiveFrameView;
  // Has to precede OrvelleWidgetDelegate::ShowWindow: adding the view to the widget runs
  // ViewHierarchyChanged, which hands the view to the presenter, and open_flags() must be right by
  // then.
  view->open_flags_ = flags;
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  OrvelleWidgetDelegate::ShowWindow(view, widget, params, true, true);
  // It has no owner to open over: the middle of the work area, not the
  // screen's corner over the main window's title bar.
  widget->CenterWindow(widget->GetWindowBoundsInScreen().size());
  // Done after centring, so the floating parts are attached to a window that is already in its
  // place. The bounds logged below are read after the move for the same reason.
  view->operate_view_->AttachFloatingParts();
  const gfx::Rect bounds = widget->GetWindowBoundsInScreen();
  LOG(INFO) << "Co-streaming window shown at " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
            << bounds.height() << (flags.both() ? " for an accepted invitation" : "");
  LogColiveScreenCentre("Co-streaming records button", view->records_button_);
  LogColiveScreenCentre("Co-streaming crop button", view->crop_button_);
  // title_bar_ is null if OnFrameViewCreated has not run, and it may be another kind of title bar.
  // The cast yields null in both cases and the close button's place is simply not logged.
  auto* title_bar = dynamic_cast<OrvelleStandardTitleBar*>(view->title_bar_);
  if (views::View* close = title_bar ? title_bar->GetButton(OrvelleFrameTitleBar::kCloseButton) : nullptr)
    LogColiveScreenCentre("Co-streaming window close", close);
}

// static
ColiveFrameView* ColiveFrameView::GetShown() {
  return g_colive_frame_view;
}

// static
std::string ColiveFrameView::BlacklistPageUrl() {
  return orvelle::GetUrlSetting("ORVELLE_LIVE_CENTER_URL", orvelle::GetSiteUrl()) +
         "/p/center/index#/my-room/pk-blacklist";
}

// static
std::string ColiveFrameView::HelpPageUrl() {
  return orvelle::GetUrlSetting("ORVELLE_LIVE_HELP_URL", orvelle::GetSiteUrl()) + "/p/eden/news#/newsDetail?id=499";
}

ColiveFrameView::ColiveFrameView()
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_COLIVE_TITLE), 5) {
  // Only one view may exist at a time. ShowWindow keeps to this by testing the global first, and
  // the controls are left to Build, since the view has no widget yet.
  DCHECK(!g_colive_frame_view);
  g_colive_frame_view = this;
}

ColiveFrameView::~ColiveFrameView() {
  // Also called in WindowClosing and OnCloseColiveWindows, so one view may be removed up to three
  // times and RemoveObserver has to accept that. The call here covers a view that is destroyed
  // without having gone through a close.
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  if (g_colive_frame_view == this)
    g_colive_frame_view = nullptr;
}

// Maps a tag to its control. The result is null for an unknown tag and, before Build has run, for
// each known one too.
views::View* ColiveFrameView::bar_button(int tag) const {
  switch (tag) {
    case kTagCrop:
      return crop_button_;
    case kTagPeerSound:
      return peer_sound_button_;
    case kTagRecords:
      return records_button_;
    case kTagInviteSwitch:
      return invite_switch_button_;
    case kTagInviteSettings:
      return invite_settings_button_;
    case kTagBlacklist:
      return blacklist_link_;
    case kTagHelp:
      return help_link_;
  }
  return nullptr;
}

gfx::Size ColiveFrameView::GetPreferredSize() {
  // The bar is as tall as the switch button, and counts as 0 before Build has made it. The 18 is
  // the two padding rows of 9 that Build puts above and below the bar, neither of them scaled. At
  // scale 1 with a switch 20 high the height is 540 + 20 + 18 = 578.
  const int bar = invite_switch_button_ ? invite_switch_button_->GetPreferredSize().height() : 0;
  return gfx::Size(GetLengthByDPIScale(kWidth), GetLengthByDPIScale(kHeight) + bar + 18);
}

void ColiveFrameView::OnFrameViewCreated(OrvelleFrameView* frame_view) {
  frame_view->SetBackgroundColor(kFrameBackground);
  frame_view->SetTitleBarDelegate(this);
  // Kept so that ShowWindow can find the close button for its log line.
  title_bar_ = frame_view->title_bar();
}

void ColiveFrameView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // This is called for descendants as well, so the child test picks out the view's own arrival.
  // built_ keeps a second arrival from making the controls, the observer entry and the requests
  // again.
  if (!details.is_add || details.child != this || built_)
    return;
  built_ = true;
  Build();
  // The bubble is anchored to the switch button, so it waits for the message loop, when the
  // ShowWindow call that is adding this view has finished. The weak pointer drops the task if the
  // view is deleted before then.
  base::MessageLoop::current()->PostTask(
      FROM_HERE, base::Bind(&ColiveFrameView::ShowInviteGuide, weak_factory_.GetWeakPtr()));
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  presenter->SetMainView(this);
  presenter->AddObserver(this);
  for (int type : {orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_77, orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_78})
    registrar_.Add(this, type, NotificationService::AllSources());
  OrvelleProcess* process = GetOrvelleProcess();
  // Created after Build, so a reply finds the switch button it has to redraw. Without a process
  // the requests are given a null core.
  invite_requests_ =
      std::make_unique<orvelle::ColiveInviteConfigRequests>(process ? process->secret_core() : nullptr, this);
  // True asks for the quiet handling in OnSRGetInviteConfig: the reply sets the switch and opens
  // no box.
  invite_requests_->GetInviteConfig(true);
}

void ColiveFrameView::Build() {
  using views::GridLayout;
  set_background(views::Background::CreateSolidBackground(kBackground));

  crop_button_ = MakeColiveImageButton(this, kTagCrop, IDR_COLIVE_CROP, IDR_COLIVE_CROP_HOVER, IDS_COLIVE_CROP_TIP);
  // Made without a tooltip: UpdatePeerSoundButton below sets it together with the images, since
  // both depend on peer_sound_on_.
  peer_sound_button_ = MakeColiveImageButton(this, kTagPeerSound, IDR_COLIVE_SOUND_ON, IDR_COLIVE_SOUND_ON_HOVER, 0);
  records_button_ =
      MakeColiveImageButton(this, kTagRecords, IDR_COLIVE_RECORDS, IDR_COLIVE_RECORDS_HOVER, IDS_COLIVE_RECORDS_TIP);
  invite_switch_button_ = new OrvelleLabelButton(this, GetLocalizedString(IDS_COLIVE_INVITE_SWITCH));
  invite_switch_button_->set_tag(kTagInviteSwitch);
  invite_switch_button_->SetTextColorForAllStates(kSwitchText);
  invite_switch_button_->SetFont(kFontPrimary);
  // Off until the reply to the first config query says otherwise.
  ShowSwitch(false);
  invite_settings_button_ = MakeColiveImageButton(this, kTagInviteSettings, IDR_COLIVE_SETTINGS, IDR_COLIVE_SETTINGS, 0);
  auto* blacklist = new KessamoTextButton(this, GetLocalizedString(IDS_COLIVE_BLACKLIST_LINK), KessamoTextButton::kSmall);
  blacklist->SetTextColor(views::CustomButton::STATE_HOVERED, kLinkHot);
  blacklist->set_tag(kTagBlacklist);
  blacklist_link_ = blacklist;
  auto* help = new KessamoTextButton(this, GetLocalizedString(IDS_COLIVE_HELP_LINK), KessamoTextButton::kSmall);
  help->SetTextColor(views::CustomButton::STATE_HOVERED, kLinkHot);
  help->set_tag(kTagHelp);
  help_link_ = help;
  peer_sound_on_ = true;
  UpdatePeerSoundButton();

  operate_view_ = new ColiveOperateView(new ColivePreviewControl(obs_proxy_ui::PreviewType::PREVIEW_COLIVE));

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* full = layout->AddColumnSet(0);
  full->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* bar = layout->AddColumnSet(1);
  // Adds one column for a control, with a fixed gap before it unless the padding is 0. The calls
  // below must keep the order of the tags, because the views are put into the columns by tag.
  auto add = [bar](int padding, GridLayout::Alignment v_align) {
    if (padding)
      bar->AddPaddingColumn(0, padding);
    bar->AddColumn(GridLayout::LEADING, v_align, 0, GridLayout::USE_PREF, 0, 0);
  };
  add(21, GridLayout::CENTER);  // crop
  add(24, GridLayout::CENTER);  // peer sound
  add(24, GridLayout::CENTER);  // records
  add(24, GridLayout::CENTER);  // invite switch
  add(21, GridLayout::CENTER);  // invite settings
  // The one stretching column of the bar: it takes up the spare width and so pushes the two links
  // to the right edge.
  bar->AddPaddingColumn(1, 0);
  add(0, GridLayout::CENTER);   // blacklist
  add(21, GridLayout::CENTER);  // help
  bar->AddPaddingColumn(0, 21);
  // Weight 1 gives spare height to the operate view, while the bar's row has weight 0 and keeps
  // its preferred height.
  layout->StartRow(1, 0);
  layout->AddView(operate_view_);
  layout->AddPaddingRow(0, 9);
  layout->StartRow(0, 1);
  // Relies on the tags being consecutive and in the order of the columns above: seven tags fill
  // seven columns. A new button needs a tag, a case in bar_button and a column at the same
  // position.
  for (int tag = kTagCrop; tag <= kTagHelp; ++tag)
    layout->AddView(bar_button(tag));
  layout->AddPaddingRow(0, 9);
}

void ColiveFrameView::OnPaint(gfx::Canvas* canvas) {
  OrvelleWidgetDelegate::OnPaint(canvas);
  // Painting may come before Build has made the button.
  if (!invite_settings_button_)
    return;
  const gfx::Rect b = invite_settings_button_->bounds();
  // A line one pixel wide, 10 left of the settings button and so near the middle of the 21 wide
  // gap after the switch. It is 2 shorter than the button at either end; the max keeps the height
  // at 0 for a button less than 4 high, such as one not laid out yet.
  canvas->FillRect(gfx::Rect(b.x() - 10, b.y() + 2, 1, std::max(0, b.height() - 4)), kSeparator);
}

void ColiveFrameView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  OrvelleWidgetDelegate::OnBoundsChanged(previous_bounds);
  // The preview changes size along with the window, so the presenter is told to apply the crop
  // anew.
  ColiveUIPresenter::GetInstance()->ApplyCrop();
}

void ColiveFrameView::WindowClosing() {
  // Notifications, the guide and the presenter are all detached before the base class goes on with
  // the close. The view object lives on for a while after this, and nothing should reach it as the
  // main view any more.
  registrar_.RemoveAll();
  HideInviteGuide();
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  ColiveUIPresenter::GetInstance()->ClearMainView();
  LOG(INFO) << "Co-streaming window closed";
  OrvelleWidgetDelegate::WindowClosing();
}

views::ClientView* ColiveFrameView::CreateClientView(views::Widget* widget) {
  // OnCloseColiveWindows casts the widget's client view to this type without a check, so no other
  // type may be returned here.
  return new ColiveClientView(widget, this);
}

bool ColiveFrameView::OnTitleBarButtonPressed(int id) {
  // The close button does not close anything itself: it starts the same request as CanClose and
  // returns false. Other buttons are answered with true and left alone.
  if (id != OrvelleFrameTitleBar::kCloseButton)
    return true;
  RequestClose();
  return false;
}

void ColiveFrameView::RequestClose() {
  // While a modal box is open the session is not asked; the box flashes to show what has to be
  // answered first.
  if (HasModalChild()) {
    OrvelleWidgetDelegate::FlashModalChild(GetWidget()->GetNativeWindow());
    return;
  }
  LOG(INFO) << "Co-streaming window: close asks the session to quit";
  // Only a request: the window remains open until the presenter calls OnCloseColiveWindows.
  ColiveUIPresenter::GetInstance()->Quit();
}

void ColiveFrameView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagCrop:
      ShowColiveCropWindow(crop_button_);
      break;
    case kTagPeerSound:
      // The flag says whether the peer is heard, the presenter takes whether it is muted, hence
      // the negation. The first click turns true into false and sends muted = true.
      peer_sound_on_ = !peer_sound_on_;
      UpdatePeerSoundButton();
      ColiveUIPresenter::GetInstance()->SetRemoteAudioMuted(!peer_sound_on_);
      break;
    case kTagRecords:
      // The button works as a toggle. The notification sent to close the popup is also one this
      // view listens for, so Observe clears records_popup_open_ and the next click opens the popup
      // again.
      if (records_popup_open_) {
        const bool close = true;
        orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_78>(&close);
      } else {
        ShowColivePopup(GetWidget(), 0);
      }
      break;
    case kTagInviteSwitch:
      // Whoever uses the switch has no more need of the guide: it is closed and its pref is
      // cleared for good.
      HideInviteGuide();
      if (PrefService* prefs = UserPrefs())
        prefs->SetBoolean(kInviteGuidePref, false);
      // Asks for the opposite of what is shown but leaves the picture alone. It changes in
      // OnSRSetInviteSwitch, so after a failed request the switch still shows the old state.
      invite_requests_->SetInviteSwitch(!invite_switch_on_);
      break;
    case kTagInviteSettings:
      // False makes the reply open the settings box, and a failure is shown to the user instead of
      // only being logged.
      invite_requests_->GetInviteConfig(false);
      break;
    case kTagBlacklist:
      OpenPage(BlacklistPageUrl());
      break;
    case kTagHelp:
      OpenPage(HelpPageUrl());
      break;
  }
}

void ColiveFrameView::OpenPage(const std::string& url) {
  orvelle::OpenUrlInBrowser(url);
}

void ColiveFrameView::UpdatePeerSoundButton() {
  // Hovered and pressed share one picture, so two ids cover the three states.
  const int normal = peer_sound_on_ ? IDR_COLIVE_SOUND_ON : IDR_COLIVE_SOUND_OFF;
  const int hot = peer_sound_on_ ? IDR_COLIVE_SOUND_ON_HOVER : IDR_COLIVE_SOUND_OFF_HOVER;
  peer_sound_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
  peer_sound_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(hot));
  peer_sound_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(hot));
  peer_sound_button_->SetTooltipText(
      GetLocalizedString(peer_sound_on_ ? IDS_COLIVE_PEER_SOUND_ON_TIP : IDS_COLIVE_PEER_SOUND_OFF_TIP));
}

void ColiveFrameView::ShowSwitch(bool on) {
  // Changes only what this window shows and sends nothing. The initial state, the replies and the
  // presenter's changes all pass through here, which keeps the flag and the picture in step.
  invite_switch_on_ = on;
  if (gfx::ImageSkia* image = GetImageSkiaNamed(on ? IDR_ROOM_MUTE_SWITCH_ON : IDR_ROOM_MUTE_SWITCH_OFF))
    invite_switch_button_->SetImageForAllStates(*image);
}

void ColiveFrameView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // Works because just two types are registered: 77 means the popup is open and the other one, 78,
  // that it is closed. Registering a further type needs a real test here, or it would count as
  // closed.
  records_popup_open_ = type == orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_77;
}

// Invitation guide ----------------------------------------------------------------

namespace {

class InviteGuideContent;
// The guide's content while it exists, else null; ShowInviteGuide reads it to keep to one bubble
// and HideInviteGuide to find the one to close.
InviteGuideContent* g_invite_guide = nullptr;

// The guide bubble's content; it marks the open guide while it lives.
class InviteGuideContent : public views::View, public views::ButtonListener {
 public:
  InviteGuideContent() {
    g_invite_guide = this;
    SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 12));
    auto* label = new OrvelleLabel(GetLocalizedString(IDS_COLIVE_INVITE_GUIDE), kFontPrimary);
    label->SetTextColor(SK_ColorWHITE);
    AddChildView(label);
    AddChildView(MakeColiveImageButton(this, 0, IDR_TITLEBAR_CLOSE, IDR_TITLEBAR_CLOSE_HOVER, 0));
  }
  ~InviteGuideContent() override {
    if (g_invite_guide == this)
      g_invite_guide = nullptr;
  }
  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    // The close button is the bubble's only button, so the sender is not looked at. Closing by
    // hand counts as having seen the guide, and it will not be shown again.
    if (PrefService* prefs = UserPrefs())
      prefs->SetBoolean(kInviteGuidePref, false);
    if (GetWidget())
      GetWidget()->Close();
  }
};

}  // namespace

void ColiveFrameView::ShowInviteGuide() {
  PrefService* prefs = UserPrefs();
  // The task was posted, so the widget may be gone by now; a guide that is open or no longer
  // wanted also ends here. The tests come before the content is made, because its constructor
  // already sets g_invite_guide.
  if (!prefs || !prefs->GetBoolean(kInviteGuidePref) || g_invite_guide || !GetWidget())
    return;
  auto* bubble = new OrvelleBubbleView(invite_switch_button_, static_cast<views::BubbleBorder::Arrow>(10),
                                       new InviteGuideContent);
  bubble->SetColor(0xFFFB7299);
  views::BubbleDelegateView::CreateBubble(bubble)->Show();
}

void ColiveFrameView::HideInviteGuide() {
  // Leaves the pref alone: a guide that goes away just because the window closes comes back with
  // the next window.
  if (g_invite_guide && g_invite_guide->GetWidget())
    g_invite_guide->GetWidget()->Close();
}

// Replies -------------------------------------------------------------------------

void ColiveFrameView::OnSRGetInviteConfig(bool success, int code, const std::string& msg,
                                          const orvelle::ColiveInviteConfigRequests::InviteConfigInfo& info, bool flag) {
  // A good reply needs both success and a code of 0. The flag decides who hears of a failure: the
  // log when it is true, the user when it is false.
  if (!success || code != 0) {
    if (flag)
      LOG(ERROR) << "Check failed: false. ";
    else
      ShowColiveErrorMessage(success, code, msg);
    return;
  }
  if (flag) {
    ShowSwitch(info.switch_status == 1);
    return;
  }
  // Reached when the flag is false: the values are handed to the settings box by position, so
  // their order has to match what box 4 reads.
  ColiveMessageParam param;
  param.first = info.enabled;
  param.second = info.value;
  param.third = info.mode;
  ShowColiveMessageBox(4, 0, this, &param);
}

void ColiveFrameView::OnSRSetInviteSwitch(bool success, int code, const std::string& msg, bool on) {
  if (!success || code != 0) {
    ShowColiveErrorMessage(success, code, msg);
    return;
  }
  // The server has accepted the change, so the picture and the presenter follow. Should the
  // presenter answer with OnInviteSwitchChanged, the same value is merely set again.
  ShowSwitch(on);
  ColiveUIPresenter::GetInstance()->SetInviteSwitch(on);
}

// Presenter -----------------------------------------------------------------------

void ColiveFrameView::OnInviteSwitchChanged(bool on) {
  ShowSwitch(on);
}

bool ColiveFrameView::ConfirmEscape(orvelle::ColiveController::EscapeStage stage, int escape_count,
                                    int total_escape_count) {
  ColiveMessageParam param;
  param.first = stage;
  param.second = escape_count;
  param.third = total_escape_count;
  ShowColiveMessageBox(3, 0, this, &param);
  // Returns false in every case, right after the box has been asked for; the user's choice does
  // not travel through this return value.
  return false;
}

void ColiveFrameView::OnPeerActionDone(orvelle::ColiveController::ContextMenuItem item) {
  int message = 0;
  switch (item) {
    case orvelle::ColiveController::CONTEXT_MENU_BLACKLIST_ON:
      message = IDS_COLIVE_BLACKLIST_ADDED;
      break;
    case orvelle::ColiveController::CONTEXT_MENU_BLACKLIST_OFF:
      message = IDS_COLIVE_BLACKLIST_REMOVED;
      break;
    case orvelle::ColiveController::CONTEXT_MENU_PEER_ROOM:
      message = IDS_COLIVE_PEER_ROOM_DONE;
      break;
    default:
      // Other menu items have no text to show, and returning here keeps the message id 0 from
      // reaching ShowColiveNotice.
      LOG(ERROR) << "Check failed: false. ";
      return;
  }
  ShowColiveNotice(message);
}

void ColiveFrameView::OnColiveRequestFailed(bool success, int code, const std::string& msg) {
  ShowColiveErrorMessage(success, code, msg);
}

void ColiveFrameView::OnColiveNotice() {
  ShowColiveCommonMessageBox(-1, nullptr, base::UTF16ToWide(GetLocalizedString(IDS_COLIVE_BOX_TITLE)),
                             base::UTF16ToWide(GetLocalizedString(IDS_COLIVE_MATCH_TIMEOUT)),
                             base::UTF16ToWide(GetLocalizedString(IDS_LOGIN_RETURN)));
}

void ColiveFrameView::OnCloseColiveWindows() {
  // Taken off first, so that the presenter does not call this view again while it is being closed.
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  // Must come before Close: the widget asks CanClose, which would otherwise refuse and send
  // another quit request to the presenter. The cast holds because CreateClientView returns this
  // type.
  if (auto* client = static_cast<ColiveClientView*>(widget->client_view()))
    client->AllowClose();
  widget->Close();
}
