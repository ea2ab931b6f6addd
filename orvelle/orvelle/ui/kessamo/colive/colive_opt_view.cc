/*
 * Shows a co-streaming session inside its window and turns what ColiveUIPresenter reports into
 * pages, score bar, motions and notices. ColiveOperateView picks a page for each status; its
 * pages, PK view, balance card and notice sit in separate floating holders that are attached once
 * a widget exists. PkingView runs the PK stage: it registers its score bar as a second observer
 * and hands gifts, results and the balance card to child views. Button clicks go back to the
 * presenter, which answers through later status and countdown calls, so the views keep little
 * state beyond per-round flags and timers.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_invite_target.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "ui/views/layout/fill_layout.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/path.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::ColiveUIPresenter;
using P = orvelle::ColiveUIPresenter;

constexpr SkColor kPageText = 0xFF536777;
constexpr SkColor kDimText = 0xFF8D9AA4;
constexpr SkColor kDarkPage = 0xFF181E20;
constexpr SkColor kPillColor = 0xCC171717;
constexpr SkColor kUnstartedBar = 0xFF232323;
constexpr SkColor kTimerColor = 0xFFFFFF00;
constexpr int kSideInset = 52;
constexpr SkColor kWinnerColor = 0xFFFFB103;
constexpr int kCardAvatar = 50;

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

OrvelleLabel* MakeLabel(const base::string16& text, SkColor color) {
  auto* label = new OrvelleLabel(text, kFontPrimary);
  label->SetTextColor(color);
  label->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  return label;
}

// A missing resource still gives a view, only without a picture, so callers can put the result
// into a page without a check.
views::ImageView* MakeImage(int id) {
  auto* image = new views::ImageView;
  if (gfx::ImageSkia* skia = GetImageSkiaNamed(id))
    image->SetImage(*skia);
  return image;
}

// A column of children, each centred across, the whole centred vertically,
// |kSideInset| in from both sides and 6 pixels apart.
class CenteredColumn : public views::View {
 public:
  static constexpr int kGap = 6;

  // Children of 100x20 and 60x30 give 204x56: the widest plus 52 on both sides, and the heights
  // plus one gap. Hidden children are measured too, and Layout() places them as well, so hiding a
  // row leaves the other rows where they were.
  gfx::Size GetPreferredSize() override {
    int width = 0;
    int height = 0;
    for (int i = 0; i < child_count(); ++i) {
      const gfx::Size size = child_at(i)->GetPreferredSize();
      width = std::max(width, size.width());
      height += size.height() + (i ? kGap : 0);
    }
    return gfx::Size(width + 2 * kSideInset, height);
  }
  void Layout() override {
    const int inner = std::max(0, width() - 2 * kSideInset);
    // A column taller than the view starts above its top edge and so overflows equally at both
    // ends: 56 pixels of rows in a height of 40 begin at -8.
    int y = (height() - GetPreferredSize().height()) / 2;
    for (int i = 0; i < child_count(); ++i) {
      views::View* child = child_at(i);
      const gfx::Size size = child->GetPreferredSize();
      // A child wider than the room between the insets is cut to it, and in a view narrower than
      // 104 pixels each child gets width 0.
      const int w = std::min(size.width(), inner);
      child->SetBounds(kSideInset + (inner - w) / 2, y, w, size.height());
      y += size.height() + kGap;
    }
  }
  // A label whose text grows (the timers, the statuses) gets its room.
  void ChildPreferredSizeChanged(views::View* child) override {
    // The page's own bounds come from the operate view, so only the rows are placed again and the
    // change is not passed further up.
    Layout();
    SchedulePaint();
  }
};

// The start page: the two choices side by side, each label 6 pixels under
// its button; the free width goes 35 %, 30 % and 35 % before, between and
// after them, and the whole is centred vertically.
class StartPage : public views::View {
 public:
  // Children alternate button, label, button, label. The layout and the size helpers walk them in
  // steps of two, so nothing may be added to this page except through here.
  void AddChoice(views::View* button, views::View* label) {
    AddChildView(button);
    AddChildView(label);
  }
  gfx::Size GetPreferredSize() override { return gfx::Size(UsedWidth(), ChoicesHeight()); }
  void Layout() override {
    // With 400 pixels of width and choices that use 200, 200 are free: the first choice starts at
    // 70, 60 lie between the two and 70 remain after the second. When the choices don't fit,
    // nothing is free and they stand side by side from the left edge.
    const int free = std::max(0, width() - UsedWidth());
    const int top = (height() - ChoicesHeight()) / 2;
    int x = free * 35 / 100;
    for (int i = 0; i + 1 < child_count(); i += 2) {
      const gfx::Size choice = ChoiceSize(i);
      const gfx::Size button = child_at(i)->GetPreferredSize();
      const gfx::Size label = child_at(i + 1)->GetPreferredSize();
      child_at(i)->SetBounds(x + (choice.width() - button.width()) / 2, top, button.width(), button.height());
      child_at(i + 1)->SetBounds(x + (choice.width() - label.width()) / 2, top + button.height() + kLabelGap,
                                 label.width(), label.height());
      x += choice.width() + free * 30 / 100;
    }
  }
  void ChildPreferredSizeChanged(views::View* child) override { Layout(); }

 private:
  static constexpr int kLabelGap = 6;

  // The button at |index| with its label under it.
  gfx::Size ChoiceSize(int index) {
    const gfx::Size button = child_at(index)->GetPreferredSize();
    const gfx::Size label = child_at(index + 1)->GetPreferredSize();
    return gfx::Size(std::max(button.width(), label.width()), button.height() + kLabelGap + label.height());
  }
  int UsedWidth() {
    int width = 0;
    for (int i = 0; i + 1 < child_count(); i += 2)
      width += ChoiceSize(i).width();
    return width;
  }
  // The tallest choice sets the height. The buttons share one top edge, so a shorter choice leaves
  // its spare room at the bottom.
  int ChoicesHeight() {
    int height = 0;
    for (int i = 0; i + 1 < child_count(); i += 2)
      height = std::max(height, ChoiceSize(i).height());
    return height;
  }
};

// Empty room of a fixed height in a column.
class Spacer : public views::View {
 public:
  explicit Spacer(int height) : height_(height) {}
  gfx::Size GetPreferredSize() override { return gfx::Size(0, height_); }

 private:
  int height_;
};

// The cancel button stands this far below the text above it.
constexpr int kButtonGap = 24;
constexpr int kInviteAvatar = 72;

// The children are stacked in list order, and the page owns them from here on. A |background| of 0
// sets none, which leaves whatever is behind the page visible.
views::View* MakeColumn(std::initializer_list<views::View*> children, SkColor background = 0) {
  auto* page = new CenteredColumn;
  for (views::View* child : children)
    page->AddChildView(child);
  if (background)
    page->set_background(views::Background::CreateSolidBackground(background));
  return page;
}

// Minutes are taken modulo 60 and hours are dropped: 65 gives "01 : 05" and 3725 gives "02 : 05".
std::string Clock(int seconds) {
  return base::StringPrintf("%02d : %02d", (seconds / 60) % 60, seconds % 60);
}

// The text of a refusal reason the refusal dialog offers; 0 for none.
int RefuseReasonText(int refuse_type) {
  switch (refuse_type) {
    case P::kRefuseNotNow:
      return IDS_COLIVE_REFUSE_REASON_BUSY;
    case P::kRefuseBusyWithAnotherHost:
      return IDS_COLIVE_REFUSE_REASON_1;
    case P::kRefusePreparingAShow:
      return IDS_COLIVE_REFUSE_REASON_2;
    case P::kRefuseBadNetwork:
      return IDS_COLIVE_REFUSE_REASON_3;
    case P::kRefuseOther:
      return IDS_COLIVE_REFUSE_REASON_4;
  }
  // A refuse type outside the list ends here; the invitation page then hides its extra line
  // instead of showing a bare prefix.
  return 0;
}

}  // namespace

// Score bar -----------------------------------------------------------------------

int PkOwnBarWidth(int64_t own, int64_t peer, int bar_width, int side_min) {
  // Equal scores, 0 : 0 included, give half the bar without going through the clamps below.
  // Otherwise the border moves from the middle towards the losing side by the smaller of two
  // offsets.
  if (own == peer)
    return static_cast<int>(std::lround(bar_width / 2.0));
  const int64_t total = own + peer;
  // A total of zero or less has no usable share; one half then stands in, which makes the offset 0
  // and avoids a division by zero.
  const float share = total > 0 ? static_cast<float>(own) / static_cast<float>(total) : 0.5f;
  // The offset in proportion to the scores: 300 : 100 on a 300 pixel bar is a share of 0.75, so
  // 0.25 of the bar, 75 pixels.
  const int by_share = static_cast<int>(std::fabs(share - 0.5f) * static_cast<float>(bar_width));
  // Ten times the natural logarithm of the gap plus one, which holds back small leads: 1 : 0 would
  // move the border 150 pixels by share but moves it 6, while 300 : 100 gets 53 instead of 75. The
  // added one keeps the logarithm defined, and even the largest 64-bit gap to the tenth power fits
  // a double.
  const int by_gap = static_cast<int>(std::log(std::pow(static_cast<double>(std::llabs(own - peer)) + 1, 10)));
  const int offset = std::min(by_share, by_gap);
  int width = bar_width / 2 + (own > peer ? offset : -offset);
  // Both sides keep at least |side_min|, so with 40 on a 300 pixel bar the result stays within 40
  // and 260. On a bar narrower than twice |side_min| the last line wins and the own side gets what
  // the peer's minimum leaves.
  width = std::max(width, side_min);
  return std::min(width, bar_width - side_min);
}

// The cover spans the whole bar at progress 0 and shrinks around its centre to nothing at 1, so
// the bar comes into view from both ends towards the middle. Halfway, a 300 pixel bar has a cover
// 150 wide that starts 75 in.
PkRevealCover PkRevealCoverAt(const gfx::Rect& bar, double progress) {
  const int width = static_cast<int>((1.0 - progress) * bar.width());
  PkRevealCover cover;
  cover.rect = gfx::Rect(bar.x() + (bar.width() - width) / 2, bar.y(), std::max(0, width), bar.height());
  // While the cover still reaches into the bar's round ends it has to be round itself. On a bar of
  // 300 by 16 that holds above 284 pixels: at progress 0.02 the cover is 294 wide and rounded, at
  // 0.1 it is 270 and a plain rectangle. The extra pixel on each side hides the bar's rim.
  if (width > bar.width() - bar.height()) {
    cover.rect.Inset(-1, -1);
    cover.rounded = true;
  }
  return cover;
}

PkProgressBar::PkProgressBar() {
  own_label_ = MakeLabel(base::UTF8ToUTF16("我方  0"), SK_ColorWHITE);
  own_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  peer_label_ = MakeLabel(base::UTF8ToUTF16("0  对方"), SK_ColorWHITE);
  peer_label_->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
  title_label_ = MakeLabel(base::string16(), SK_ColorWHITE);
  timer_label_ = MakeLabel(base::string16(), kTimerColor);
  for (views::View* label : {own_label_, peer_label_, title_label_, timer_label_})
    AddChildView(label);
}

PkProgressBar::~PkProgressBar() {
  // PkingView registers the bar with the presenter, but the bar takes itself off, so that no
  // observer entry outlives it.
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
}

namespace {

// The sizes of the bar's images.
struct BarImages {
  // The size used when the bar's image is missing, so that the layout still has something to work
  // with. Missing ornaments simply take no height.
  int bar_w = 300;
  int bar_h = 16;
  int top_h = 0;
  int bottom_h = 0;
};

// The preferred size, the layout and the painting all measure through here, which keeps labels and
// drawing in step with the same images.
BarImages MeasureBarImages() {
  BarImages m;
  if (gfx::ImageSkia* bar = GetImageSkiaNamed(IDR_COLIVE_PK_BAR_SELF)) {
    m.bar_w = bar->width();
    m.bar_h = bar->height();
  }
  if (gfx::ImageSkia* top = GetImageSkiaNamed(IDR_COLIVE_PK_TOP))
    m.top_h = top->height();
  if (gfx::ImageSkia* bottom = GetImageSkiaNamed(IDR_COLIVE_PK_BOTTOM))
    m.bottom_h = bottom->height();
  return m;
}

// |pill| is the dark backing across the view, |bar| the score bar inside it, and |strip| the row
// below that holds the title and the timer.
struct BarGeometry {
  gfx::Rect pill;
  gfx::Rect bar;
  gfx::Rect strip;
};

BarGeometry Geometry(const gfx::Size& view) {
  const BarImages m = MeasureBarImages();
  BarGeometry g;
  // The pill starts halfway down the top ornament, but at least 5 pixels in. With a top image 30
  // high and a bar 16 high the pill covers 15 to 41, the bar starts at 20 and the strip at 41.
  g.pill = gfx::Rect(0, std::max(5, m.top_h / 2), view.width(), m.bar_h + 10);
  g.bar = gfx::Rect(4, g.pill.y() + 5, m.bar_w, m.bar_h);
  g.strip = gfx::Rect(16, g.pill.bottom(), std::max(0, view.width() - 32), m.bottom_h);
  return g;
}

}  // namespace

gfx::Size PkProgressBar::GetPreferredSize() {
  const BarImages m = MeasureBarImages();
  return gfx::Size(m.bar_w + 8, m.bar_h + std::max(5, m.top_h / 2) + m.bottom_h + 5);
}

void PkProgressBar::Layout() {
  const BarGeometry g = Geometry(size());
  const int half = std::max(0, (width() - 32) / 2);
  own_label_->SetBounds(16, g.pill.y(), half, g.pill.height());
  peer_label_->SetBounds(width() / 2, g.pill.y(), half, g.pill.height());
  // A timer without text gets no width and no gap, so that the title alone is centred in the
  // strip.
  const int timer_w = timer_label_->text().empty() ? 0 : timer_label_->GetPreferredSize().width();
  const int gap = timer_w && !title_label_->text().empty() ? 16 : 0;
  // The title gives way when room is short and the timer keeps its full width. In a strip of 276
  // starting at 16, a title of 100 and a timer of 40 with the gap of 16 put the title at 76 and
  // the timer at 192.
  const int title_w = std::min(title_label_->GetPreferredSize().width(), std::max(0, g.strip.width() - timer_w - gap));
  const int x = g.strip.x() + (g.strip.width() - title_w - gap - timer_w) / 2;
  title_label_->SetBounds(x, g.strip.y(), title_w, g.strip.height());
  timer_label_->SetBounds(x + title_w + gap, g.strip.y(), timer_w, g.strip.height());
}

void PkProgressBar::OnPaint(gfx::Canvas* canvas) {
  const BarGeometry g = Geometry(size());
  // Painted before the pill: at the preferred height the image begins 5 pixels above the pill's
  // lower edge, and the pill has to cover that part.
  if (gfx::ImageSkia* bottom = GetImageSkiaNamed(IDR_COLIVE_PK_BOTTOM))
    canvas->DrawImageInt(*bottom, (width() - bottom->width()) / 2, height() - bottom->height());
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(kPillColor);
  canvas->DrawRoundRect(g.pill, g.pill.height() / 2, paint);
  if (!pk_started_) {
    paint.setColor(kUnstartedBar);
    canvas->DrawRoundRect(g.bar, g.bar.height() / 2, paint);
  } else {
    // The least width of either side, measured once at the first started paint and kept from then
    // on. It leaves a score label some of its own colour even when that side is far behind.
    static const int side_min = kFontPrimary.GetStringWidth(base::ASCIIToUTF16("----")) + 14;
    gfx::ImageSkia* peer = GetImageSkiaNamed(IDR_COLIVE_PK_BAR_PEER);
    gfx::ImageSkia* own = GetImageSkiaNamed(IDR_COLIVE_PK_BAR_SELF);
    const int own_w = PkOwnBarWidth(own_score_, peer_score_, g.bar.width(), side_min);
    // The peer's image fills the whole bar and the own image is drawn over its left part. The own
    // image is cropped to |own_w|, not squeezed, so its left end keeps its shape at each score.
    if (peer)
      canvas->DrawImageInt(*peer, g.bar.x(), g.bar.y());
    if (own)
      canvas->DrawImageInt(*own, 0, 0, own_w, own->height(), g.bar.x(), g.bar.y(), own_w, own->height(), false);
    // The cover goes on last, over both images, and is left out once the reveal no longer runs.
    if (reveal_.is_animating()) {
      const PkRevealCover cover = PkRevealCoverAt(g.bar, reveal_.GetCurrentValue());
      paint.setColor(kUnstartedBar);
      if (cover.rounded)
        canvas->DrawRoundRect(cover.rect, cover.rect.height() / 2, paint);
      else
        canvas->FillRect(cover.rect, kUnstartedBar);
    }
  }
  if (gfx::ImageSkia* top = GetImageSkiaNamed(IDR_COLIVE_PK_TOP))
    canvas->DrawImageInt(*top, (width() - top->width()) / 2, 0);
}

// Also called with 0, 0 and -1 to reset the bar. A |gift_id| of -1 stands for a change without a
// gift and is not logged.
void PkProgressBar::OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) {
  own_score_ = self_votes;
  peer_score_ = remote_votes;
  own_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("我方  %" PRId64, own_score_)));
  peer_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("%" PRId64 "  对方", peer_score_)));
  if (gift_id != -1)
    LOG(INFO) << "Co-streaming PK bar " << own_score_ << " : " << peer_score_ << " gift " << gift_id;
  Layout();
  SchedulePaint();
}

void PkProgressBar::AnimationProgressed(const gfx::Animation* animation) {
  SchedulePaint();
}

void PkProgressBar::AnimationEnded(const gfx::Animation* animation) {
  // One more paint after the last step, because OnPaint() drops the cover only when the animation
  // has stopped.
  SchedulePaint();
}

void PkProgressBar::SetTimerHighlighted(bool highlighted) {
  timer_highlighted_ = highlighted;
  timer_label_->SetFont(highlighted ? kFontPrimaryBold : kFontPrimary);
}

void PkProgressBar::OnCountDown(int kind, int seconds) {
  const int minutes = (seconds / 60) % 60;
  const int rest = seconds % 60;
  if (kind == P::kCountDownPKStart) {
    timer_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("准备%02d:%02d", minutes, rest)));
  } else if (kind == P::kCountDownPK) {
    timer_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d:%02d", minutes, rest)));
    // The highlight comes on for the last 15 seconds and stays until a countdown, PK or punishment
    // status clears it; a count that rises again does not.
    if (seconds <= 15)
      SetTimerHighlighted(true);
  } else if (kind == P::kCountDownPunish) {
    timer_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d:%02d", minutes, rest)));
  } else {
    // The invitation, matching and exit counts reach this observer as well; ColiveOperateView
    // shows those.
    return;
  }
  // The new text can have another width, and the title and timer are centred as a pair.
  Layout();
}

void PkProgressBar::ShowPunishTopicIfDue() {
  // The result and the punishment stage may be reported in either order. Both cases call this, and
  // whichever comes second shows the topic. A draw suppresses it.
  if (!result_seen_ || !punish_seen_ || draw_seen_)
    return;
  const std::wstring topic = ColiveUIPresenter::GetInstance()->GetPunishTopic();
  title_label_->SetText(topic.empty() ? Text(IDS_COLIVE_PK_TOPIC_DEFAULT) : base::WideToUTF16(topic));
}

void PkProgressBar::OnJoinMicStatusChanged(int status) {
  switch (status) {
    case P::kIdle:
    case P::kEncoreStarted:
      reveal_.Stop();
      // Each round starts with clean flags. A draw left over from the last round would keep the
      // next round's punishment topic from being shown.
      result_seen_ = punish_seen_ = draw_seen_ = false;
      OnVotesChanged(0, 0, -1);
      // Nothing more is needed here, since OnVotesChanged() has already laid the bar out and asked
      // for a paint.
      return;
    case P::kPKCountdown:
    case P::kPKing: {
      const std::wstring topic = ColiveUIPresenter::GetInstance()->GetPKTopic();
      title_label_->SetText(topic.empty() ? Text(IDS_COLIVE_PK_TOPIC_DEFAULT) : base::WideToUTF16(topic));
      SetTimerHighlighted(false);
      // During the countdown the bar is painted plain and without scores; only the PK itself
      // switches to the two coloured sides and starts the reveal.
      pk_started_ = status == P::kPKing;
      if (pk_started_) {
        reveal_.Stop();
        reveal_.Start();
      }
      break;
    }
    case P::kWon:
    case P::kLost:
      result_seen_ = true;
      ShowPunishTopicIfDue();
      break;
    case P::kDraw:
      draw_seen_ = true;
      title_label_->SetText(base::string16());
      break;
    case P::kPunishing:
      // The PK topic goes first, so that it does not stand in for the punishment topic while the
      // result is still outstanding.
      title_label_->SetText(base::string16());
      SetTimerHighlighted(false);
      punish_seen_ = true;
      ShowPunishTopicIfDue();
      break;
    default:
      return;
  }
  Layout();
  SchedulePaint();
}

// Gifts beside the score bar -------------------------------------------------------

PkProgressRemoteGiftView::PkProgressRemoteGiftView(ImageFetcher* fetcher)
    : fetcher_(std::make_unique<ImageFetcherAsync>(this, fetcher)) {
  // Stays hidden until the PK starts it.
  SetVisible(false);
}

PkProgressRemoteGiftView::~PkProgressRemoteGiftView() = default;

// The display is a chain of steps on one timer: OnGiftTimer() takes a gift, StartMotion() begins
// its fade after kShownMs, and OnMotionTimer() fades it and returns to OnGiftTimer(). Arming a
// step replaces the current one. An armed step repeats until another is armed, and the fade
// depends on that. The unretained pointer holds because the timer is a member and goes with the
// view.
void PkProgressRemoteGiftView::Arm(int delay_ms, void (PkProgressRemoteGiftView::*step)()) {
  timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(delay_ms), base::Bind(step, base::Unretained(this)));
}

void PkProgressRemoteGiftView::Start() {
  SetVisible(true);
  // A second Start() while the chain runs leaves it alone, so the gift on show keeps its time.
  if (!running())
    Arm(kShownMs, &PkProgressRemoteGiftView::OnGiftTimer);
}

void PkProgressRemoteGiftView::Stop() {
  SetVisible(false);
  opacity_ = 255;
  timer_.Stop();
  queue_.clear();
  image_ = gfx::ImageSkia();
  showing_ = false;
  // Requests still under way are dropped together with the queue; a late answer would otherwise
  // put a gift of this round into the next one.
  fetcher_->CancelRequests();
}

void PkProgressRemoteGiftView::OnGift(int gift_id) {
  // Gifts count only while the chain runs, between the start of the PK and its result. A vote
  // change without a gift comes in as -1.
  if (running() && gift_id != -1)
    fetcher_->RequestGiftInfo(gift_id);
}

void PkProgressRemoteGiftView::OnGiftInfoReady(const GiftInfoResult& result) {
  if (!result.is_gold)
    return;
  const bool type2 = result.type == 2;
  if (type2) {
    // A gift of type 2 pushes out the others waiting behind the last queued type 2 gift, while
    // earlier type 2 gifts keep their turn. With A and D of type 2, a queue of A, b, c becomes A,
    // D. When none is queued, the reverse search ends at the front and the whole queue is erased.
    auto last = std::find_if(queue_.rbegin(), queue_.rend(), [](const Entry& e) { return e.type2; });
    queue_.erase(last.base(), queue_.end());
  }
  queue_.push_back({result.image_data, type2});
}

void PkProgressRemoteGiftView::OnGiftTimer() {
  if (!queue_.empty()) {
    const Entry entry = queue_.front();
    queue_.pop_front();
    // An entry without image data is used up without being shown; the timer is left as it is and
    // looks at the next entry on its following tick.
    if (entry.bytes.empty())
      return;
    // The fade before left the opacity at or below zero, so it has to be full again or the new
    // gift would not be painted.
    opacity_ = 255;
    image_ = DecodeServerImage(entry.bytes);
    showing_ = true;
    SchedulePaint();
    Arm(kShownMs, &PkProgressRemoteGiftView::StartMotion);
    return;
  }
  if (showing_) {
    showing_ = false;
    image_ = gfx::ImageSkia();
    SchedulePaint();
  }
  // After a fade the step runs again at once; with nothing queued it need
  // not look a thousand times a second.
  if (interval() < base::TimeDelta::FromMilliseconds(kIdleMs))
    Arm(kIdleMs, &PkProgressRemoteGiftView::OnGiftTimer);
}

void PkProgressRemoteGiftView::StartMotion() {
  // The picture has stood for its full time; from here the timer runs at the pace of the fade.
  Arm(kFadeStepMs, &PkProgressRemoteGiftView::OnMotionTimer);
}

void PkProgressRemoteGiftView::OnMotionTimer() {
  opacity_ -= kFadeStep;
  SchedulePaint();
  // The opacity can end below zero, which OnPaint() treats as invisible. The next gift is fetched
  // after a millisecond, so queued gifts follow each other without a pause.
  if (opacity_ <= 0)
    Arm(1, &PkProgressRemoteGiftView::OnGiftTimer);
}

gfx::Size PkProgressRemoteGiftView::GetPreferredSize() {
  return gfx::Size(40, 40);
}

void PkProgressRemoteGiftView::OnPaint(gfx::Canvas* canvas) {
  if (!showing_ || image_.isNull() || opacity_ <= 0)
    return;
  // The check above and the cap at 255 keep the value within a byte, so the cast can't wrap. The
  // picture is then scaled to fill the view whatever its own size.
  canvas->SaveLayerAlpha(static_cast<uint8_t>(std::min(opacity_, 255)));
  canvas->DrawImageInt(image_, 0, 0, image_.width(), image_.height(), 0, 0, width(), height(), true);
  canvas->Restore();
}

// Balance card ----------------------------------------------------------------------

namespace {

constexpr int kCardWidth = 230;
constexpr int kCardHeight = 290;
constexpr SkColor kCardTint = 0xFFFFF8ED;
constexpr int kCardRadius = 4;
constexpr int kCrownInset = 3;
// Used twice: the crown is drawn this far above the winner's avatar, and the layout keeps the same
// height free there. A change in one use alone would make the crown overlap what is above it or
// leave a hole.
constexpr int kCrownAbove = 18;
constexpr int kCardGap = 6;

int ImageHeight(int id) {
  gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? image->height() : 0;
}

KessamoAvatarView* MakeCardAvatar(SkColor ring) {
  auto* avatar = new KessamoAvatarView;
  avatar->SetAvatarSize(gfx::Size(kCardAvatar, kCardAvatar));
  avatar->SetBorderColor(ring);
  return avatar;
}

// Lays |views| out one under another, |kCardGap| apart and centred across
// |width|, the column centred in [top, bottom) with |lead| free above it.
void StackCentred(std::initializer_list<views::View*> views, int width, int top, int bottom, int lead) {
  // |lead| counts as part of the column and is then skipped. Between 40 and 160 with a lead of 18,
  // views 50 and 20 high make a column of 94: 13 pixels stay free, then the lead, so the first
  // view stands at 71 and the second at 127.
  int height = lead;
  for (views::View* view : views)
    height += view->GetPreferredSize().height();
  height += kCardGap * (static_cast<int>(views.size()) - 1);
  int y = top + (bottom - top - height) / 2 + lead;
  for (views::View* view : views) {
    const gfx::Size size = view->GetPreferredSize();
    const int w = std::min(size.width(), width);
    view->SetBounds((width - w) / 2, y, w, size.height());
    y += size.height() + kCardGap;
  }
}

}  // namespace

PkBalanceCard::PkBalanceCard() {
  first_avatar_ = MakeCardAvatar(kWinnerColor);
  second_avatar_ = MakeCardAvatar(SK_ColorTRANSPARENT);
  first_label_ = MakeLabel(base::string16(), kWinnerColor);
  second_label_ = MakeLabel(base::string16(), 0xFFAB6A32);
  second_title_ = MakeLabel(Text(IDS_COLIVE_BEST_USER), kDimText);
  close_button_ = MakeColiveImageButton(this, 0, IDR_WEB_DIALOG_CLOSE, IDR_WEB_DIALOG_CLOSE_HOVER, IDS_TITLEBAR_CLOSE);
  for (views::View* child : std::initializer_list<views::View*>{first_avatar_, first_label_, second_title_,
                                                                 second_avatar_, second_label_, close_button_})
    AddChildView(child);
}

PkBalanceCard::~PkBalanceCard() = default;

void PkBalanceCard::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // The card doesn't hide itself. PkingView sets a callback that goes through SetBalanceShown(),
  // which also stops the timer and hides the card's floating window.
  if (!close_callback_.is_null())
    close_callback_.Run();
}

gfx::Size PkBalanceCard::GetPreferredSize() {
  // The scale is read at the first call and the result is kept for all cards after it.
  static const gfx::Size size = GetSizeByDPIScale(gfx::Size(kCardWidth, kCardHeight));
  return size;
}

// The card's surface starts halfway down the top ornament, so the ornament stands half above its
// edge. With an ornament 60 high in a view of 290, the body runs from 30 to 290 and Middle() is
// 160.
gfx::Rect PkBalanceCard::Body() const {
  const int top = ImageHeight(IDR_COLIVE_BALANCE_TOP) / 2;
  return gfx::Rect(0, top, width(), std::max(0, height() - top));
}

int PkBalanceCard::Middle() const {
  const gfx::Rect body = Body();
  return body.y() + body.height() / 2;
}

void PkBalanceCard::Layout() {
  // The winner's group is centred between the ornament's lower edge and the middle, the second
  // group between the middle and the bottom; OnPaint() changes colour at that same middle.
  StackCentred({first_avatar_, first_label_}, width(), ImageHeight(IDR_COLIVE_BALANCE_TOP), Middle(), kCrownAbove);
  StackCentred({second_title_, second_avatar_, second_label_}, width(), Middle(), height(), 0);
  const gfx::Size close = close_button_->GetPreferredSize();
  close_button_->SetBounds(width() - close.width() - kCardRadius, Body().y() + kCardRadius, close.width(),
                           close.height());
}

void PkBalanceCard::OnPaint(gfx::Canvas* canvas) {
  const gfx::Rect body = Body();
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(SK_ColorWHITE);
  canvas->DrawRoundRect(body, kCardRadius, paint);
  // The tinted lower half keeps its round corners at the bottom only.
  const gfx::Rect lower(body.x(), Middle(), body.width(), body.bottom() - Middle());
  paint.setColor(kCardTint);
  canvas->DrawRoundRect(lower, kCardRadius, paint);
  // Squares off the two upper corners that were just rounded, where the tint has to meet the white
  // half in a straight line.
  canvas->FillRect(gfx::Rect(lower.x(), lower.y(), lower.width(), std::min(kCardRadius, lower.height())), kCardTint);
  if (gfx::ImageSkia* top = GetImageSkiaNamed(IDR_COLIVE_BALANCE_TOP))
    canvas->DrawImageInt(*top, (width() - top->width()) / 2, 0);
}

// The crown can't be drawn in OnPaint(), because the avatar is a child view, is painted afterwards
// and would cover it.
void PkBalanceCard::PaintChildren(gfx::Canvas* canvas) {
  views::View::PaintChildren(canvas);
  // The crown sits over the top of the winner's avatar.
  if (gfx::ImageSkia* crown = GetImageSkiaNamed(IDR_COLIVE_BALANCE_CROWN))
    canvas->DrawImageInt(*crown, first_avatar_->x() + kCrownInset, first_avatar_->y() - kCrownAbove);
}

// PK view -------------------------------------------------------------------------

namespace {

constexpr int kNameLeft = 23;
constexpr int kNameTop = 18;
constexpr int kBarAboveBottom = 120;
constexpr int kResultSide = 26;
constexpr int kResultAboveBottom = 56;
constexpr int kGiftGap = 16;
constexpr SkColor kNamePill = 0x7F000000;
// The motions the PK view plays; they go with it.
constexpr int kPkMotions[] = {0, 3, 4, 5, 6, 7, 8};

// The peer's name on a pill of translucent black.
class NamePill : public views::Background {
 public:
  // Half the view's height as radius makes both ends full half circles whatever the name's length.
  void Paint(gfx::Canvas* canvas, views::View* view) const override {
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(kNamePill);
    canvas->DrawRoundRect(view->GetLocalBounds(), view->height() / 2, paint);
  }
};

}  // namespace

PkingView::PkingView() {
  peer_name_ = MakeLabel(base::string16(), SK_ColorWHITE);
  peer_name_->set_background(new NamePill);
  progress_bar_ = new PkProgressBar;
  progress_bar_->SetVisible(false);
  balance_card_ = new PkBalanceCard;
  balance_card_->SetVisible(false);
  // The card is not added to this view: ColiveOperateView shows it in a floating window of its
  // own. Owned by the client, it is not deleted by the view that hosts it.
  balance_card_->set_owned_by_client();
  balance_card_->set_close_callback(base::Bind(&PkingView::SetBalanceShown, base::Unretained(this), false));
  gift_view_ = new PkProgressRemoteGiftView;
  centre_motion_ = new KessamoAutoHideAnimationView;
  centre_motion_->SetVisible(false);
  left_result_ = new KessamoSequenceAnimationView;
  right_result_ = new KessamoSequenceAnimationView;
  for (views::View* child : std::initializer_list<views::View*>{peer_name_, progress_bar_, gift_view_, centre_motion_,
                                                                 left_result_, right_result_})
    AddChildView(child);
  left_result_->SetVisible(false);
  right_result_->SetVisible(false);
}

PkingView::~PkingView() {
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  if (!balance_card_->parent())
    delete balance_card_;
}

bool PkingView::balance_shown() const {
  return balance_card_->visible();
}

void PkingView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // The PK view and its score bar are registered together, since the bar has no registration of
  // its own.
  const bool added = FollowColivePresenter(this, details, {this, progress_bar_});
  // Children coming and going are reported here as well; only taking out this view itself stops
  // the motions.
  if (details.child == this && !details.is_add && !added)
    StopMotions();
}

void PkingView::Layout() {
  const gfx::Size name = peer_name_->GetPreferredSize();
  // The name stands just right of the middle, in the peer's half, with room around the text for
  // the pill: 8 pixels at each side and 2 above and below.
  peer_name_->SetBounds(width() / 2 + kNameLeft, kNameTop, name.width() + 16, name.height() + 4);
  const gfx::Size bar = progress_bar_->GetPreferredSize();
  progress_bar_->SetBounds((width() - bar.width()) / 2, height() - kBarAboveBottom, bar.width(), bar.height());
  const gfx::Size gift = gift_view_->GetPreferredSize();
  // Placed from the bar's new bounds, so the bar has to be set first.
  gift_view_->SetBounds(progress_bar_->bounds().right() + kGiftGap,
                        progress_bar_->y() + (bar.height() - gift.height()) / 2, gift.width(), gift.height());
  const gfx::Size centre = centre_motion_->GetPreferredSize();
  centre_motion_->SetBounds((width() - centre.width()) / 2, (height() - centre.height()) / 2, centre.width(),
                            centre.height());
  const gfx::Size left = left_result_->GetPreferredSize();
  left_result_->SetBounds(kResultSide, height() - kResultAboveBottom - left.height(), left.width(), left.height());
  const gfx::Size right = right_result_->GetPreferredSize();
  right_result_->SetBounds(width() - kResultSide - right.width(), height() - kResultAboveBottom - right.height(),
                           right.width(), right.height());
}

std::vector<gfx::Rect> PkingView::PaintedOutline() {
  return outline_.PaintedOutline(this);
}

std::vector<gfx::Rect> PkingView::ShapeOutline() {
  return outline_.Outline(this);
}

void PkingView::SchedulePaintInRect(const gfx::Rect& rect) {
  views::View::SchedulePaintInRect(rect);
  // What changed there is read back for the shape at the next paint.
  outline_.Invalidate(this, rect);
}

void PkingView::PaintChildren(gfx::Canvas* canvas) {
  views::View::PaintChildren(canvas);
  // The window follows what was just painted, once the paint is over.
  if (!GetWidget() || shape_pending_)
    return;
  // Several paints can come before the posted task runs; the flag lets them share one. The weak
  // pointer drops the task when the view is gone by then.
  shape_pending_ = true;
  base::MessageLoop::current()->PostTask(FROM_HERE,
                                         base::Bind(&PkingView::ApplyShape, weak_factory_.GetWeakPtr()));
}

void PkingView::ApplyShape() {
  shape_pending_ = false;
  // The view may have left its window between the paint and this task.
  if (!GetWidget())
    return;
  std::vector<gfx::Rect> outline = ShapeOutline();
  // The motions repaint many times a second, mostly within the same outline; an unchanged one
  // leaves the window's shape alone. |shape_| holds the outline that was last applied.
  if (outline == shape_)
    return;
  shape_ = std::move(outline);
  gfx::Path path;
  for (const gfx::Rect& run : shape_)
    path.addRect(SkRect::MakeXYWH(run.x(), run.y(), run.width(), run.height()));
  GetWidget()->SetShape(&path);
}

void PkingView::StopMotions() {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  for (int kind : kPkMotions)
    presenter->StopMotion(kind);
}

void PkingView::PlayCentre(int kind) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  scoped_refptr<OrvelleSequenceImageWrapper> motion = presenter->GetMotion(kind);
  // Without the motion the middle stays as it is and nothing is started.
  if (!motion)
    return;
  centre_motion_->SetSequence(motion, false);
  centre_motion_->SetVisible(true);
  presenter->StartMotion(kind);
  LOG(INFO) << "Co-streaming PK motion " << kind << " plays in the middle";
}

void PkingView::ShowResults(int left_image, int left_kind, int right_image, int right_kind) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  // Left is the streamer's own side and right the peer's. |playing| points at the side's slot in
  // |result_motions_|, where OnMotionTimer() later finds which motions to stop.
  const struct {
    KessamoSequenceAnimationView* view;
    int image;
    int kind;
    int* playing;
  } sides[] = {{left_result_, left_image, left_kind, &result_motions_[0]},
               {right_result_, right_image, right_kind, &result_motions_[1]}};
  for (const auto& side : sides) {
    // OnMotionTimer() hid the sequence when the last result's time was up, so it has to be brought
    // back before a new one can show.
    side.view->ShowSequence();
    side.view->SetVisible(true);
    if (gfx::ImageSkia* image = GetImageSkiaNamed(side.image))
      side.view->SetImage(*image);
    // The mark is already set, so a missing motion costs only the movement and leaves the slot
    // untouched.
    if (scoped_refptr<OrvelleSequenceImageWrapper> motion = presenter->GetMotion(side.kind)) {
      side.view->SetSequence(motion, false);
      presenter->StartMotion(side.kind);
      *side.playing = side.kind;
    }
  }
  LOG(INFO) << "Co-streaming PK result marks " << left_image << " and " << right_image << " shown";
}

void PkingView::StartMotionTimer() {
  motion_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kMotionMs),
                      base::Bind(&PkingView::OnMotionTimer, base::Unretained(this)));
}

void PkingView::OnMotionTimer() {
  // The marks stay; the motions over them have had their time.
  for (KessamoSequenceAnimationView* result : {left_result_, right_result_})
    result->SetSequenceHidden(1);
  for (int& kind : result_motions_) {
    // -1 marks a side without a running motion. The slot is cleared after the stop, so a later
    // call does not stop the same motion again.
    if (kind >= 0)
      ColiveUIPresenter::GetInstance()->StopMotion(kind);
    kind = -1;
  }
}

void PkingView::StartBalanceTimer() {
  balance_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kBalanceMs),
                       base::Bind(&PkingView::SetBalanceShown, base::Unretained(this), false));
}

void PkingView::OnJoinMicStatusChanged(int status) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  switch (status) {
    case P::kIdle:
    case P::kEncoreStarted:
      // Both timers are stopped before anything is hidden, so that neither one fires into the next
      // round.
      balance_timer_.Stop();
      motion_timer_.Stop();
      StopMotions();
      for (views::View* motion : std::initializer_list<views::View*>{centre_motion_, left_result_, right_result_})
        motion->SetVisible(false);
      // A session can end in the middle of the PK: its gifts go with it.
      gift_view_->Stop();
      progress_bar_->SetVisible(false);
      SetBalanceShown(false);
      break;
    case P::kLinked:
      peer_name_->SetText(base::WideToUTF16(presenter->GetRemoteName()));
      break;
    case P::kPKCountdown:
    case P::kPKing:
    case P::kPunishing:
      // The bar appears with the countdown and stays through the result and the punishment until
      // the session goes idle or another round starts.
      progress_bar_->SetVisible(true);
      peer_name_->SetText(base::WideToUTF16(presenter->GetRemoteName()));
      if (status == P::kPKCountdown) {
        PlayCentre(0);
      } else if (status == P::kPKing) {
        // The gifts run only during the PK itself: they start here and stop with the result. The
        // countdown's motion is stopped before the opening one takes its place in the middle.
        gift_view_->Start();
        presenter->StopMotion(0);
        PlayCentre(1);
      }
      break;
    case P::kWon:
    case P::kLost:
    case P::kDraw:
      // The marks are paired by side: a win puts the winning mark on the left and the losing one
      // on the right, a loss swaps them, and a draw shows the same mark twice.
      StartMotionTimer();
      gift_view_->Stop();
      if (status == P::kWon)
        ShowResults(IDR_COLIVE_RESULT_WIN, 4, IDR_COLIVE_RESULT_LOSE, 6);
      else if (status == P::kLost)
        ShowResults(IDR_COLIVE_RESULT_LOSE, 3, IDR_COLIVE_RESULT_WIN, 7);
      else
        ShowResults(IDR_COLIVE_RESULT_DRAW, 5, IDR_COLIVE_RESULT_DRAW, 8);
      break;
    default:
      return;
  }
  Layout();
  SchedulePaint();
}

void PkingView::OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) {
  // The scores themselves are left to PkProgressBar, which observes the same call.
  gift_view_->OnGift(gift_id);
}

void PkingView::OnBalance(const orvelle::ColiveController::BalanceInfo& info) {
  if (!info.winner_uname.empty())
    balance_card_->first_label()->SetText(base::UTF8ToUTF16(info.winner_uname));
  if (!info.best_user_uname.empty())
    balance_card_->second_label()->SetText(base::UTF8ToUTF16(info.best_user_uname));
  // The pictures are emptied before the downloads start, so the faces of an earlier round don't
  // stand beside new names while they load or when they fail.
  balance_card_->first_avatar()->SetAvatarData(std::string());
  balance_card_->second_avatar()->SetAvatarData(std::string());
  OrvelleProcess* process = GetOrvelleProcess();
  // Each result gets a new downloader, and the assignment destroys the one before. Without a
  // process object it is given a null core.
  avatars_ = std::make_unique<orvelle::ColiveAvatarDownloader>(process ? process->secret_core() : nullptr, this);
  if (!info.winner_face.empty())
    avatars_->DownloadFirst(info.winner_face);
  if (!info.best_user_face.empty())
    avatars_->DownloadSecond(info.best_user_face);
  balance_card_->InvalidateLayout();
  // The names have changed width, so the rows are centred again before the card is shown.
  balance_card_->Layout();
  SetBalanceShown(true);
  // Started after the card is shown: a result that arrives while a card is already open gives the
  // card its full time again.
  StartBalanceTimer();
}

void PkingView::OnFirstDownloaded(bool success, const std::string& bytes) {
  // A failed or empty download leaves the avatar blank, as OnBalance() set it.
  if (success && !bytes.empty())
    balance_card_->first_avatar()->SetAvatarData(bytes);
}

void PkingView::OnSecondDownloaded(bool success, const std::string& bytes) {
  if (success && !bytes.empty())
    balance_card_->second_avatar()->SetAvatarData(bytes);
}

// The close button, the timer and the end of a session all come through here. Hiding stops the
// timer, which would otherwise close a card opened later before its time.
void PkingView::SetBalanceShown(bool shown) {
  if (!shown)
    balance_timer_.Stop();
  balance_card_->SetVisible(shown);
  if (!balance_visibility_.is_null())
    balance_visibility_.Run(shown);
}

// Invitation spinner --------------------------------------------------------------

ColiveInviteWaitingView::ColiveInviteWaitingView()
    : spinner_(new OrvelleSequenceImageWrapper(nullptr, true, OrvelleSequenceImageView::kDefaultFrameIntervalMs)) {
  const std::string_view png = ui::ResourceBundle::GetSharedInstance().GetRawDataResource(IDR_COLIVE_MATCHING);
  spinner_->SetImages({{reinterpret_cast<const uint8_t*>(png.data()), png.size()}});
  SetSequence(spinner_, false);
  // The spinner's ring is larger than the mark: it turns shrunk to the
  // view, not cut to a square.
  set_scale_to_fit(true);
  // The view takes the size of the still mark in both states, so the rows of the page don't move
  // when the spinner gives way to it.
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_COLIVE_INVITE_OVER))
    SetPreferredSize(gfx::Size(image->width(), image->height()));
}

ColiveInviteWaitingView::~ColiveInviteWaitingView() {
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  // The observer is cleared before the stop, so that a notice from the spinner can't reach a view
  // that is being destroyed.
  spinner_->SetObserver(nullptr);
  spinner_->Stop();
}

bool ColiveInviteWaitingView::spinning() const {
  return spinner_->started();
}

void ColiveInviteWaitingView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  KessamoRotatingImageView::ViewHierarchyChanged(details);
  FollowColivePresenter(this, details, {this});
}

void ColiveInviteWaitingView::OnJoinMicStatusChanged(int status) {
  switch (status) {
    case P::kInvitePending:
    case P::kInviting:
      SetImage(gfx::ImageSkia());
      SetShowSequence(true, false);
      SetSequence(spinner_, false);
      // A pending invitation is followed by the inviting status; a spinner already turning goes on
      // without a jump back to its first angle.
      if (!spinner_->started()) {
        ResetAngle();
        spinner_->Start();
      }
      break;
    case P::kInviteRefused:
    case P::kInviteFailed:
      spinner_->Stop();
      SetShowSequence(false, true);
      if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_COLIVE_INVITE_OVER))
        SetImage(*image);
      // The view may have stopped at any angle, and the still mark has to stand upright.
      ResetAngleAndRepaint();
      break;
    default:
      if (spinner_->started())
        spinner_->Stop();
      break;
  }
}

// Operate view --------------------------------------------------------------------

ColiveOperateView::ColiveOperateView(views::View* preview) : preview_(preview) {
  auto* idle_label = MakeLabel(base::string16(), kPageText);
  pages_[kPageIdle] = MakeColumn({MakeImage(IDR_COLIVE_IDLE), idle_label});

  auto* start = new StartPage;
  auto add_choice = [this, start](int image_id, int tag, int text_id, views::Button** out) {
    auto* button = new OrvelleImageButton(this);
    // The tag is how ButtonPressed() tells the buttons apart, and button() finds them by the same
    // tags.
    button->set_tag(tag);
    if (gfx::ImageSkia* image = GetImageSkiaNamed(image_id))
      button->SetImage(views::CustomButton::STATE_NORMAL, image);
    *out = button;
    start->AddChoice(button, MakeLabel(Text(text_id), kPageText));
  };
  add_choice(IDR_COLIVE_MATCH, kTagMatch, IDS_COLIVE_RANDOM_MATCH, &match_button_);
  add_choice(IDR_COLIVE_INVITE, kTagInvite, IDS_COLIVE_INVITE_HOST, &invite_button_);
  pages_[kPageStart] = start;

  pages_[kPageWaiting] = MakeColumn({MakeImage(IDR_COLIVE_MATCH), MakeLabel(Text(IDS_COLIVE_WAITING), kPageText)});

  matching_timer_ = MakeLabel(base::ASCIIToUTF16("-- : --"), SK_ColorWHITE);
  matching_motion_ = new KessamoRotatingImageView;
  // The still picture is what the page shows when the presenter has no matching motion to give.
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_COLIVE_MATCHING))
    matching_motion_->SetImage(*image);
  cancel_matching_button_ = new KessamoLabelButton(this, Text(IDS_COLIVE_CANCEL_MATCHING), kStyleFunctionDark);
  cancel_matching_button_->set_tag(kTagCancelMatching);
  pages_[kPageMatching] =
      MakeColumn({matching_motion_, matching_timer_, MakeLabel(Text(IDS_COLIVE_MATCHING), kDimText),
                  new Spacer(kButtonGap - CenteredColumn::kGap), cancel_matching_button_},
                 kDarkPage);

  invite_avatar_ = new KessamoAvatarView;
  invite_avatar_->SetAvatarSize(gfx::Size(kInviteAvatar, kInviteAvatar));
  invite_name_ = MakeLabel(base::string16(), SK_ColorWHITE);
  invite_waiting_ = new ColiveInviteWaitingView;
  invite_status_ = MakeLabel(base::string16(), kDimText);
  invite_extra_ = MakeLabel(base::string16(), SK_ColorWHITE);
  // One button serves as cancel while the invitation waits and as back after it has failed. Only
  // its text changes; the tag and the call to CancelInvitation() stay the same.
  invite_action_button_ = new KessamoLabelButton(this, Text(IDS_COLIVE_CANCEL_INVITE), kStyleFunctionDark);
  invite_action_button_->set_tag(kTagCancelInvite);
  pages_[kPageInvitation] = MakeColumn(
      {invite_avatar_, invite_name_, invite_waiting_, invite_status_, invite_extra_, invite_action_button_},
      kDarkPage);

  pages_[kPageLinked] = MakeColumn({MakeLabel(Text(IDS_COLIVE_LINKED), kDimText)});
  pking_view_ = new PkingView;
  pages_[kPagePK] = pking_view_;
  pages_host_ = new views::View;
  pages_host_->set_background(views::Background::CreateSolidBackground(0xFF3A3F41));
  // The PK page has a floating window of its own and is not put among these. The loops over the
  // pages stop before kPagePK, so it has to stay the last page of the enumeration.
  for (int page = kPageIdle; page < kPagePK; ++page) {
    pages_[page]->SetVisible(false);
    pages_host_->AddChildView(pages_[page]);
  }

  // Three labels in a row, so that a countdown can rewrite the number in the middle without
  // touching the text around it.
  notice_ = new views::View;
  notice_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 12, 21, 0));
  notice_->set_background(views::Background::CreateSolidBackground(0xE5FFFFFF));
  notice_first_ = MakeLabel(base::string16(), 0xFFA1B2BF);
  notice_number_ = MakeLabel(base::string16(), 0xFF15BFFE);
  notice_last_ = MakeLabel(base::string16(), 0xFFA1B2BF);
  for (views::View* label : {notice_first_, notice_number_, notice_last_})
    notice_->AddChildView(label);
  if (preview_)
    AddChildView(preview_);
  // The holders are made without a parent and wait for AttachFloatingParts(), because floating
  // needs a widget. Until then this view has to delete them itself.
  pages_holder_ = new OrvelleFloatingView(nullptr, pages_host_, true, false);
  pk_holder_ = new OrvelleFloatingView(nullptr, pking_view_, true, false);
  balance_holder_ = new OrvelleFloatingView(nullptr, pking_view_->balance_card(), true, false);
  notice_holder_ = new OrvelleFloatingView(nullptr, notice_, false, false);
  balance_holder_->SetVisible(false);
  notice_holder_->SetVisible(false);
  // Hiding the card alone would leave its floating window in place, so the holder follows the
  // card's visibility.
  pking_view_->set_balance_visibility_callback(base::Bind(&views::View::SetVisible, base::Unretained(balance_holder_)));
  // Comes last, because showing a page lays out all the holders and parts made above.
  ShowPage(kPageIdle);
}

ColiveOperateView::~ColiveOperateView() {
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  // The PK view owns its balance card; a holder that never reached a window
  // would delete it as its own.
  if (!balance_holder_->parent())
    balance_holder_->SetContentsView(nullptr, false);
  // A holder that was attached is a child by now and is deleted with this view's children; only
  // the others are deleted here.
  for (OrvelleFloatingView* holder : {pages_holder_, pk_holder_, balance_holder_, notice_holder_}) {
    if (!holder->parent())
      delete holder;
  }
}

views::View* ColiveOperateView::button(int tag) const {
  switch (tag) {
    case kTagMatch:
      return match_button_;
    case kTagInvite:
      return invite_button_;
    case kTagCancelMatching:
      return cancel_matching_button_;
    case kTagCancelInvite:
      return invite_action_button_;
  }
  return nullptr;
}

bool ColiveOperateView::notice_visible() const {
  return notice_holder_->visible();
}

void ColiveOperateView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  if (details.child != this)
    return;
  // The notification brings the host picked for an invitation to Observe(). It is registered and
  // dropped together with the presenter, so neither reaches the view outside a window.
  if (FollowColivePresenter(this, details, {this}))
    registrar_.Add(this, orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_81, NotificationService::AllSources());
  else
    registrar_.RemoveAll();
}

void ColiveOperateView::AttachFloatingParts() {
  // The parent of the first holder tells whether this has already run, so repeated calls are
  // harmless and a call before the widget exists does nothing.
  if (!GetWidget() || pages_holder_->parent())
    return;
  for (OrvelleFloatingView* holder : {pages_holder_, pk_holder_, balance_holder_, notice_holder_})
    AddChildView(holder);
  Layout();
  // The call in ShowPage() came before the floating window existed and logged nothing, so it is
  // repeated here.
  LogStartButtons();
}

void ColiveOperateView::LogStartButtons() {
  if (page_ != kPageStart || !GetWidget() || !pages_holder_->floating_widget())
    return;
  LogColiveScreenCentre("Co-streaming invite button", invite_button_);
  LogColiveScreenCentre("Co-streaming match button", match_button_);
}

void ColiveOperateView::RaiseFloatingParts() {
  // Each part goes just above this window, the last first so that they keep
  // their order: a window standing above the co-streaming window (a notice
  // over the main window) stays above its parts and keeps its clicks.
  views::Widget* host = GetWidget();
  for (OrvelleFloatingView* holder : {notice_holder_, balance_holder_, pk_holder_, pages_holder_}) {
    if (host && holder->visible() && holder->floating_widget())
      holder->floating_widget()->StackAboveWidget(host);
  }
}

void ColiveOperateView::Layout() {
  if (preview_)
    preview_->SetBoundsRect(GetLocalBounds());
  // The pages cover the right half of the preview, the peer's side. At an odd width such as 801
  // the left part gets 401 and the pages 400, with no gap between them.
  const int half = static_cast<int>(std::lround(width() / 2.0));
  pages_holder_->SetBounds(half, 0, width() - half, height());
  pk_holder_->SetBounds(0, 0, width(), height());
  views::View* card = pking_view_->balance_card();
  // The same 230 by 290 that PkBalanceCard uses for its preferred size; the two have to change
  // together, or the card no longer fits its window.
  const int card_w = GetLengthByDPIScale(230);
  const int card_h = GetLengthByDPIScale(290);
  balance_holder_->SetBounds((width() - card_w) / 2, height() / 2 - 60 - card_h / 2, card_w, card_h);
  const gfx::Size notice = notice_->GetPreferredSize();
  notice_holder_->SetBounds((width() - notice.width()) / 2, height() / 2 - 60 - notice.height() / 2, notice.width(),
                            notice.height());
  // Each part fills its floating window.
  const std::pair<views::View*, views::View*> parts[] = {
      {pages_host_, pages_holder_}, {pking_view_, pk_holder_}, {card, balance_holder_}, {notice_, notice_holder_}};
  for (const auto& part : parts) {
    // Each part's coordinates start at its own window, hence the origin 0, 0. Layout() is called
    // outright because setting the same size again does not lay a view out, while its texts may
    // have changed.
    part.first->SetBounds(0, 0, part.second->width(), part.second->height());
    part.first->Layout();
  }
  for (int page = kPageIdle; page < kPagePK; ++page)
    pages_[page]->SetBoundsRect(pages_host_->GetLocalBounds());
}

void ColiveOperateView::ChildPreferredSizeChanged(views::View* child) {
  Layout();
}

void ColiveOperateView::ShowPage(Page page) {
  // Set first, because LogStartButtons() further down reads it.
  page_ = page;
  for (int i = kPageIdle; i < kPagePK; ++i)
    pages_[i]->SetVisible(i == page);
  pages_holder_->SetVisible(page != kPagePK);
  pk_holder_->SetVisible(page == kPagePK);
  Layout();
  // Comes after the visibility changes, since hidden parts are skipped when the windows are
  // stacked.
  RaiseFloatingParts();
  SchedulePaint();
  LogStartButtons();
  if (page == kPagePK && GetWidget()) {
    gfx::Point origin;
    views::View::ConvertPointToScreen(this, &origin);
    LOG(INFO) << "Co-streaming PK view at " << origin.x() << "," << origin.y() << " " << width() << "x" << height();
  }
}

void ColiveOperateView::ShowNotice(int first_id, const base::string16& number, int last_id) {
  // An id of 0 leaves its label blank, so a plain notice uses the first part only.
  notice_first_->SetText(first_id ? Text(first_id) : base::string16());
  notice_number_->SetText(number);
  notice_last_->SetText(last_id ? Text(last_id) : base::string16());
  notice_holder_->SetVisible(true);
  // Each new notice sets this anew, so the end of the punishment stage takes down only the notice
  // that waits for another round.
  encore_waiting_shown_ = first_id == IDS_COLIVE_ENCORE_WAITING_NOTICE;
  // The notice window is sized from its text and has to be fitted again.
  Layout();
  LOG(INFO) << "Co-streaming notice shown: "
            << base::UTF16ToUTF8(notice_first_->text() + notice_number_->text() + notice_last_->text());
}

void ColiveOperateView::ShowInviteFace(const std::string& face) {
  // The sending and the waiting status both come here with the same face; the second must not
  // blank and reload the picture.
  if (face == invite_face_)
    return;
  invite_face_ = face;
  // The former host's face is removed at once and does not stand in while the new one loads.
  invite_avatar_->SetAvatarData(std::string());
  invite_avatar_->SetAvatarUrl(face);
}

void ColiveOperateView::HideNotice() {
  notice_timer_.Stop();
  notice_holder_->SetVisible(false);
  encore_waiting_shown_ = false;
}

void ColiveOperateView::BringBackWindow() {
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  if (widget->IsMinimized()) {
    LOG(INFO) << "Co-streaming window brought back to tell the session's end";
    widget->Restore();
  } else if (!widget->IsVisible()) {
    LOG(INFO) << "Co-streaming window shown to tell the session's end";
    // Shown without being activated, so the keyboard focus stays where the streamer is working.
    widget->ShowInactive();
  }
}

void ColiveOperateView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  switch (sender->tag()) {
    case kTagMatch:
      if (!CheckColiveAvailable())
        return;
      // Reported before the streaming check, so a click that fails this check is counted as well.
      presenter->ReportMatchClicked();
      if (CheckStreamingForColive())
        presenter->Match();
      break;
    case kTagCancelMatching:
      presenter->CancelMatching();
      break;
    case kTagInvite:
      if (CheckColiveAvailable() && ColiveFrameView::GetShown())
        ShowColivePopup(ColiveFrameView::GetShown()->GetWidget(), 1);
      break;
    case kTagCancelInvite:
      presenter->CancelInvitation(true);
      break;
  }
}

void ColiveOperateView::OnAcceptInvitationResult(bool success, int code, const std::string& msg) {
  // Both the flag and the code have to say success; any other answer leaves the popup alone.
  if (!success || code != 0)
    return;
  // The notification carries a pointer to this local, which ends with the call, so a receiver has
  // to read the value during the notification.
  const bool close = true;
  orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_80>(&close);
}

void ColiveOperateView::OnInvitationPanelClosed() {
  if (ColiveFrameView::GetShown())
    ShowColivePopup(ColiveFrameView::GetShown()->GetWidget(), 1);
}

// Each count goes to the label of its own page or notice; the counts of the PK stages are shown by
// PkProgressBar.
void ColiveOperateView::OnCountDown(int kind, int seconds) {
  if (kind == P::kCountDownInvite)
    invite_extra_->SetText(base::ASCIIToUTF16(Clock(seconds)));
  else if (kind == P::kCountDownMatching)
    matching_timer_->SetText(base::ASCIIToUTF16(Clock(seconds)));
  else if (kind == P::kCountDownExit)
    notice_number_->SetText(base::IntToString16(seconds));
  // A declined request is not told: the site says nothing. Another round
  // can only be agreed during the punishment stage, so its end ends the wait.
  if (kind == P::kCountDownPunish && seconds <= 0 && encore_waiting_shown_) {
    LOG(INFO) << "Co-streaming notice hidden: the punishment stage ended without another round";
    HideNotice();
  }
}

void ColiveOperateView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  const orvelle::ColiveInviteTarget* target = orvelle::GetDetails<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_81>(details);
  if (!target) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  // The page tells whom the invitation waits for.
  invite_name_->SetText(base::UTF8ToUTF16(target->uname));
  ColiveUIPresenter::GetInstance()->Invite(target->room_id, target->avatar_url);
}

void ColiveOperateView::OnJoinMicStatusChanged(int status) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  // Works in two steps: the switch chooses the page, and the part after it decides on the notice.
  // Cases therefore break instead of returning, even when they change no page.
  switch (status) {
    case P::kNotInitialized:
    case P::kInitialized:
      ShowPage(kPageIdle);
      break;
    case P::kIdle:
      encore_box_asked_ = false;
      // Emptied so that the next invitation does not show this host; without a name from Observe()
      // it falls back to the one the presenter knows.
      invite_name_->SetText(base::string16());
      ShowPage(kPageStart);
      break;
    case P::kInvitePending:
    case P::kInviting:
      ShowInviteFace(presenter->GetRemoteFace());
      if (invite_name_->text().empty())
        invite_name_->SetText(base::WideToUTF16(presenter->GetRemoteName()));
      invite_name_->SetVisible(!invite_name_->text().empty());
      if (status == P::kInviting)
        LOG(INFO) << "Co-streaming invitation waits for " << base::UTF16ToUTF8(invite_name_->text());
      // A refused invitation left the button as back, so the text is set again for each new one.
      invite_action_button_->SetText(Text(IDS_COLIVE_CANCEL_INVITE));
      invite_status_->SetText(Text(status == P::kInvitePending ? IDS_COLIVE_INVITE_SENDING : IDS_COLIVE_INVITE_WAITING));
      // The line below the status holds the remaining time, which only runs once the invitation
      // has been sent.
      invite_extra_->SetVisible(status == P::kInviting);
      ShowPage(kPageInvitation);
      break;
    case P::kInviteRefused:
    case P::kInviteFailed: {
      invite_action_button_->SetText(Text(IDS_COLIVE_INVITE_BACK));
      invite_status_->SetText(Text(status == P::kInviteRefused ? IDS_COLIVE_INVITE_REFUSED : IDS_COLIVE_INVITE_FAILED));
      // The inviter learns why it was refused, when the peer said so.
      const int reason = status == P::kInviteRefused ? RefuseReasonText(presenter->GetRefuseType()) : 0;
      if (reason)
        invite_extra_->SetText(Text(IDS_COLIVE_REFUSE_REASON_PREFIX) + Text(reason));
      // The countdown's last value is still in the label, so without a reason the line has to be
      // hidden.
      invite_extra_->SetVisible(reason != 0);
      ShowPage(kPageInvitation);
      LOG(INFO) << "Co-streaming invitation ended: " << base::UTF16ToUTF8(invite_status_->text())
                << (reason ? " " + base::UTF16ToUTF8(invite_extra_->text()) : std::string());
      break;
    }
    case P::kMatchRequested:
      ShowPage(kPageWaiting);
      break;
    case P::kMatching:
      // A placeholder until the first matching count arrives, so the time of an earlier search is
      // not shown.
      matching_timer_->SetText(base::ASCIIToUTF16("-- : --"));
      matching_motion_->SetShowSequence(true, false);
      matching_motion_->ResetAngle();
      if (scoped_refptr<OrvelleSequenceImageWrapper> motion = presenter->GetMotion(2)) {
        matching_motion_->SetSequence(motion, false);
        presenter->StartMotion(2);
      }
      ShowPage(kPageMatching);
      break;
    case P::kLinking:
      // The matching page stays up while the link is made; only its motion ends.
      presenter->StopMotion(2);
      break;
    case P::kLinked:
      ShowPage(kPageLinked);
      break;
    case P::kRemoteJoined:
      ShowPage(kPagePK);
      break;
    case P::kEncoreStarted:
      // Every round ends with its own question.
      encore_box_asked_ = false;
      break;
    case P::kPunishEnding:
      // The status may come more than once in a round. The flag takes the box's return value, so a
      // box that did not open is tried again at the next such status.
      if (!encore_box_asked_)
        encore_box_asked_ = ShowColiveMessageBox(2, 0, nullptr, nullptr);
      break;
  }
  static const struct {
    int state;
    int first;
  } kEnds[] = {{P::kInterruptedHere, IDS_COLIVE_END_HERE},
               {P::kRemoteInterrupted, IDS_COLIVE_END_REMOTE},
               {P::kRemoteEscaped, IDS_COLIVE_END_ESCAPED},
               {P::kException, IDS_COLIVE_END_EXCEPTION}};
  if (status == P::kMatching) {
    ShowNotice(IDS_COLIVE_MATCH_STARTED_NOTICE, base::string16(), 0);
    // Matching can last far longer than its notice, which goes after three seconds. The return
    // below keeps the notice from being hidden at once at the end of the method.
    notice_timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(3),
                        base::Bind(&views::View::SetVisible, base::Unretained(notice_holder_), false));
    return;
  }
  for (const auto& end : kEnds) {
    if (status == end.state) {
      // Starts at 3 and is then overwritten by the exit countdown, which writes into the middle
      // label.
      ShowNotice(end.first, base::ASCIIToUTF16("3"), IDS_COLIVE_END_SUFFIX);
      // The window closes itself once the countdown ends: a streamer who
      // put it away would never learn how the session ended.
      BringBackWindow();
      return;
    }
  }
  if (status == P::kEncoreAgreed) {
    ShowNotice(IDS_COLIVE_ENCORE_NOTICE, base::string16(), 0);
    return;
  }
  // Asked for another round: it starts only when the peer agrees too.
  if (status == P::kEncoreRequested) {
    ShowNotice(IDS_COLIVE_ENCORE_WAITING_NOTICE, base::string16(), 0);
    return;
  }
  // Reached only by statuses without a notice of their own. They take down what an earlier status
  // left standing, except status 15, which leaves it.
  if (status != 15)
    HideNotice();
}
