/*
 * Shows a bubble with the signed-in user's name, room, level and counters, one bubble at a time.
 * ShowUserInfoBubble creates it; when the view joins the bubble it fills its rows from the data at
 * hand, asks the user info service for newer data, and starts a timer and its subscriptions.
 * Observe then updates single labels in place, and CheckPointer closes the bubble once the cursor
 * has left both it and the title bar button. Both the secret core and its stores may be null, in
 * which case empty texts and zeros stand in.
 */
#include "orvelle/orvelle/ui/titlebar/orvelle_user_info_frame.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_progress_bar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_buttons.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// These ids tie things together: they are set on the buttons, looked up by button(), switched on
// in ButtonPressed and used as keys of the usage table.
enum ViewId { kAvatarId = 0, kNameId = 1, kRoomPageId = 2, kDataPageId = 3, kReloginId = 4 };

constexpr int kAvatarSize = 60;
constexpr int kLevelColumnWidth = 60;
constexpr SkColor kNameColor = 0xFF536777;
constexpr SkColor kProgressColor = 0xFF0EBEFF;
constexpr SkColor kProgressBackground = 0xFFD7D7D7;
constexpr int kProgressHeight = 4;
constexpr int kBubbleBackgroundColorId = 5;
constexpr int kLineColorId = 14;
// Cast to views::BubbleBorder::Arrow when the bubble is made, so it has to stay in line with that
// enum.
constexpr int kArrowTopCentre = 8;
constexpr int kBubbleWidth = 330;
constexpr int kBubbleHeight = 250;
// Appended to the live centre's address as it is, hence the leading slash.
constexpr char kDataOverviewPath[] = "/p/center/index#/data/overview";

// The bubble's view, from its construction until it leaves its parent or is destroyed. While it is
// set, no second bubble opens.
TitleBarUserInfoView* g_current = nullptr;

// Maps a view id to the usage event its click reports. The name and relogin buttons have no entry,
// so their clicks report nothing from here.
const std::map<int, int>& UsageEvents() {
  static const std::map<int, int> events = {{kAvatarId, 49}, {kRoomPageId, 50}, {kDataPageId, 51}};
  return events;
}

// The addresses of the live site's room pages and of its live centre.
std::string LiveRoomAddress() {
  return orvelle::GetUrlSetting("ORVELLE_LIVE_ROOM_URL", orvelle::GetSiteUrl() + "/live");
}
std::string LiveCentreAddress() {
  return orvelle::GetUrlSetting("ORVELLE_LIVE_CENTER_URL", orvelle::GetSiteUrl() + "/center");
}

// The room page of the streamer |core| is signed in as.
std::string LiveRoomUrlOf(secret::SecretCore* core) {
  // Without a core or a user context the room id is 0, and the address ends in "/0".
  const int64_t room_id = core && core->user_context() ? core->user_context()->room_id() : 0;
  return LiveRoomAddress() + "/" + base::Int64ToString(room_id);
}

// Gives null while there is no process object; callers pass that on and test it where the data is
// read.
secret::SecretCore* ProcessSecretCore() {
  OrvelleProcess* process = GetOrvelleProcess();
  return process ? process->secret_core() : nullptr;
}

base::string16 Decimal(int64_t value) {
  return base::UTF8ToUTF16(base::Int64ToString(value));
}

// The hovered and pressed states share one image, so a press does not flip the button back to its
// normal look.
KessamoTextButton* CreatePageButton(views::ButtonListener* listener, int text_id, int image, int hot_image) {
  auto* button = new KessamoTextButton(listener, GetLocalizedString(text_id));
  button->SetImage(views::CustomButton::STATE_NORMAL, *GetImageSkiaNamed(image));
  button->SetImage(views::CustomButton::STATE_HOVERED, *GetImageSkiaNamed(hot_image));
  button->SetImage(views::CustomButton::STATE_PRESSED, *GetImageSkiaNamed(hot_image));
  return button;
}

}  // namespace

