// One of the two main buttons of the bottom toolbar: record or live. A
// label button in a fill layout plus a one-second timer that runs from an
// output's start to its end; the ticks only drive the five-minute usage
// check (no elapsed time is shown). The elapsed time is taken from the
// monotonic clock, so a change of the wall clock cannot skew it.
// UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "base/time/time.h"
#include "base/timer/timer.h"
#include "ui/views/view.h"

namespace views {
class ButtonListener;
}
class KessamoLabelButton;

class ToolBarRecordLiveButton : public views::View {
 public:
  enum class Kind { kRecord, kLive };

  ToolBarRecordLiveButton(Kind kind, views::ButtonListener* listener, int tag, const base::string16& text);
  ~ToolBarRecordLiveButton() override;

  // Starts the timer unless it runs; a fresh start arms the five-minute
  // report.
  void StartTimer();
  void StopTimer();
  bool IsTimerRunning() const { return timer_.IsRunning(); }
  // Since the timer's start; zero when it never ran.
  base::TimeDelta Elapsed() const;

  void SetText(const base::string16& text);
  const base::string16& GetText() const;
  KessamoLabelButton* button() { return button_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void OnEnabledChanged() override;

 private:
  void RefreshImage();
  void OnTick();

  const Kind kind_;
  KessamoLabelButton* button_;
  base::RepeatingTimer timer_;
  base::TimeTicks start_time_;
  bool report_pending_ = false;
};
