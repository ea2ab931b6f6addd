/*
 * Shows the figures of a live broadcast as one row of labels and icons. Feedback callbacks write
 * bit rate and dropped frames straight to the labels, while encoder samples gather in samples_
 * until a one-second timer averages them into a rating. checking_ gates both the sampling and the
 * timer, but not the other figures. Stopping, a streaming error and the start of co-streaming all
 * go through Stop, which empties the samples so that one stream is not rated by another's.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_quality_strip.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "base/bind.h"
#include "base/location.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/image_view.h"

namespace {

constexpr int kLeftMargin = 16;
constexpr int kRightMargin = 16;

// "%.8lf" of `value` cut to `keep` characters, without a trailing ".".
std::string Cut(double value, size_t keep) {
  // Digits are cut, not rounded: 1.2345 kept to 5 gives "1.234", and 1234.5678 gives "1234.",
  // which then loses its point.
  std::string text = base::StringPrintf("%.8lf", value).substr(0, keep);
  if (!text.empty() && text.back() == '.')
    text.pop_back();
  return text;
}

int TextWidth(const char16_t* sample) {
  return kFontPx12.GetStringWidth(sample);
}

}  // namespace

base::string16 FormatPopularity(int n) {
  if (n >= 100000000)
    return GetLocalizedString(IDS_DANMAKU_POPULARITY_HUGE);
  // Below 100000000 the quotient has at most four integer digits, so five characters cannot cut
  // into them.
  if (n >= 10000)
    return base::UTF8ToUTF16(Cut(n / 10000.0, 5)) + GetLocalizedString(IDS_DANMAKU_POPULARITY_UNIT);
  return base::UTF8ToUTF16(std::to_string(n));
}

base::string16 FormatBitrate(double kilobytes_per_second) {
  double x = kilobytes_per_second * 8;
  const char* unit = "kbps";
  // Each limit is also the divisor, and the first match wins, so the order must stay descending.
  // 250 becomes 2000, passes the 1000 limit and reads "2.00mbps"; with the smallest limit first,
  // larger rates would also stop at "mbps".
  const struct {
    double limit;
    const char* unit;
  } units[] = {{1e15, "ebps"}, {1e12, "pbps"}, {1e9, "tbps"}, {1e6, "gbps"}, {1000, "mbps"}};
  for (const auto& u : units) {
    if (x >= u.limit) {
      x /= u.limit;
      unit = u.unit;
      break;
    }
  }
  return base::UTF8ToUTF16(Cut(x, 4) + unit);
}

int DropImageId(double drop) {
  if (drop <= 3)
    return IDR_DANMAKU_QINA_DROP_GOOD;
  if (drop <= 8)
    return IDR_DANMAKU_QINA_DROP_FAIR;
  return IDR_DANMAKU_QINA_DROP_BAD;
}

// Limits are inclusive: an average of 25 takes the first rating, 26 the second.
QualityRating RateQuality(int average) {
  if (average <= 25)
    return {IDS_DANMAKU_RATING_1, IDR_DANMAKU_QINA_RATING_1};
  if (average <= 30)
    return {IDS_DANMAKU_RATING_2, IDR_DANMAKU_QINA_RATING_2};
  if (average <= 35)
    return {IDS_DANMAKU_RATING_3, IDR_DANMAKU_QINA_RATING_3};
  if (average <= 40)
    return {IDS_DANMAKU_RATING_4, IDR_DANMAKU_QINA_RATING_4};
  return {IDS_DANMAKU_RATING_5, IDR_DANMAKU_QINA_RATING_5};
}

DanmakuQualityStrip::DanmakuQualityStrip() {
  // Also records the label in titles_, which is how SetColors tells titles from values.
  auto title = [this](int text_id) {
    auto* label = new OrvelleLabel(GetLocalizedString(text_id));
    ApplyLabelStyleSmall(label);
    titles_.push_back(label);
    return label;
  };
  auto value = [](const base::string16& text, int min_width) {
    auto* label = new OrvelleLabel(text);
    ApplyLabelStyleSmall(label);
    label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    // The minimum width comes from a sample text, so the cells further right stay put while the
    // figure changes within that width.
    label->SetMinimumSize(min_width, 1);
    return label;
  };
  rating_image_ = new views::ImageView;
  drop_image_ = new views::ImageView;
  popularity_ = value(u"0", TextWidth(u"0.000万"));
  bitrate_ = value(u"-kbps", TextWidth(u"0.00mmps"));
  rating_ = value(u"无", 2 * GetSampleTextWidth(kFontPx12));
  drop_ = value(u"0.0%", TextWidth(u"000.0%"));
  // The order here is the order on screen, and kGaps is indexed by the same position. A cell added
  // here needs its gap there, or the layout loops read past the array.
  cells_ = {title(IDS_DANMAKU_POPULARITY), popularity_, title(IDS_DANMAKU_BITRATE), bitrate_, rating_image_,
            title(IDS_DANMAKU_RATING),     rating_,     drop_image_,                  title(IDS_DANMAKU_DROP), drop_};
  for (views::View* cell : cells_)
    AddChildView(cell);
  Reset();
  // Created last, so that a callback finds the labels and images already in place.
  status_ = std::make_unique<ObsStatus>(this);
}

// status_ is the last member and therefore destroyed first, before the timer and samples that its
// callbacks use.
DanmakuQualityStrip::~DanmakuQualityStrip() = default;

const base::string16& DanmakuQualityStrip::popularity_text() const {
  return popularity_->text();
}
const base::string16& DanmakuQualityStrip::bitrate_text() const {
  return bitrate_->text();
}
const base::string16& DanmakuQualityStrip::rating_text() const {
  return rating_->text();
}
const base::string16& DanmakuQualityStrip::drop_text() const {
  return drop_->text();
}

void DanmakuQualityStrip::SetColors(uint32_t title_argb, uint32_t value_argb) {
  for (OrvelleLabel* label : titles_)
    label->SetTextColor(title_argb);
  for (OrvelleLabel* label : {popularity_, bitrate_, rating_, drop_})
    label->SetTextColor(value_argb);
}

void DanmakuQualityStrip::SetDropImage(int id) {
  // The id is recorded even when no image is found for it; the icon then keeps its previous
  // picture.
  drop_image_id_ = id;
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(id))
    drop_image_->SetImage(*image);
}

void DanmakuQualityStrip::SetRatingImage(int id) {
  rating_image_id_ = id;
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(id))
    rating_image_->SetImage(*image);
}

// Leaves popularity_ alone, as that figure comes from the room and not from the stream. samples_
// stays too; Stop is what clears it.
void DanmakuQualityStrip::Reset() {
  bitrate_->SetText(u"-kbps");
  drop_->SetText(u"0.0%");
  rating_->SetText(u"无");
  SetDropImage(IDR_DANMAKU_QINA_DROP);
  SetRatingImage(IDR_DANMAKU_QINA_RATING);
}

void DanmakuQualityStrip::OnPopularityChanged(int popularity) {
  popularity_->SetText(FormatPopularity(popularity));
}

// Non-null details leave the row untouched. Without them the three figures return to their start
// texts, while the rating and both icons stay.
void DanmakuQualityStrip::OnRoomListeningStopped(const void* details) {
  if (details)
    return;
  bitrate_->SetText(u"-kbps");
  drop_->SetText(u"0.0%");
  popularity_->SetText(u"0");
}

void DanmakuQualityStrip::StartTimerIfNeeded() {
  // A timer already running keeps its rhythm, so repeated calls do not postpone the next tick.
  if (checking_ && !timer_.IsRunning())
    timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(1), this, &DanmakuQualityStrip::OnQualityTimer);
}

void DanmakuQualityStrip::Stop() {
  timer_.Stop();
  samples_.clear();
  Reset();
}

void DanmakuQualityStrip::SetQualityChecking(bool enabled) {
  if (enabled == checking_)
    return;
  checking_ = enabled;
  if (enabled) {
    orvelle::OutputController* output = orvelle::OutputController::GetInstance();
    if (output && !output->IsStreamingReady())
      StartTimerIfNeeded();
    return;
  }
  timer_.Stop();
  samples_.clear();
  // Bit rate, drops and popularity go on updating while checking is off; the rating shows its
  // title text until a Reset.
  rating_->SetText(GetLocalizedString(IDS_DANMAKU_RATING));
  SetRatingImage(IDR_DANMAKU_QINA_RATING);
}

void DanmakuQualityStrip::OnStreamingIgniting(bool) {
  Reset();
  StartTimerIfNeeded();
}

void DanmakuQualityStrip::OnStreamingStopped() {
  Stop();
}

void DanmakuQualityStrip::OnStreamingError(const std::u16string&, const std::pair<int, int>&,
                                           const obs_proxy::StreamingErrorDetails&) {
  Stop();
}

void DanmakuQualityStrip::OnColiveJoinChannelSuccess() {
  // The plain stream's figures end here; the co-streaming output's samples
  // follow, rated as the plain stream's were.
  Stop();
  StartTimerIfNeeded();
}

void DanmakuQualityStrip::OnStreamingFeedback(double bitrate, double dropped_frame_ratio) {
  SetDropImage(DropImageId(dropped_frame_ratio));
  bitrate_->SetText(FormatBitrate(bitrate));
  // The value is already a percentage, whatever its name says: 3.01 is printed as "3.0%" without
  // multiplying.
  drop_->SetText(base::UTF8ToUTF16(base::StringPrintf("%.01f%%", dropped_frame_ratio)));
}

void DanmakuQualityStrip::OnEncodedQP(int qp) {
  OnOutputStatusSample(qp);
}

void DanmakuQualityStrip::OnOutputStatusSample(int sample) {
  if (!checking_)
    return;
  samples_.push_back(sample);
  // Drops the oldest sample, so the average covers at most the latest kMaxSamples.
  if (samples_.size() > kMaxSamples)
    samples_.pop_front();
}

void DanmakuQualityStrip::OnQualityTimer() {
  // Keeps the last rating when nothing was sampled, and keeps the division below from dividing by
  // zero.
  if (samples_.empty())
    return;
  // Integer division drops the fraction: ten samples adding up to 259 average 25 and still get the
  // first rating. The cast keeps the division signed.
  const int average = std::accumulate(samples_.begin(), samples_.end(), 0) / static_cast<int>(samples_.size());
  const QualityRating rating = RateQuality(average);
  rating_->SetText(GetLocalizedString(rating.text_id));
  SetRatingImage(rating.image_id);
}

namespace {

// The gap after each of the ten cells.
constexpr int kGaps[] = {8, 8, 8, 8, 4, 4, 8, 4, 4, kRightMargin};

}  // namespace

gfx::Size DanmakuQualityStrip::GetPreferredSize() {
  int width = kLeftMargin, height = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const gfx::Size size = cells_[i]->GetPreferredSize();
    // The last entry of kGaps is the right margin, so it needs no separate addition after the
    // loop.
    width += size.width() + kGaps[i];
    height = std::max(height, size.height());
  }
  return gfx::Size(width, height);
}

void DanmakuQualityStrip::Layout() {
  int x = kLeftMargin;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const gfx::Size size = cells_[i]->GetPreferredSize();
    // Cells are aligned to the bottom edge: in a row 20 high, a cell 14 high starts at y 6.
    cells_[i]->SetBounds(x, height() - size.height(), size.width(), size.height());
    x += size.width() + kGaps[i];
  }
}