// Does nothing when a bubble is already up or the anchor is in no window, since a bubble needs a
// widget to attach to.
void ShowUserInfoBubble(views::View* anchor, TitleBarAvatarButton* owner) {
  if (g_current || !anchor->GetWidget())
    return;
  // The constructor sets g_current, so from here on another call is turned away even though
  // nothing is shown yet.
  auto* contents = new TitleBarUserInfoView(owner, ProcessSecretCore());
  auto* bubble = new OrvelleBubbleView(anchor, static_cast<views::BubbleBorder::Arrow>(kArrowTopCentre), contents);
  bubble->SetColor(GetThemeColor(kBubbleBackgroundColorId));
  // Neither Esc nor a loss of activation closes this bubble; it goes through CloseBubble, from the
  // pointer check or the relogin button.
  bubble->set_close_on_esc(false);
  bubble->set_close_on_deactivate(false);
  bubble->set_use_focusless(true);
  views::Widget* widget = views::BubbleDelegateView::CreateBubble(bubble);
  // Shown without activation, so the window the user works in keeps it.
  widget->ShowInactive();
  // The button exists only after BuildContents, which runs when the view joins the bubble, so this
  // has to follow CreateBubble.
  const gfx::Point relogin = contents->button(kReloginId)->GetBoundsInScreen().CenterPoint();
  LOG(INFO) << "User info bubble shown; relogin at " << relogin.x() << "," << relogin.y();
}

std::wstring GetLiveRoomUrl() {
  return base::UTF8ToWide(LiveRoomUrlOf(ProcessSecretCore()));
}

// Below 10000 the number is written out; from there on it is given in units of ten thousand with
// one decimal. So 9999 stays "9999", 10000 becomes "1.0" and 12345 becomes "1.2", each of the last
// two followed by the unit sign.
base::string16 FormatCount(int count) {
  if (count < 10000)
    return base::UTF8ToUTF16(base::IntToString(count));
  char text[32];
  // The largest int gives 214748.4 here, far below the buffer's size.
  snprintf(text, sizeof(text), "%0.1lf", count / 10000.0);
  return base::UTF8ToUTF16(text) + u"\u4E07";
}

// Turns a score and the next level's threshold into a bar value from 0 to 1 and the points still
// missing. 150 of 200 gives 0.75 and 50 left; 250 of 200 gives 1 and 0 left, not a negative rest.
LevelProgress ComputeLevelProgress(int64_t points, int64_t points_needed) {
  LevelProgress progress;
  // Guards the division below: without a positive threshold the default result is returned.
  if (points_needed <= 0)
    return progress;
  progress.value = std::clamp(static_cast<float>(points) / static_cast<float>(points_needed), 0.0f, 1.0f);
  progress.points_left = std::max<int64_t>(0, points_needed - points);
  return progress;
}

// TitleBarUserInfoView -----------------------------------------------------------------

TitleBarUserInfoView::TitleBarUserInfoView(TitleBarAvatarButton* owner, secret::SecretCore* secret_core)
    : owner_(owner), secret_core_(secret_core) {
  g_current = this;
}

// The timer calls a method on this object, so it is stopped before the object goes.
TitleBarUserInfoView::~TitleBarUserInfoView() {
  pointer_timer_.Stop();
  if (g_current == this)
    g_current = nullptr;
}

TitleBarUserInfoView* TitleBarUserInfoView::current() {
  return g_current;
}

// Finds a button by the id it carries, and gives null for an id that is none of the five.
views::Button* TitleBarUserInfoView::button(int view_id) const {
  switch (view_id) {
    case kAvatarId:
      return avatar_;
    case kNameId:
      return name_button_;
    case kRoomPageId:
      return room_page_button_;
    case kDataPageId:
      return data_page_button_;
    case kReloginId:
      return relogin_button_;
  }
  return nullptr;
}

void TitleBarUserInfoView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Adding the children in BuildContents also lands here, as do changes further up the tree; only
  // this view's own joining or leaving counts.
  if (details.child != this)
    return;
  if (!details.is_add) {
    // Cleared on removal and not only in the destructor, so a new bubble can open while this view
    // still waits to be deleted.
    if (g_current == this)
      g_current = nullptr;
    orvelle::Notify<orvelle::NOTIFICATION_USER_INFO_VIEW_HIDDEN>();
    registrar_.RemoveAll();
    return;
  }
  if (built_)
    return;
  // Stays set for the life of the view, so the contents are built and the requests sent once.
  built_ = true;
  // Shows what the stores hold now, so the bubble is not empty while the requests below are under
  // way.
  BuildContents();
  if (UserInfoService* service = UserInfoService::Get()) {
    service->RequestUserInfo();
    service->RequestRoomInfo();
    service->RequestRoomState();
  }
  pointer_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("TitleBarUserInfoView::StartDoCheckMouse"),
                       base::TimeDelta::FromMilliseconds(kLeaveCheckIntervalMs), this,
                       &TitleBarUserInfoView::CheckPointer);
  orvelle::Notify<orvelle::NOTIFICATION_USER_INFO_VIEW_SHOWN>();
  // Subscribed after BuildContents, because Observe writes to labels that exist only from then on.
  for (int type : {orvelle::NOTIFICATION_USER_AVATAR_UPDATED, orvelle::NOTIFICATION_DEFERRED_71,
                   orvelle::NOTIFICATION_USER_INFO_UPDATED})
    registrar_.Add(this, type, NotificationService::AllSources());
}

