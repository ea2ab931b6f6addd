/*
 * Measures elapsed time as the difference between a start tick and the current tick and shows it
 * in a centred label. A repeating timer calls UpdateElapsedTime, which computes from the start
 * tick again instead of adding seconds, so a late timer causes no drift. Changes of visibility or
 * text length are announced with PreferredSizeChanged, so that the parent can make room.
 */
#include "orvelle/orvelle/ui/kessamo/status_bar/record_live_time_view.h"

#include <algorithm>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr char16_t kZeroTime[] = u"00:00:00";
constexpr int kRecordingMinimumWidth = 80;
constexpr int kLiveMinimumWidth = 100;

// One function shared by all clocks in the process; while it is empty, Now() reads the real ticks.
RecordLiveTimeView::TickClock& TickClockForTesting() {
  static RecordLiveTimeView::TickClock clock;
  return clock;
}

base::TimeTicks Now() {
  const RecordLiveTimeView::TickClock& clock = TickClockForTesting();
  return clock ? clock() : base::TimeTicks::Now();
}

}  // namespace

RecordLiveTimeView::RecordLiveTimeView(bool is_recording)
    : is_recording_(is_recording), label_(new OrvelleLabel(kZeroTime)) {
  ApplyLabelStyleSmall(label_);
  label_->SetImage(GetImageSkiaNamed(is_recording ? IDR_STATUS_RECORDING_CLOCK : IDR_STATUS_LIVE_CLOCK));
  label_->SetMinimumSize(GetSmallFont().GetStringWidth(kZeroTime), 1);
  AddChildView(label_);
}

RecordLiveTimeView::~RecordLiveTimeView() = default;

void RecordLiveTimeView::SetTickClockForTesting(TickClock clock) {
  TickClockForTesting() = std::move(clock);
}

base::string16 RecordLiveTimeView::FormatElapsed(int64_t elapsed_ms) {
  // For 3723000 ms: 1 hour; 62 whole minutes less 60 leaves 2; 3723 whole seconds less 62 * 60
  // leaves 3, so the text is 01:02:03.
  const int64_t hours = elapsed_ms / 3600000;
  const int64_t minutes = elapsed_ms / 60000 - hours * 60;
  const int64_t seconds = elapsed_ms / 1000 - (elapsed_ms / 60000) * 60;
  return base::UTF8ToUTF16(base::StringPrintf("%02lld:%02lld:%02lld", static_cast<long long>(hours),
                                              static_cast<long long>(minutes), static_cast<long long>(seconds)));
}

void RecordLiveTimeView::StartTimer() {
  // A second start while counting must not move start_time_.
  if (timer_.IsRunning())
    return;
  start_time_ = Now();
  timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("RecordLiveTimeView::StartTimer"), base::TimeDelta::FromSeconds(1),
               this, &RecordLiveTimeView::UpdateElapsedTime);
  label_->SetText(kZeroTime);
  // Shown first, so that the bar lays the clock out when it hears of it.
  SetVisible(true);
  PreferredSizeChanged();
}

void RecordLiveTimeView::StopTimer() {
  if (!timer_.IsRunning())
    return;
  timer_.Stop();
  label_->SetText(base::string16());
  SetVisible(false);
  PreferredSizeChanged();
}

void RecordLiveTimeView::UpdateElapsedTime() {
  const base::string16 text = FormatElapsed((Now() - start_time_).InMilliseconds());
  // Most ticks keep the length and need no new layout; going from 99:59:59 to 100:00:00 adds a
  // character and asks for one.
  const bool length_changed = text.size() != label_->text().size();
  label_->SetText(text);
  if (length_changed)
    PreferredSizeChanged();
}

const base::string16& RecordLiveTimeView::text() const {
  return label_->text();
}

gfx::Size RecordLiveTimeView::GetPreferredSize() {
  const gfx::Size label = label_->GetPreferredSize();
  const int minimum = GetLengthByDPIScale(is_recording_ ? kRecordingMinimumWidth : kLiveMinimumWidth);
  return gfx::Size(std::max(label.width(), minimum), std::max(label.height(), 1));
}

void RecordLiveTimeView::Layout() {
  const gfx::Size label = label_->GetPreferredSize();
  // The label keeps its preferred size and is centred; in a smaller view the offset turns negative
  // and it overhangs both sides.
  label_->SetBounds((width() - label.width()) / 2, (height() - label.height()) / 2, label.width(), label.height());
}

void RecordLiveTimeView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  InvalidateLayout();
}
