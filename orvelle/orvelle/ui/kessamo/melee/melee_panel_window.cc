/*
 * Shows the battle panel as a single window and keeps its match button in step with the presenter.
 * ShowMeleePanelWindow creates the view; being added to a parent builds the controls from a copy
 * of the entry and then registers the view as an observer. From there status changes select the
 * button's state, while a press only asks the presenter to match or cancel. After a battle the
 * panel requests the entry again and takes over the day's count and limit. Layout and painting
 * depend on the controls existing, so both stop early before they are built.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_window.h"

#include <utility>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_info_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_record_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_task_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

using Presenter = kessamo::MeleeUIPresenter;

constexpr int kWidth = 400;
constexpr int kHeight = 546;
// Left and right margin shared by the painted strip, the daily label and the match button's right
// edge, so the three line up.
constexpr int kSide = 34;
constexpr int kHeaderTop = 5;
constexpr int kHeaderHeight = 32;
constexpr int kTabHeight = 36;
constexpr int kStripPadding = 8;
constexpr int kInfoScrollBar = 6;
constexpr int kMatchButtonWidth = 252;
constexpr int kMatchButtonHeight = 40;
constexpr SkColor kBackground = 0xFF474598;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;
constexpr SkColor kStripFill = 0x66000000;

// The open panel, not owned here. The constructor sets it and the destructor clears it, which is
// how ShowMeleePanelWindow finds an existing panel.
MeleePanelView* g_panel = nullptr;

// Gives 0 when the process, the core or the user context is absent, so callers need no check of
// their own.
int64_t CurrentRoomId() {
  OrvelleProcess* process = GetOrvelleProcess();
  secret::SecretCore* core = process ? process->secret_core() : nullptr;
  return core && core->user_context() ? core->user_context()->room_id() : 0;
}

void OpenPage(const std::string& url) {
  WebPageRequest request;
  request.url = url;
  CommandParams params;
  // |params| only points at the request, which lives on this stack frame and is gone once this
  // function returns.
  params.data = &request;
  orvelle::ExecuteApplicationCommand(IDC_SHOW_WEB_DIALOG, &params);
}

// The info tab scrolls when its cards are taller than the tab.
class MeleeInfoScroller : public OrvelleViewWithFloatingScrollbar {
 public:
  explicit MeleeInfoScroller(MeleeInfoView* info) : OrvelleViewWithFloatingScrollbar(true), info_(info) {
    AddChildView(info_);
    GetScrollView()->SetVerticalScrollBar(new MeleeScrollBar(kInfoScrollBar));
  }
  // The height comes from the cards, not from the scroller, so the content can be taller than the
  // visible tab and needs scrolling.
  int GetHeightForWidth(int width) override { return info_->GetHeightForWidth(width); }
  void Layout() override {
    OrvelleViewWithFloatingScrollbar::Layout();
    // The cards fill the whole scroller, whose height for a width is already theirs.
    info_->SetBounds(0, 0, width(), height());
  }

 private:
  MeleeInfoView* info_;
};

// A tab header: a white label, brighter while pressed or selected, with a
// short line under the selected one.
class MeleePanelTabItem : public NavigationBarItem {
 public:
  explicit MeleePanelTabItem(const base::string16& text) {
    label_ = MakeMeleeLabel(text, kFontPrimary, SkColorSetA(kWhite, 128));
    AddChildView(label_);
  }
  gfx::Size GetPreferredSize() override {
    // The 24 pixels leave 12 on each side of the text if the label centres it.
    return gfx::Size(label_->GetPreferredSize().width() + 24, GetLengthByDPIScale(kTabHeight));
  }
  void Layout() override { label_->SetBoundsRect(GetLocalBounds()); }

 protected:
  // Pressed and selected share the full alpha of 255; the other states go back to 128. The repaint
  // is needed because the line in OnPaint depends on the state too.
  void OnStateChanged() override {
    const bool bright = state() == kPressed || state() == kSelected;
    label_->SetEnabledColor(SkColorSetA(kWhite, bright ? 255 : 128));
    SchedulePaint();
  }
  void OnPaint(gfx::Canvas* canvas) override {
    if (state() != kSelected)
      return;
    const int line = 4 * GetSampleTextWidth(kFontPrimary) / 4;
    // One pixel high on the item's bottom row and centred: an item 100 wide with a line of 12
    // starts it at x = 44.
    canvas->FillRect(gfx::Rect((width() - line) / 2, height() - 1, line, 1), kWhite);
  }

 private:
  views::Label* label_ = nullptr;
};

}  // namespace

// No controls are made here; they wait for ViewHierarchyChanged. |entry| is copied, so the
// caller's need not outlive the call.
MeleePanelView::MeleePanelView(const Entry& entry, secret::SecretCore* core) : entry_(entry), core_(core) {
  g_panel = this;
}

MeleePanelView::~MeleePanelView() {
  // Covers a view destroyed without WindowClosing, which otherwise has already unregistered it and
  // cleared the flag.
  if (observing_)
    Presenter::GetInstance()->RemoveObserver(this);
  if (g_panel == this)
    g_panel = nullptr;
}

// static
MeleePanelView* MeleePanelView::current() {
  return g_panel;
}

void MeleePanelView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Runs once, when this view itself is added to a parent. Init's own AddChildView calls report
  // other children, and a later re-adding finds match_button_ set.
  if (!details.is_add || details.child != this || match_button_)
    return;
  Init();
  OnThemeChanged();
  observing_ = true;
  // Registered only after Init, because the status callbacks use match_button_ without checking
  // it.
  Presenter::GetInstance()->AddObserver(this, false);
}

// Builds the controls in an order that ends with match_button_. Layout takes that pointer as the
// sign that the rest exist, so a control which Layout uses unchecked has to be created before it.
void MeleePanelView::Init() {
  // Optional: without an open activity the button stays null, and Layout tests for that.
  if (entry_.activity_open == 1) {
    activity_button_ = new MeleeTextImageButton(this, IDR_MELEE_ACTIVITY_BUTTON,
                                                base::UTF8ToUTF16(entry_.activity_title), kWhite);
    activity_button_->set_fixed_size(gfx::Size(GetLengthByDPIScale(82), GetLengthByDPIScale(32)));
    activity_button_->set_tag(kTagActivity);
    AddChildView(activity_button_);
  }
  rules_button_ = new KessamoTextButton(this, u"规则说明");
  rules_button_->SetTextColorForAllStates(SkColorSetA(kWhite, 0x80));
  rules_button_->set_tag(kTagRules);
  close_button_ = new OrvelleImageButton(this);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_TITLEBAR_CLOSE));
  close_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_TITLEBAR_CLOSE_HOVER));
  close_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(IDR_TITLEBAR_CLOSE_HOVER));
  close_button_->SetTooltipText(GetLocalizedString(IDS_TITLEBAR_CLOSE));
  close_button_->set_tag(kTagClose);
  caption_ = MakeMeleeLabel(u"大乱斗", kFontPrimary, SkColorSetA(kWhite, 179));
  banner_label_ = MakeMeleeLabel(melee_texts::LetterSpaced(entry_.season_name), kFontPx18Bold, kWhite);
  dates_label_ = MakeMeleeLabel(base::UTF8ToUTF16("当前赛季 " + entry_.season_start + "-" + entry_.season_end), kFontPx12,
                           SkColorSetA(kWhite, 128));
  // The tabs stand inside the strip's rounded ground, which is inset.
  tabs_ = new NavigationBar(this, NavigationBar::kStripTop, kSide + kStripPadding, 0, 0, true, gfx::Insets());
  tabs_->SetBarColor(0);
  // Optional as well; task_tab_ keeps its -1 when the tab is left out.
  if (entry_.task_open == 1) {
    task_list_ = new MeleeTaskListView(core_);
    task_tab_ = tabs_->AddTab(base::string16(), new MeleePanelTabItem(u"大乱斗任务"), task_list_, nullptr);
  }
  auto* info = new MeleeInfoScroller(new MeleeInfoView(entry_));
  // The tab holds the scroll view around the cards, not the scroller object itself.
  info_tab_ = tabs_->AddTab(base::string16(), new MeleePanelTabItem(u"大乱斗信息"), info->GetScrollView(), nullptr);
  record_list_ = new MeleeRecordListView(core_);
  record_tab_ = tabs_->AddTab(base::string16(), new MeleePanelTabItem(u"大乱斗记录"), record_list_, nullptr);
  // Chosen by id because the task tab, when there is one, comes before it.
  tabs_->SelectTabById(info_tab_);
  daily_label_ = MakeMeleeLabel(base::string16(), kFontPx12, kSecondary);
  daily_label_->SetMultiLine(true);
  daily_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  match_button_ = new MeleeTextImageButton(this, IDR_MELEE_MATCH_BUTTON, base::string16(), kWhite);
  match_button_->set_fixed_size(
      gfx::Size(GetLengthByDPIScale(kMatchButtonWidth), GetLengthByDPIScale(kMatchButtonHeight)));
  match_button_->set_tag(kTagMatch);
  for (views::View* child : std::initializer_list<views::View*>{rules_button_, close_button_, caption_, banner_label_,
                                                                 dates_label_, tabs_, daily_label_, match_button_})
    AddChildView(child);
  ShowDailyMatches();
  // Has to follow the creation of all controls, since it sets up the match button and then runs
  // Layout.
  SetMatchButtonState(entry_.match_state);
  if (entry_.activity_open == 1)
    ReportUsageEvent(orvelle::USAGE_EVENT_BATTLE_URL_78, "url:" + entry_.activity_url);
}

// Expects 0 for idle, 1 for matching and another value for a battle. The idle look also depends on
// the count and limit in entry_, so those must be updated before this is called to show them.
void MeleePanelView::SetMatchButtonState(int state) {
  const melee_texts::MatchButton button =
      melee_texts::MatchButtonFor(state, entry_.today_match_count, entry_.today_match_limit);
  match_button_->SetEnabled(button.enabled);
  match_button_->SetImageId(button.image_id);
  match_button_->SetText(button.text);
  // A battle state gives -1 and leaves matching_ alone: if it was true while matching, it stays
  // true until state 0 clears it.
  if (button.matching != -1)
    matching_ = button.matching == 1;
  Layout();
  SchedulePaint();
}

void MeleePanelView::ShowDailyMatches() {
  daily_label_->SetText(melee_texts::DailyMatchText(entry_.today_match_count, entry_.today_match_limit));
}

secret::SecretCore* MeleePanelView::core() {
  // Looked up on first need and then kept; while none is found, the next call tries again.
  if (!core_) {
    OrvelleProcess* process = GetOrvelleProcess();
    core_ = process ? process->secret_core() : nullptr;
  }
  return core_;
}

// Does nothing without a core or a user context, as both the uid and the room id are needed. The
// answer comes to OnEntry.
void MeleePanelView::RequestEntry() {
  secret::SecretCore* core = this->core();
  if (!core || !core->user_context())
    return;
  secret::RequestHandle request;
  core->live_streaming_service()->GetBattlePanelEntry(
      &request, core->account_info().uid, core->user_context()->room_id(),
      base::Bind(&MeleePanelView::OnEntry, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void MeleePanelView::OnEntry(bool ok, int code, const std::string& message, const Entry& entry) {
  // Without an answer the panel keeps the count it shows: the site refuses a
  // match past the day's limit in any case.
  if (!ok || code != 0)
    return;
  // Only the two daily numbers are taken over; the season, rank and page addresses stay as they
  // were when the panel opened.
  entry_.today_match_count = entry.today_match_count;
  entry_.today_match_limit = entry.today_match_limit;
  ShowDailyMatches();
  // Applies the new numbers to an idle button: 4/5 becoming 5/5 turns it from start to disabled.
  // If matching began while the request was under way, the cancel button is kept.
  if (!matching_)
    SetMatchButtonState(0);
}

void MeleePanelView::OnMeleeStatusChanged(int status) {
  switch (status) {
    case Presenter::kReady:
      // Comes before the request so that matching_ is already false when OnEntry tests it. Until
      // the answer arrives, the button goes by the old count.
      SetMatchButtonState(0);
      // Reads and clears the flag in one step, so repeated ready states after one battle send one
      // request. A cancelled matching with no battle sends none.
      if (std::exchange(battle_seen_, false))
        RequestEntry();
      break;
    case Presenter::kMatching:
      SetMatchButtonState(1);
      break;
    case Presenter::kPreparing:
    case Presenter::kPking:
    case Presenter::kSelfWon:
    case Presenter::kSelfWonByKill:
    case Presenter::kRemoteWon:
    case Presenter::kRemoteWonByKill:
    case Presenter::kDraw:
      // Set for the running stages and the results alike, so the next kReady requests the entry
      // even if the panel saw only the result.
      battle_seen_ = true;
      SetMatchButtonState(2);
      break;
    default:
      break;
  }
}

void MeleePanelView::OnTabSelected(int item_id) {
  // Selecting another tab changes nothing here. While the record tab is not yet added, record_tab_
  // is -1.
  if (item_id != record_tab_ || !record_list_)
    return;
  // The first selection only sets the flag below; each later one reloads the list.
  if (records_seen_)
    record_list_->Reload();
  records_seen_ = true;
}

void MeleePanelView::OnMatchingCancelled() {
  // State 0 still checks the day's limit, so this can end in the disabled button as well as the
  // start button.
  SetMatchButtonState(0);
}

void MeleePanelView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagActivity:
      ReportUsageEvent(orvelle::USAGE_EVENT_BATTLE_URL_79, "url:" + entry_.activity_url);
      // The activity page gets the room id, 0 if there is none; the rules page is opened with its
      // address unchanged.
      OpenPage(melee_texts::WithRoomId(entry_.activity_url, CurrentRoomId()));
      break;
    case kTagRules:
      OpenPage(entry_.rule_url);
      break;
    case kTagClose:
      GetWidget()->Close();
      break;
    case kTagMatch:
      LOG(INFO) << "## MELEE ## Panel match button: " << (matching_ ? "cancel" : "match");
      // Neither matching_ nor the button is changed here. Both follow from the observer callbacks.
      if (matching_)
        Presenter::GetInstance()->CancelMatching();
      else
        Presenter::GetInstance()->Match();
      break;
  }
}

ui::ModalType MeleePanelView::GetModalType() const {
  return ui::MODAL_TYPE_NONE;
}

views::NonClientFrameView* MeleePanelView::CreateNonClientFrameView(views::Widget* widget) {
  auto* frame = new OrvelleNonTitleBarFrameView(this);
  frame->set_caption_hit_test_enabled(true);
  return frame;
}

void MeleePanelView::WindowClosing() {
  if (observing_) {
    // Cleared so that the destructor does not unregister a second time.
    observing_ = false;
    Presenter::GetInstance()->RemoveObserver(this);
  }
  OrvelleWidgetDelegate::WindowClosing();
}

void MeleePanelView::OnThemeChanged() {
  OrvelleWidgetDelegate::OnThemeChanged();
  set_background(views::Background::CreateSolidBackground(kBackground));
}

// Lets the panel be dragged by its bare background. |point| is in widget coordinates and is
// converted before it is compared with the view's bounds.
int MeleePanelView::NonClientHitTest(const gfx::Point& point) {
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  if (!GetLocalBounds().Contains(local))
    return HTNOWHERE;
  // Caption only where this view itself would take the event; over a child that takes it, such as
  // a button, the press must reach the child.
  return GetEventHandlerForPoint(local) == this ? HTCAPTION : HTNOWHERE;
}

gfx::Size MeleePanelView::GetPreferredSize() {
  // Computed on the first call and kept for the life of the process.
  static const gfx::Size size(GetLengthByDPIScale(kWidth), GetLengthByDPIScale(kHeight));
  return size;
}

// Places rows from the top down and the match button from the bottom up; the tabs get the height
// left between them.
void MeleePanelView::Layout() {
  if (!match_button_)
    return;
  const int header_h = GetLengthByDPIScale(kHeaderHeight);
  int x = 12;
  if (activity_button_) {
    const gfx::Size size = activity_button_->GetPreferredSize();
    activity_button_->SetBounds(x, kHeaderTop, size.width(), size.height());
  }
  const gfx::Size close = close_button_->GetPreferredSize();
  close_button_->SetBounds(width() - 12 - close.width(), kHeaderTop + (header_h - close.height()) / 2, close.width(),
                           close.height());
  const gfx::Size rules = rules_button_->GetPreferredSize();
  rules_button_->SetBounds(close_button_->x() - 12 - rules.width(), kHeaderTop + (header_h - rules.height()) / 2,
                           rules.width(), rules.height());
  int y = kHeaderTop + header_h;
  // Captures y by reference, so each call also moves the position for the next row.
  auto full_row = [&](views::Label* label) {
    const int h = label->GetPreferredSize().height();
    label->SetBounds(0, y, width(), h);
    y += h;
  };
  full_row(caption_);
  const int banner_h = std::max(GetLengthByDPIScale(31), banner_label_->GetPreferredSize().height());
  banner_label_->SetBounds(0, y, width(), banner_h);
  y += banner_h;
  full_row(dates_label_);
  y += 12;
  const gfx::Size button = match_button_->GetPreferredSize();
  const int match_bottom = height() - 12;
  // In a view 546 high with a button 40 high, the bottom is 534 and the top 494, so the tabs end
  // at 473.
  const int match_top = match_bottom - button.height();
  tabs_->SetBounds(0, y, width(), match_top - 21 - y);
  const int area_right = width() - kSide;
  match_button_->SetBounds(area_right - button.width(), match_top, button.width(), button.height());
  // Fills the space left of the button and reaches 8 pixels beyond it above and below, which keeps
  // the two centred on one line. In a view 400 wide with a button 252 wide, the button starts at
  // 114 and the label is 68 wide.
  daily_label_->SetBounds(kSide, match_top - 8, match_button_->x() - 12 - kSide, button.height() + 16);
}

void MeleePanelView::OnPaint(gfx::Canvas* canvas) {
  // The base goes first so the background lies under the banner and the strip. Child views paint
  // later, so the season name and the tabs appear on top.
  OrvelleWidgetDelegate::OnPaint(canvas);
  if (!tabs_)
    return;
  if (const gfx::ImageSkia* banner = GetImageSkiaNamed(IDR_MELEE_SEASON_BANNER)) {
    const gfx::Rect area = banner_label_->bounds();
    // Centred across the panel and on the label's row at the image's own size, so it may extend
    // past the row.
    canvas->DrawImageInt(*banner, (width() - banner->width()) / 2, area.y() + (area.height() - banner->height()) / 2);
  }
  gfx::Rect strip = tabs_->GetStripBounds();
  // The strip's bounds are relative to tabs_; this moves them into the panel's coordinates.
  strip.Offset(tabs_->x(), tabs_->y());
  // Takes kSide off both ends: 400 becomes 332. The tabs start kStripPadding further in, clear of
  // the rounded ends.
  strip.Inset(kSide, 0);
  SkPaint fill;
  fill.setAntiAlias(true);
  fill.setColor(kStripFill);
  canvas->DrawRoundRect(strip, strip.height() / 2, fill);
}

void ShowMeleePanelWindow(gfx::NativeView owner, const secret::LiveStreamingService::BattlePanelEntryInfo& entry) {
  // An open panel is only activated, and |entry| is ignored: it keeps the data it was opened with.
  if (g_panel) {
    if (views::Widget* widget = g_panel->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  params.parent = owner;
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  // The constructor sets g_panel, so from here on another call takes the branch above.
  auto* panel = new MeleePanelView(entry);
  panel->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowWindow(panel, widget, params, true, false);
  LOG(INFO) << "## MELEE ## Battle panel shown, match state: " << entry.match_state << " season: " << entry.season_name;
}
