/*
 * Paints a two-coloured score bar from images and sets four labels on it. SetProgress stores both
 * scores and their texts, lays out the labels and schedules a paint; OnPaint then turns the stored
 * scores into a split position. The remote colour is painted along the full bar and the self
 * colour over its left part, so the split is simply where the upper image stops. A slide value
 * from 0 to 1 decides how much of the cover image still lies on top, and the animation callbacks
 * do no more than ask for another paint.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kRevealMs = 250;
constexpr int kLabelPadding = 6;
constexpr int kBadgeWidth = 21;
constexpr SkColor kNameColor = 0xFF262626;
constexpr SkColor kScoreColor = 0xFFFFFFFF;

// A missing resource yields one shared empty image, so callers can measure and draw without a null
// check; it counts as 0 pixels wide.
const gfx::ImageSkia& Image(int id) {
  static const gfx::ImageSkia empty;
  const gfx::ImageSkia* image = GetImageSkiaNamed(id);
  return image ? *image : empty;
}

// The cover image sets the bar's length: the colours, the split and the label positions are all
// measured against it.
int BarWidth() {
  return Image(IDR_MELEE_BAR_COVER).width();
}

views::Label* MakeLabel(SkColor color, views::Label::Alignment alignment) {
  auto* label = new views::Label;
  label->SetFont(kFontPx15);
  label->SetEnabledColor(color);
  label->SetBackgroundColor(0x00000000);
  label->SetAutoColorReadabilityEnabled(false);
  label->SetHorizontalAlignment(alignment);
  return label;
}

}  // namespace

// On a bar 400 wide with a margin of 60, 300 to 100 has a share offset of 100 but a damped lead of
// 10 ln(201) = 53, so the split is 253. At 3 to 1 the share is the same, yet the damped lead is
// only 10 and the split 210.
int MeleeSplitPosition(int64_t self, int64_t remote, int width, int margin) {
  // Two zero scores leave here as well, which keeps them away from the division by their sum
  // below.
  if (self == remote)
    return static_cast<int>(std::lround(width * 0.5));
  const int64_t lead = std::llabs(self - remote);
  // ln((lead + 1)^10), computed as 10 ln(lead + 1) so that it cannot overflow.
  const int damped = static_cast<int>(10.0 * std::log(static_cast<double>(lead) + 1.0));
  const float share = static_cast<float>(self) / static_cast<float>(self + remote);
  const int proportional = static_cast<int>(std::fabs((share - 0.5f) * static_cast<float>(width)));
  int offset = std::min(proportional, damped);
  if (self < remote)
    offset = -offset;
  // std::clamp needs its lower bound not to exceed the upper one, hence the inner max: a width of
  // 100 with a margin of 60 gives 60, not a range of 60 to 40.
  return std::clamp(width / 2 + offset, margin, std::max(margin, width - margin));
}

// static
int MeleePkProgressBar::SideMargin() {
  // Room for three characters of the value font and the two labels'
  // padding and badge. The sample text holds several characters, so one
  // character's share of its width is used.
  static const int margin = [] {
    // At least 1, since it is the divisor below and the text could be empty.
    const int characters = std::max<int>(1, GetLocalizedString(IDS_SAMPLE_TEXT).size());
    return 3 * (GetSampleTextWidth(kFontPx15) / characters) + 2 * (kLabelPadding + kBadgeWidth);
  }();
  return margin;
}

MeleePkProgressBar::MeleePkProgressBar() : reveal_(this) {
  reveal_.SetSlideDuration(kRevealMs);
  // Starts fully revealed, so the bar shows its colours even if Reveal is not called.
  reveal_.Reset(1.0);
  self_name_ = MakeLabel(kNameColor, views::Label::ALIGN_LEFT);
  self_score_label_ = MakeLabel(kScoreColor, views::Label::ALIGN_LEFT);
  remote_score_label_ = MakeLabel(kScoreColor, views::Label::ALIGN_RIGHT);
  remote_name_ = MakeLabel(kNameColor, views::Label::ALIGN_RIGHT);
  self_score_label_->SetText(u"0");
  remote_score_label_->SetText(u"0");
  for (views::Label* label : {self_name_, self_score_label_, remote_score_label_, remote_name_})
    AddChildView(label);
}

MeleePkProgressBar::~MeleePkProgressBar() = default;

void MeleePkProgressBar::SetProgress(const std::string& self_name, int64_t self, const std::string& remote_name,
                                     int64_t remote) {
  self_ = self;
  remote_ = remote;
  self_name_->SetText(base::UTF8ToUTF16(self_name));
  remote_name_->SetText(base::UTF8ToUTF16(remote_name));
  self_score_label_->SetText(base::UTF8ToUTF16(std::to_string(self)));
  remote_score_label_->SetText(base::UTF8ToUTF16(std::to_string(remote)));
  // The labels are as wide as their texts, so new scores need a new layout although the bar keeps
  // its size.
  Layout();
  SchedulePaint();
}

void MeleePkProgressBar::SetKillMode(bool kill_mode) {
  if (kill_mode_ == kill_mode)
    return;
  kill_mode_ = kill_mode;
  SchedulePaint();
}

void MeleePkProgressBar::Reveal() {
  // Back to 0 first: from 1 the slide would have no distance left to run.
  reveal_.Reset(0.0);
  reveal_.Show();
  SchedulePaint();
}

void MeleePkProgressBar::FinishReveal() {
  reveal_.Reset(1.0);
  SchedulePaint();
}

gfx::Size MeleePkProgressBar::GetPreferredSize() {
  const gfx::ImageSkia& background = Image(IDR_MELEE_BAR_BACKGROUND);
  return gfx::Size(std::max(background.width(), BarWidth()), background.height());
}

void MeleePkProgressBar::Layout() {
  const int bar = BarWidth();
  const int left = (width() - bar) / 2 + kLabelPadding;
  const int right = (width() + bar) / 2 - kLabelPadding;
  auto place = [&](views::Label* label, int x, bool from_right) {
    const int w = label->GetPreferredSize().width();
    label->SetBounds(from_right ? x - w : x, 0, w, height());
  };
  // Each side is placed from its outer end inwards. The score takes its position from the bounds
  // of the name beside it, so the name must be placed first.
  place(self_name_, left, false);
  place(self_score_label_, self_name_->bounds().right() + kLabelPadding / 2, false);
  place(remote_name_, right, true);
  place(remote_score_label_, remote_name_->x() - kLabelPadding / 2, true);
}

void MeleePkProgressBar::OnPaint(gfx::Canvas* canvas) {
  const gfx::ImageSkia& background = Image(IDR_MELEE_BAR_BACKGROUND);
  canvas->DrawImageInt(background, (width() - background.width()) / 2, (height() - background.height()) / 2);
  const int bar = BarWidth();
  const int x = (width() - bar) / 2;
  const gfx::ImageSkia& cover = Image(IDR_MELEE_BAR_COVER);
  const int y = (height() - cover.height()) / 2;
  // On a bar 400 wide, a value of 0.25 leaves 300 hidden: the cover's middle 300 pixels are drawn
  // from offset 50, with 50 pixels of colour showing at each end.
  const int hidden = static_cast<int>((1.0 - reveal_.GetCurrentValue()) * bar);
  if (hidden != bar) {
    const gfx::ImageSkia& remote = Image(kill_mode_ ? IDR_MELEE_BAR_REMOTE_KILL : IDR_MELEE_BAR_REMOTE);
    const gfx::ImageSkia& self = Image(kill_mode_ ? IDR_MELEE_BAR_SELF_KILL : IDR_MELEE_BAR_SELF);
    canvas->DrawImageInt(remote, 0, 0, bar, remote.height(), x, y, bar, remote.height(), false);
    // The same split is used for source and target width, so the self image is cut off there
    // rather than squeezed.
    const int split = MeleeSplitPosition(self_, remote_, bar, SideMargin());
    canvas->DrawImageInt(self, 0, 0, split, self.height(), x, y, split, self.height(), false);
  }
  if (hidden != 0)
    canvas->DrawImageInt(cover, (bar - hidden) / 2, 0, hidden, cover.height(), x + (bar - hidden) / 2, y, hidden,
                         cover.height(), false);
}

void MeleePkProgressBar::AnimationProgressed(const gfx::Animation* animation) {
  SchedulePaint();
}

void MeleePkProgressBar::AnimationEnded(const gfx::Animation* animation) {
  SchedulePaint();
}
