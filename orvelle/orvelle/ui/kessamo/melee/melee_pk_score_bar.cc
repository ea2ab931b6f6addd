/*
 * Shows a battle's score as a bar between two avatars, with a time row above it, an assist row
 * below and short notices over the avatars. Refresh takes a whole snapshot and SetScores a single
 * score; both refuse votes that fall below the stored ones until ForgetScores clears them. Layout
 * computes the rectangles and hands them to Place, which sets them at once or animates them.
 * Layout and the animator's callbacks also rebuild the window's input shape, so that the clickable
 * area follows the avatars. Pressing an avatar opens a web page for the ids that Refresh last
 * stored.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_score_bar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cinttypes>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_progress_bar.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/gfx/skia/SkShader.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/text_elider.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kAvatarSize = 48;
constexpr int kStateHeight = 18;
constexpr int kRowHeight = 20;
constexpr int kToastHeight = 30;
constexpr int kToastPointer = 6;
constexpr int kSidePadding = 8;
constexpr int kToastHideSeconds = 3;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kDark = 0xFF262626;
constexpr SkColor kImmuneBackground = 0xFFFFDC50;
constexpr SkColor kKilledBackground = 0xFFFF7A27;
constexpr SkColor kBonusNameColor = 0x99D293FF;
constexpr SkColor kBonusValueColor = 0xFFD293FF;
constexpr SkColor kToastTop = 0xFFF386EE;
constexpr SkColor kToastBottom = 0xFF4F50E3;
constexpr char kBattlePagePath[] = "/p/html/live-app-battle/a-anchor.html";
constexpr char kBattlePageQuery[] = "pc_ui=290,320,ffffff,0&is_live_half_webview=1";

// Shared by all toasts, so that the numbers of two toasts can be compared to tell which text is
// older.
int g_toast_sequence = 0;

views::Label* MakeLabel(SkColor color) {
  auto* label = new views::Label;
  label->SetFont(kFontPx12);
  label->SetEnabledColor(color);
  label->SetBackgroundColor(0x00000000);
  label->SetAutoColorReadabilityEnabled(false);
  return label;
}

// Falls back to one shared empty image, so the returned reference can be used without a null
// check.
const gfx::ImageSkia& Image(int id) {
  static const gfx::ImageSkia empty;
  const gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? *image : empty;
}

}  // namespace

// MeleePkAnchorView -------------------------------------------------------------------

MeleePkAnchorView::MeleePkAnchorView(bool own_side) : own_side_(own_side) {
  avatar_ = new KessamoAvatarView(this);
  avatar_->SetAvatarSize(gfx::Size(kAvatarSize, kAvatarSize));
  avatar_->SetEnabled(true);
  if (const gfx::ImageSkia* fallback = GetImageSkiaNamed(IDR_DEFAULT_AVATAR))
    avatar_->SetAvatarImage(*fallback);
  leading_badge_ = new views::ImageView;
  leading_badge_->SetImage(Image(IDR_MELEE_LEADING_BADGE));
  leading_badge_->SetVisible(false);
  winner_badge_ = new views::ImageView;
  winner_badge_->SetImage(Image(IDR_MELEE_WINNER_BADGE));
  winner_badge_->SetVisible(false);
  state_label_ = MakeLabel(kDark);
  state_label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  state_label_->SetVisible(false);
  // Later children paint over earlier ones, so the badges and the state label follow the avatar
  // they overlap.
  AddChildView(avatar_);
  AddChildView(leading_badge_);
  AddChildView(winner_badge_);
  AddChildView(state_label_);
}

MeleePkAnchorView::~MeleePkAnchorView() = default;

views::View* MeleePkAnchorView::avatar_button() const {
  return avatar_;
}

// The badge's visibility is itself the state; there is no separate flag to keep in step with it.
bool MeleePkAnchorView::leading() const {
  return leading_badge_->visible();
}

bool MeleePkAnchorView::winner() const {
  return winner_badge_->visible();
}

void MeleePkAnchorView::SetIds(int64_t uid, int64_t room_id) {
  uid_ = uid;
  room_id_ = room_id;
}

void MeleePkAnchorView::SetFaceUrl(const std::string& url) {
  // Refresh passes the URL with each snapshot, so an unchanged one is dropped here instead of
  // being set on the avatar again.
  if (url.empty() || url == face_url_ || has_own_picture_)
    return;
  face_url_ = url;
  avatar_->SetAvatarUrl(url);
}

void MeleePkAnchorView::SetOwnPicture(const std::string& bytes) {
  const gfx::ImageSkia picture = DecodeServerImage(bytes);
  // Bytes that do not decode leave the flag unset, so SetFaceUrl can still supply a picture. Once
  // set, the flag is not cleared again.
  if (picture.isNull())
    return;
  has_own_picture_ = true;
  avatar_->SetAvatarImage(picture);
}

void MeleePkAnchorView::SetLeading(bool leading) {
  leading_badge_->SetVisible(leading);
}

void MeleePkAnchorView::SetWinner(bool winner) {
  winner_badge_->SetVisible(winner);
}

// A value other than kImmune and kBeingKilled is treated like kNone: the text is emptied and the
// label hidden.
void MeleePkAnchorView::SetState(int state) {
  if (state == kImmune) {
    state_label_->SetText(u"免疫绝杀");
    state_label_->SetEnabledColor(kDark);
    state_label_->set_background(views::Background::CreateSolidBackground(kImmuneBackground));
  } else if (state == kBeingKilled) {
    state_label_->SetText(u"被绝杀中");
    state_label_->SetEnabledColor(kWhite);
    state_label_->set_background(views::Background::CreateSolidBackground(kKilledBackground));
  } else {
    state_label_->SetText(base::string16());
  }
  state_label_->SetVisible(state == kImmune || state == kBeingKilled);
  SchedulePaint();
}

gfx::Size MeleePkAnchorView::GetPreferredSize() {
  return gfx::Size(kAvatarSize, kAvatarSize + kStateHeight);
}

void MeleePkAnchorView::Layout() {
  avatar_->SetBounds(0, 0, kAvatarSize, kAvatarSize);
  const gfx::Size lead = leading_badge_->GetPreferredSize();
  leading_badge_->SetBounds((width() - lead.width()) / 2, 0, lead.width(), lead.height());
  const gfx::Size win = winner_badge_->GetPreferredSize();
  // The badge sticks out past the avatar's corner, 6 pixels to the right and 4 above the top.
  winner_badge_->SetBounds(width() - win.width() + 6, -4, win.width(), win.height());
  // On the avatar's lower edge: below it the label would cover the bar's
  // scores, which run under the avatars' ends.
  state_label_->SetBounds(-10, kAvatarSize - kStateHeight, width() + 20, kStateHeight);
}

void MeleePkAnchorView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  ReportUsageEvent(orvelle::USAGE_EVENT_PK_STATUS, base::StringPrintf("ruid:%" PRId64 ";from:qina", uid_));
  WebPageRequest request;
  // The fixed query follows the question mark, so the ids are appended with ampersands: uid 5 in
  // room 7 adds "&battleAnchorId=5&roomId=7".
  request.url = orvelle::GetSiteUrl() + kBattlePagePath + "?" + kBattlePageQuery +
                base::StringPrintf("&battleAnchorId=%" PRId64 "&roomId=%" PRId64, uid_, room_id_);
  LOG(INFO) << "## MELEE ## Battle page of " << (own_side_ ? "self" : "remote") << " ruid: " << uid_;
  CommandParams params;
  // Only a pointer to the local request is passed on; the request lives until this method returns.
  params.data = &request;
  orvelle::ExecuteApplicationCommand(IDC_SHOW_WEB_DIALOG, &params);
}

// ToastView -----------------------------------------------------------------------------

MeleePkScoreBar::ToastView::ToastView() {
  label_ = MakeLabel(kWhite);
  AddChildView(label_);
  SetVisible(false);
}

MeleePkScoreBar::ToastView::~ToastView() = default;

const base::string16& MeleePkScoreBar::ToastView::text() const {
  return label_->text();
}

void MeleePkScoreBar::ToastView::SetText(const base::string16& text) {
  // An empty text takes a number too, but it hides the toast, and Layout compares numbers only
  // while both toasts are visible.
  sequence_ = ++g_toast_sequence;
  label_->SetText(text);
  SetVisible(!text.empty());
  if (text.empty())
    return;
  // The toast's width follows its text, and it is the parent that sizes and positions it.
  if (parent())
    parent()->Layout();
  // Starting a running timer restarts it, so a second notice gets its full 3 seconds. Unretained
  // holds because the timer is a member: it is destroyed with the toast, which cancels the pending
  // call.
  hide_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("MeleePkScoreBar::ToastView::SetText"),
                    base::TimeDelta::FromSeconds(kToastHideSeconds),
                    base::Bind(&views::View::SetVisible, base::Unretained(this), false));
}

// The extra 16 pixels are the 8 on each side that Layout leaves free, and the height includes the
// pointer. A text 100 wide makes a toast of 116 by 30 with a label of 100 by 24.
gfx::Size MeleePkScoreBar::ToastView::GetPreferredSize() {
  return gfx::Size(label_->GetPreferredSize().width() + 16, kToastHeight);
}

void MeleePkScoreBar::ToastView::Layout() {
  label_->SetBounds(8, 0, width() - 16, height() - kToastPointer);
}

void MeleePkScoreBar::ToastView::OnPaint(gfx::Canvas* canvas) {
  // The gradient runs over the full height, pointer included, so that bubble and pointer, drawn
  // separately with the same paint, join without a step in colour.
  SkPoint ends[2] = {{0, 0}, {0, static_cast<SkScalar>(height())}};
  const SkColor colors[2] = {kToastTop, kToastBottom};
  SkPaint paint;
  paint.setAntiAlias(true);
  SkShader* shader = SkGradientShader::CreateLinear(ends, colors, nullptr, 2, SkShader::kClamp_TileMode);
  paint.setShader(shader);
  // The paint holds its own reference to the shader, so the one from its creation is released
  // here.
  shader->unref();
  canvas->DrawRoundRect(gfx::Rect(0, 0, width(), height() - kToastPointer), 6, paint);
  SkPath pointer;
  const SkScalar mid = width() / 2.0f, bottom = height() - kToastPointer;
  // A triangle below the bubble, 12 pixels wide at its base, with its tip on the view's lower
  // edge.
  pointer.moveTo(mid - kToastPointer, bottom);
  pointer.lineTo(mid + kToastPointer, bottom);
  pointer.lineTo(mid, height());
  pointer.close();
  canvas->DrawPath(pointer, paint);
}

// MeleePkScoreBar ----------------------------------------------------------------------

MeleePkScoreBar::MeleePkScoreBar() {
  animator_.AddObserver(this);
  registrar_.Add(this, orvelle::NOTIFICATION_USER_AVATAR_UPDATED, NotificationService::AllSources());
  progress_bar_ = new MeleePkProgressBar;
  caption_label_ = MakeLabel(kWhite);
  time_label_ = MakeLabel(kWhite);
  time_label_->SetText(u"-- : --");
  assist_label_ = MakeLabel(kWhite);
  bonus_label_ = MakeLabel(kBonusNameColor);
  bonus_value_label_ = MakeLabel(kBonusValueColor);
  bonus_label_->SetVisible(false);
  bonus_value_label_->SetVisible(false);
  self_anchor_ = new MeleePkAnchorView(true);
  remote_anchor_ = new MeleePkAnchorView(false);
  self_toast_ = new ToastView;
  remote_toast_ = new ToastView;
  // The order is also the painting order: the avatars lie over the ends of the bar, and the toasts
  // over everything else.
  for (views::View* child : std::initializer_list<views::View*>{progress_bar_, caption_label_, time_label_, assist_label_,
                                                                 bonus_label_, bonus_value_label_, self_anchor_,
                                                                 remote_anchor_, self_toast_, remote_toast_})
    AddChildView(child);
  // An empty name puts the "--" placeholder into the row before the first snapshot arrives.
  SetAssist(std::string());
  // The notification registered above reports only later changes, so the current avatar is fetched
  // once here. self_anchor_ must exist by now.
  ShowOwnAvatar();
}

MeleePkScoreBar::~MeleePkScoreBar() {
  // Unregistered while this object is still whole, because animator_ is destroyed only after the
  // destructor's body and must not call back then.
  animator_.RemoveObserver(this);
}

void MeleePkScoreBar::SetAssist(const std::string& best_uname) {
  const base::string16 name = best_uname.empty() ? u"--" : base::UTF8ToUTF16(best_uname);
  const float limit = 8.0f * GetSampleTextWidth(kFontPx12);
  // Only the name is shortened; the fixed text before it stays whole.
  assist_label_->SetText(u"我方当前最佳助攻：" + gfx::ElideText(name, gfx::FontList(kFontPx12), limit, gfx::ELIDE_AT_END));
}

void MeleePkScoreBar::SetLeading(bool live) {
  const bool show = live || in_pk_;
  // The comparisons are strict, so a tie such as 50 to 50 shows neither badge.
  self_anchor_->SetLeading(show && self_votes_ > remote_votes_);
  remote_anchor_->SetLeading(show && remote_votes_ > self_votes_);
}

void MeleePkScoreBar::Refresh(const MeleeController::ProgressBarInfo& info, int phase) {
  in_pk_ = phase == 1;
  SetAssist(info.self_best_uname);
  self_anchor_->SetIds(info.self_uid, info.self_room_id);
  remote_anchor_->SetIds(info.remote_uid, info.remote_room_id);
  // Kept for SetScores, which falls back to it when it is given no name.
  val_name_ = info.pk_val_name;
  // The two votes are accepted or dropped together: with 120 to 80 on show, a snapshot of 130 to
  // 70 changes neither. The rest of the snapshot is applied in either case.
  if (info.self_votes >= self_votes_ && info.remote_votes >= remote_votes_) {
    self_votes_ = info.self_votes;
    remote_votes_ = info.remote_votes;
    progress_bar_->SetProgress(val_name_, self_votes_, val_name_, remote_votes_);
  }
  // Being killed is tested first and so wins if the snapshot sets both flags.
  self_anchor_->SetState(info.self_being_killed ? MeleePkAnchorView::kBeingKilled
                         : info.self_immune     ? MeleePkAnchorView::kImmune
                                                : MeleePkAnchorView::kNone);
  remote_anchor_->SetState(info.remote_being_killed ? MeleePkAnchorView::kBeingKilled
                           : info.remote_immune     ? MeleePkAnchorView::kImmune
                                                    : MeleePkAnchorView::kNone);
  // Compares the stored votes rather than the snapshot's, so that the badges agree with the bar
  // when the snapshot's votes were dropped.
  self_anchor_->SetLeading(in_pk_ && self_votes_ > remote_votes_);
  remote_anchor_->SetLeading(in_pk_ && remote_votes_ > self_votes_);
  SetAddition(info.has_addition, info.addition, info.pk_val_name);
  remote_anchor_->SetFaceUrl(info.remote_face);
  self_anchor_->SetFaceUrl(info.self_face);
  Layout();
  SchedulePaint();
}

bool MeleePkScoreBar::SetScores(int self, int remote, const std::string& val_name, const std::string& best_uname,
                                bool live) {
  // A drop on either side rejects the call before anything is changed. Equal scores pass, so a
  // repeated score can still bring a new assist name.
  if (self < self_votes_ || remote < remote_votes_)
    return false;
  self_votes_ = self;
  remote_votes_ = remote;
  // A name given here serves this call only; val_name_ stays as the last Refresh set it.
  const std::string& name = val_name.empty() ? val_name_ : val_name;
  progress_bar_->SetProgress(name, self, name, remote);
  SetAssist(best_uname);
  // Without it the badges stay as they were last set.
  if (live)
    SetLeading(true);
  return true;
}

// Lets the lower scores of a new battle through the checks in Refresh and SetScores. The progress
// bar is not told, so it keeps painting the old scores until the next accepted ones.
void MeleePkScoreBar::ForgetScores() {
  self_votes_ = 0;
  remote_votes_ = 0;
}

void MeleePkScoreBar::SetTime(int seconds, bool zero) {
  if (zero)
    seconds = 0;
  // 125 seconds read as "02 : 05". The minutes wrap at 60, so 3600 seconds read as "00 : 00".
  time_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d : %02d", (seconds / 60) % 60, seconds % 60)));
  Layout();
}

void MeleePkScoreBar::SetCaption(const base::string16& caption) {
  caption_label_->SetText(caption);
  Layout();
}

void MeleePkScoreBar::SetKillMode(bool kill_mode) {
  progress_bar_->SetKillMode(kill_mode);
}

void MeleePkScoreBar::RevealBar() {
  progress_bar_->Reveal();
}

void MeleePkScoreBar::SetAddition(bool has, double addition, const std::string& val_name) {
  if (!has) {
    bonus_label_->SetText(base::string16());
    bonus_value_label_->SetText(base::string16());
  } else {
    bonus_label_->SetText(base::UTF8ToUTF16(val_name));
    // The addition is a fraction: 0.25 reads as 25%. The cast cuts off what is left of a percent
    // instead of rounding it.
    bonus_value_label_->SetText(
        base::UTF8ToUTF16(base::StringPrintf("%d%%", static_cast<int>(addition * 100)) + "加成中"));
  }
  // Set before Layout runs, which gives a hidden label no width and so centres the assist text
  // alone.
  bonus_label_->SetVisible(has);
  bonus_value_label_->SetVisible(has);
  Layout();
}

void MeleePkScoreBar::ShowGiftToast(bool own_room, const std::string& text) {
  (own_room ? self_toast_ : remote_toast_)->SetText(base::UTF8ToUTF16(text));
  // Comes after SetText because the overlap test in Layout reads the toast's new number and
  // visibility.
  Layout();
}

void MeleePkScoreBar::SetWinner(bool self_won, bool remote_won) {
  self_anchor_->SetWinner(self_won);
  remote_anchor_->SetWinner(remote_won);
}

gfx::Size MeleePkScoreBar::GetPreferredSize() {
  const gfx::Size bar = progress_bar_->GetPreferredSize();
  // Mirrors the stacking in Layout, including its overlaps of 10 pixels between avatars and bar
  // and 1 between bar and assist row. A bar 20 high gives 125: the bar then starts at 86, the
  // avatars at 30 and the toasts at 0.
  const int height = kToastHeight + kAvatarSize + kStateHeight - 10 + bar.height() + kRowHeight - 1;
  // Half an avatar juts out beyond each end of the bar, which adds up to one avatar's width.
  return gfx::Size(bar.width() + kAvatarSize + 2 * kSidePadding, height);
}

void MeleePkScoreBar::Layout() {
  const gfx::Size bar = progress_bar_->GetPreferredSize();
  // The assist row at the bottom, then the bar, then the time row.
  const int assist_top = height() - kRowHeight;
  // The bar overlaps the rows below and above it by one pixel each.
  const int bar_top = assist_top + 1 - bar.height();
  const int time_top = bar_top + 1 - kRowHeight;
  const int bar_x = (width() - bar.width()) / 2;
  Place(progress_bar_, gfx::Rect(bar_x, bar_top, bar.width(), bar.height()));

  const int assist_w = assist_label_->GetPreferredSize().width();
  const int bonus_w = bonus_label_->visible() ? bonus_label_->GetPreferredSize().width() : 0;
  const int value_w = bonus_value_label_->visible() ? bonus_value_label_->GetPreferredSize().width() : 0;
  // The gap of 8 counts only when there is a bonus. In a width of 464, texts of 150, 40 and 60
  // start at 103, 261 and 301 and end at 361, leaving 103 free on both sides.
  int x = (width() - assist_w - bonus_w - value_w - (bonus_w ? 8 : 0)) / 2;
  Place(assist_label_, gfx::Rect(x, assist_top, assist_w, kRowHeight));
  x += assist_w + 8;
  Place(bonus_label_, gfx::Rect(x, assist_top, bonus_w, kRowHeight));
  Place(bonus_value_label_, gfx::Rect(x + bonus_w, assist_top, value_w, kRowHeight));

  const int caption_w = caption_label_->GetPreferredSize().width();
  const int time_w = time_label_->GetPreferredSize().width();
  // With no caption the gap of 6 is dropped too, so the time stands exactly in the middle.
  x = (width() - caption_w - time_w - (caption_w ? 6 : 0)) / 2;
  Place(caption_label_, gfx::Rect(x, time_top, caption_w, kRowHeight));
  Place(time_label_, gfx::Rect(x + caption_w + (caption_w ? 6 : 0), time_top, time_w, kRowHeight));

  // The time row spans the bar; the avatars stand on its two ends.
  const gfx::Size anchor = self_anchor_->GetPreferredSize();
  // The avatar view reaches 10 pixels down into the bar.
  const int anchor_top = bar_top + 10 - anchor.height();
  const gfx::Rect self_anchor(bar_x - anchor.width() / 2, anchor_top, anchor.width(), anchor.height());
  const gfx::Rect remote_anchor(bar_x + bar.width() - anchor.width() / 2, anchor_top, anchor.width(), anchor.height());
  Place(self_anchor_, self_anchor);
  Place(remote_anchor_, remote_anchor);

  // The toasts stand on the avatars, kept inside the bar; of two that
  // overlap, the older text is lifted above the newer.
  auto toast_rect = [&](ToastView* toast, const gfx::Rect& over, bool left) {
    const gfx::Size size = toast->GetPreferredSize();
    int toast_x = over.x() + (over.width() - size.width()) / 2;
    toast_x = left ? std::max(0, toast_x) : std::min(width() - size.width(), toast_x);
    return gfx::Rect(toast_x, anchor_top - size.height(), size.width(), size.height());
  };
  gfx::Rect self_toast = toast_rect(self_toast_, self_anchor, true);
  gfx::Rect remote_toast = toast_rect(remote_toast_, remote_anchor, false);
  if (self_toast_->visible() && remote_toast_->visible() && self_toast.Intersects(remote_toast) &&
      self_toast_->sequence() != remote_toast_->sequence()) {
    const bool self_older = self_toast_->sequence() < remote_toast_->sequence();
    // A reference, so that the lift changes the rectangle placed below. With self numbered 4 and
    // remote 5, the self toast moves up by 30, the other one's height.
    gfx::Rect& older = self_older ? self_toast : remote_toast;
    older.set_y(older.y() - (self_older ? remote_toast : self_toast).height());
  }
  Place(self_toast_, self_toast);
  Place(remote_toast_, remote_toast);
  // Views that Place has just set in motion still have their old bounds here; the animator's
  // callbacks repeat this call as the avatars move.
  ApplyInputShape();
}

void MeleePkScoreBar::Place(views::View* view, const gfx::Rect& target) {
  // Besides the time before the bar is ready, a view without a size has no place to start from,
  // and an empty target leaves nothing to show moving. A running animation is stopped first, or it
  // would overwrite the bounds set here.
  if (!ready_ || view->bounds().IsEmpty() || target.IsEmpty()) {
    animator_.StopAnimatingView(view);
    view->SetBoundsRect(target);
    return;
  }
  // A moving view is judged by where it is heading, a resting one by where it is. Layout runs
  // often, with each SetTime for instance, and restarting an animation towards the same target
  // would keep delaying its arrival.
  const bool moving = animator_.IsAnimating(view);
  if ((moving && animator_.GetTargetBounds(view) == target) || (!moving && view->bounds() == target))
    return;
  animator_.AnimateViewTo(view, target);
}

// The type is not checked because the constructor registers for one notification only.
void MeleePkScoreBar::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  ShowOwnAvatar();
}

void MeleePkScoreBar::ShowOwnAvatar() {
  OrvelleProcess* process = GetOrvelleProcess();
  // Without a process, core or user context the anchor keeps the picture it has.
  secret::SecretCore* core = process ? process->secret_core() : nullptr;
  if (core && core->user_context())
    self_anchor_->SetOwnPicture(core->user_context()->avatar());
}

void MeleePkScoreBar::SetReady() {
  ready_ = true;
}

void MeleePkScoreBar::OnBoundsAnimatorProgressed(views::BoundsAnimator* animator) {
  // The input shape consists of the avatars alone, so steps that move only other views need no
  // rebuild.
  if (animator_.IsAnimating(self_anchor_) || animator_.IsAnimating(remote_anchor_))
    ApplyInputShape();
}

// Brings the shape into line with the avatars' final positions.
void MeleePkScoreBar::OnBoundsAnimatorDone(views::BoundsAnimator* animator) {
  ApplyInputShape();
}

std::vector<gfx::Rect> MeleePkScoreBar::AvatarRectsInWindow() const {
  std::vector<gfx::Rect> rects;
  for (const MeleePkAnchorView* anchor : {self_anchor_, remote_anchor_}) {
    // Uses the avatar button rather than the whole anchor view, whose extra height would take
    // clicks as well.
    views::View* button = anchor->avatar_button();
    gfx::Rect rect = button->GetLocalBounds();
    gfx::Point origin;
    // The point starts as the button's own (0, 0) and comes back as that corner in window
    // coordinates.
    views::View::ConvertPointToWidget(button, &origin);
    rect.set_origin(origin);
    rects.push_back(rect);
  }
  return rects;
}

void MeleePkScoreBar::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The hook also reports other views, such as the bar's own children; only the arrival of the bar
  // itself counts.
  if (!details.is_add || details.child != this)
    return;
  ApplyInputShape();
  // Posted rather than called, so that layouts in the current task still place the views at once.
  // The weak pointer drops the call if the bar is destroyed first.
  base::MessageLoop::current()->PostTask(FROM_HERE,
                                         base::Bind(&MeleePkScoreBar::SetReady, weak_factory_.GetWeakPtr()));
}

// A mere move matters as well: it shifts the avatars within the window, and Layout rebuilds the
// input shape to match.
void MeleePkScoreBar::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  Layout();
}

void MeleePkScoreBar::ApplyInputShape() {
  views::Widget* widget = GetWidget();
  // Layout also runs before the bar is in a window; there is then no widget and nothing to shape.
  GtkWidget* window = widget ? GTK_WIDGET(widget->GetNativeWindow()) : nullptr;
  if (!window)
    return;
  // Only a realized widget has a GdkWindow, and the shape is set on that.
  gtk_widget_realize(window);
  GdkWindow* top = gtk_widget_get_window(window);
  if (!top)
    return;
  cairo_region_t* region = cairo_region_create();
  for (const gfx::Rect& rect : AvatarRectsInWindow()) {
    const cairo_rectangle_int_t area = {rect.x(), rect.y(), rect.width(), rect.height()};
    cairo_region_union_rectangle(region, &area);
  }
  // An input shape affects only where the pointer is taken; what is drawn stays the same.
  gdk_window_input_shape_combine_region(top, region, 0, 0);
  // The views' own child window is shaped alike, so that it does not take
  // the pointer in the toplevel's place.
  for (GList* child = gdk_window_peek_children(top); child; child = child->next) {
    int x = 0, y = 0;
    gdk_window_get_position(GDK_WINDOW(child->data), &x, &y);
    // The region is in the toplevel's coordinates and a child expects its own, hence the negative
    // offset: for a child at (5, 7), an avatar at (40, 30) lies at (35, 23).
    gdk_window_input_shape_combine_region(GDK_WINDOW(child->data), region, -x, -y);
  }
  // GDK does not take over the region passed to it, so it is released here.
  cairo_region_destroy(region);
}
