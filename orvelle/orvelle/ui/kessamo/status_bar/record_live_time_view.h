// One clock of the status bar: how long the recording or the live
// broadcast has been running, as hours, minutes and seconds beside its
// icon. Hidden while stopped. Counts on the monotonic clock, so a change of
// the wall-clock time does not move it.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "base/strings/string16.h"
#include "base/time/time.h"
#include "base/timer/timer.h"
#include "ui/views/view.h"

class OrvelleLabel;

class RecordLiveTimeView : public views::View {
 public:
  using TickClock = std::function<base::TimeTicks()>;

  explicit RecordLiveTimeView(bool is_recording);
  ~RecordLiveTimeView() override;
  RecordLiveTimeView(const RecordLiveTimeView&) = delete;
  RecordLiveTimeView& operator=(const RecordLiveTimeView&) = delete;

  // Starts counting from now and shows the clock; nothing while running.
  void StartTimer();
  // Stops, clears and hides the clock; nothing unless running.
  void StopTimer();
  bool IsRunning() const { return timer_.IsRunning(); }
  // Runs once a second while started: shows the time since the start.
  void UpdateElapsedTime();

  const base::string16& text() const;
  // Where the clocks read the time; the monotonic clock unless a test set
  // another. Null restores it.
  static void SetTickClockForTesting(TickClock clock);

  // "%02d:%02d:%02d" of hours, minutes and seconds; the hours keep growing
  // past 99.
  static base::string16 FormatElapsed(int64_t elapsed_ms);

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

 private:
  base::RepeatingTimer timer_;
  base::TimeTicks start_time_;
  const bool is_recording_;
  OrvelleLabel* label_;
};