//  | 24 | avatar | 12 | name / room id                       | 24 |
//  | 36 | UP.n | 6 | progress (60) | 6 | points left        | 36 |
//  | 36 | header A  ~  header B  ~  header C                 | 36 |
//  | 36 | value A   ~  value B   ~  value C                  | 36 |
//  | 24 | room page       ~       data page                  | 24 |
//  |            ~          relogin          ~                   |
void TitleBarUserInfoView::BuildContents() {
  // Either pointer may be null, and each value read from them below has its own fallback.
  secret::UserContext* user = secret_core_ ? secret_core_->user_context() : nullptr;
  secret::RoomInfoStore* room = secret_core_ ? secret_core_->room_info() : nullptr;

  avatar_ = new KessamoAvatarView(this);
  avatar_->set_id(kAvatarId);
  avatar_->SetEnabled(true);
  avatar_->SetAvatarSize(GetSizeByDPIScale(gfx::Size(kAvatarSize, kAvatarSize)));
  avatar_->SetAvatarData(user ? user->avatar() : std::string());
  name_button_ = new KessamoTextButton(this, base::UTF8ToUTF16(user ? user->user_name() : std::string()));
  name_button_->set_id(kNameId);
  name_button_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  name_button_->SetFont(kFontPrimaryBold);
  name_button_->SetTextColor(views::CustomButton::STATE_NORMAL, kNameColor);
  room_id_label_ = new OrvelleLabel(u"房间ID " + Decimal(user ? user->room_id() : 0));
  ApplyLabelStyleNormal(room_id_label_);
  room_id_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);

  // The level and its score come from the room store, while the name, avatar and room id come from
  // the user context.
  const int level = room ? room->up_level() : 0;
  level_label_ = new OrvelleLabel(u"UP." + Decimal(level), kFontPx12Bold);
  level_label_->SetTextColor(GetUserLevelColor(level));
  level_progress_ = new OrvelleProgressBar;
  level_progress_->SetCustomPaint(kProgressHeight, kProgressColor, kProgressBackground);
  // At level 5 with 300 of 1000 points the bar stands at 0.3, and the text names 700 points and
  // UP.6.
  const LevelProgress progress =
      ComputeLevelProgress(room ? room->level_score() : 0, room ? room->next_level_score() : 0);
  level_progress_->SetValue(progress.value);
  // Room for the worst case: about 24 bytes of fixed UTF-8 text, 19 digits of points and 11
  // characters of level.
  char points[96];
  // The cast makes the argument match %lld, as int64_t is plain long on some platforms.
  snprintf(points, sizeof(points), "还需%lld积分升级到UP.%d", static_cast<long long>(progress.points_left),
           level + 1);
  points_label_ = new OrvelleLabel(base::UTF8ToUTF16(points));
  ApplyLabelStyleSmall(points_label_);
  points_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);

  // The headers never change, so only the value labels are kept as members.
  OrvelleLabel* headers[3];
  const int header_ids[3] = {IDS_USER_INFO_FOLLOWING, IDS_USER_INFO_FANS, IDS_USER_INFO_GUARDS};
  // The order has to match header_ids, and Observe relies on it too: 0 is following, 1 fans, 2
  // guards.
  const int counts[3] = {user ? user->following_count() : 0, room ? room->fans_count() : 0,
                         room ? room->guard_count() : 0};
  for (int i = 0; i < 3; ++i) {
    headers[i] = new OrvelleLabel(GetLocalizedString(header_ids[i]));
    ApplyLabelStyleNormal(headers[i]);
    value_labels_[i] = new OrvelleLabel(FormatCount(counts[i]));
    ApplyLabelStyleNormalDark(value_labels_[i]);
    value_labels_[i]->SetFont(kFontPrimaryBold);
  }
  room_page_button_ =
      CreatePageButton(this, IDS_USER_INFO_ROOM_PAGE, IDR_USER_INFO_ROOM_PAGE, IDR_USER_INFO_ROOM_PAGE_HOVER);
  room_page_button_->set_id(kRoomPageId);
  data_page_button_ =
      CreatePageButton(this, IDS_USER_INFO_DATA_PAGE, IDR_USER_INFO_DATA_PAGE, IDR_USER_INFO_DATA_PAGE_HOVER);
  data_page_button_->set_id(kDataPageId);
  relogin_button_ = new KessamoTextButton(this, GetLocalizedString(IDS_USER_INFO_RELOGIN));
  relogin_button_->set_id(kReloginId);

  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // The set ids 0 to 4 are what StartRow takes as its second argument below; padding columns take
  // no view.
  views::ColumnSet* top = layout->AddColumnSet(0);
  top->AddPaddingColumn(0, 24);
  top->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 12);
  top->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 24);
  views::ColumnSet* level_set = layout->AddColumnSet(1);
  level_set->AddPaddingColumn(0, 36);
  level_set->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  level_set->AddPaddingColumn(0, 6);
  const int level_width = GetLengthByDPIScale(kLevelColumnWidth);
  // A fixed width keeps the bar the same length whatever the level and points texts need.
  level_set->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::FIXED, level_width, level_width);
  level_set->AddPaddingColumn(0, 6);
  level_set->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  level_set->AddPaddingColumn(0, 36);
  // Used by both the header row and the value row, so each number sits centred under its header.
  // The two stretching paddings share the spare width equally.
  views::ColumnSet* counters = layout->AddColumnSet(2);
  counters->AddPaddingColumn(0, 36);
  counters->AddColumn(GridLayout::CENTER, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  counters->AddPaddingColumn(1.0f, 0);
  counters->AddColumn(GridLayout::CENTER, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  counters->AddPaddingColumn(1.0f, 0);
  counters->AddColumn(GridLayout::CENTER, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  counters->AddPaddingColumn(0, 36);
  views::ColumnSet* pages = layout->AddColumnSet(3);
  pages->AddPaddingColumn(0, 24);
  pages->AddColumn(GridLayout::LEADING, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  pages->AddPaddingColumn(1.0f, 0);
  pages->AddColumn(GridLayout::TRAILING, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  pages->AddPaddingColumn(0, 24);
  // Equal stretching paddings on both sides keep the relogin button in the middle.
  views::ColumnSet* centre = layout->AddColumnSet(4);
  centre->AddPaddingColumn(1.0f, 0);
  centre->AddColumn(GridLayout::CENTER, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  centre->AddPaddingColumn(1.0f, 0);

  // Stacks the name over the room id inside one grid cell. The stretching rows at the top and
  // bottom centre the pair beside the avatar: in a row 60 high, texts of 16 and 14 with the gap of
  // 12 leave 9 on each side.
  auto* name_box = new views::View;
  auto* box_layout = new GridLayout(name_box);
  name_box->SetLayoutManager(box_layout);
  box_layout->AddColumnSet(0)->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  box_layout->AddPaddingRow(1.0f, 0);
  box_layout->StartRow(0, 0);
  box_layout->AddView(name_button_);
  box_layout->AddPaddingRow(0, 12);
  box_layout->StartRow(0, 0);
  box_layout->AddView(room_id_label_);
  box_layout->AddPaddingRow(1.0f, 0);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  // AddView fills the row's columns from left to right, so the order of these calls decides where
  // each view lands.
  layout->AddView(avatar_);
  layout->AddView(name_box);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(level_label_);
  layout->AddView(level_progress_);
  layout->AddView(points_label_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 2);
  for (OrvelleLabel* header : headers)
    layout->AddView(header);
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 2);
  for (OrvelleLabel* value : value_labels_)
    layout->AddView(value);
  layout->AddPaddingRow(0, 33);
  layout->StartRow(0, 3);
  layout->AddView(room_page_button_);
  layout->AddView(data_page_button_);
  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 4);
  layout->AddView(relogin_button_);
  layout->AddPaddingRow(0, 6);
}

// The bubble's usual size, grown where its rows need more (the relogin row
// would otherwise fall below the bottom edge).
gfx::Size TitleBarUserInfoView::GetPreferredSize() {
  gfx::Size size = GetSizeByDPIScale(gfx::Size(kBubbleWidth, kBubbleHeight));
  // Takes the larger value per dimension: a layout that needs 310 by 280 against 330 by 250 gives
  // 330 by 280 at normal scale.
  if (views::LayoutManager* layout = GetLayoutManager())
    size.SetToMax(layout->GetPreferredSize(this));
  return size;
}

void TitleBarUserInfoView::OnPaintBackground(gfx::Canvas* canvas) {
  views::View::OnPaintBackground(canvas);
  // There is nothing to measure the lines from until the page buttons exist.
  if (!room_page_button_)
    return;
  SkPaint line;
  line.setStyle(SkPaint::kStroke_Style);
  line.setStrokeWidth(2);
  line.setColor(GetThemeColor(kLineColorId));
  // Both lines are placed from the page button row, so they move with the layout. For a row at 180
  // with a height of 20 they lie at 168 and 212, inside the padding rows of 33 above and 24 below
  // it.
  const int y = room_page_button_->y();
  const int h = room_page_button_->height();
  canvas->DrawLine(gfx::Point(0, y - 12), gfx::Point(width(), y - 12), line);
  canvas->DrawLine(gfx::Point(30, y + h + 12), gfx::Point(width() - 30, y + h + 12), line);
}

// Called by the timer. Closes the bubble as soon as one check finds the cursor outside the bubble
// and outside the hot zone around the owner button.
void TitleBarUserInfoView::CheckPointer() {
  views::Widget* widget = GetWidget();
  if (!widget || !widget->IsVisible())
    return;
  const gfx::Rect bubble = widget->GetWindowBoundsInScreen();
  gfx::Rect hot_zone = owner_ ? owner_->GetBoundsInScreen() : gfx::Rect();
  // Stretches the zone down to the bubble's top, so that crossing the gap does not close it. For a
  // button from 10 to 40 and a bubble at 50 the height becomes 40, and the zone ends where the
  // bubble begins.
  if (!hot_zone.IsEmpty() && bubble.y() > hot_zone.bottom())
    hot_zone.set_height(bubble.y() - hot_zone.y());
  const gfx::Point cursor = gfx::Screen::GetNativeScreen()->GetCursorScreenPoint();
  if (bubble.Contains(cursor) || hot_zone.Contains(cursor))
    return;
  CloseBubble();
}

// Stops the timer first, because the widget closes later, through the loop, and another check
// could otherwise come in between. The owner button is put back to its normal look here as well.
void TitleBarUserInfoView::CloseBubble() {
  pointer_timer_.Stop();
  if (owner_)
    owner_->SetState(views::CustomButton::STATE_NORMAL);
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

// The three links to the room share one case. Relogin leaves early, after closing the bubble, so
// it never reaches the usage report at the end.
void TitleBarUserInfoView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  const int id = sender->id();
  switch (id) {
    case kAvatarId:
    case kNameId:
    case kRoomPageId:
      OpenTitleBarPage(LiveRoomUrlOf(secret_core_));
      break;
    case kDataPageId:
      OpenTitleBarPage(LiveCentreAddress() + kDataOverviewPath);
      break;
    case kReloginId:
      ExecuteTitleBarCommand(IDC_RELOGIN_PROMPT);
      CloseBubble();
      return;
    default:
      return;
  }
  // The name button opens the room page as the avatar does, but is not in the table, so the lookup
  // has to allow for a miss.
  auto event_id = UsageEvents().find(id);
  if (event_id != UsageEvents().end())
    ReportUsageEvent(secret_core_, event_id->second);
}

// Each notification says only that a store has changed; the new values are read from the store
// again. The room id, the level and the progress bar keep what BuildContents gave them.
void TitleBarUserInfoView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  secret::UserContext* user = secret_core_ ? secret_core_->user_context() : nullptr;
  secret::RoomInfoStore* room = secret_core_ ? secret_core_->room_info() : nullptr;
  switch (type) {
    case orvelle::NOTIFICATION_USER_AVATAR_UPDATED:
      if (user) {
        name_button_->SetText(base::UTF8ToUTF16(user->user_name()));
        avatar_->SetAvatarData(user->avatar());
      }
      break;
    case orvelle::NOTIFICATION_DEFERRED_71:
      if (room) {
        // Indices 1 and 2 are fans and guards, in the order in which BuildContents filled the
        // array.
        value_labels_[1]->SetText(Decimal(room->fans_count()));
        value_labels_[2]->SetText(Decimal(room->guard_count()));
      }
      break;
    case orvelle::NOTIFICATION_USER_INFO_UPDATED:
      if (user)
        value_labels_[0]->SetText(Decimal(user->following_count()));
      break;
  }
}
