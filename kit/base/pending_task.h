// One task waiting in a message loop's queue.
#pragma once

#include "base/callback.h"
#include "base/location.h"
#include "base/time/time.h"

namespace base {

struct PendingTask {
  PendingTask(const tracked_objects::Location& posted_from, const Closure& task,
              TimeTicks delayed_run_time, bool nestable)
      : task(task), posted_from(posted_from), delayed_run_time(delayed_run_time), nestable(nestable) {}

  // Orders a max-heap so that the earliest due task (then the first posted)
  // is on top.
  bool operator<(const PendingTask& other) const {
    if (delayed_run_time != other.delayed_run_time) return delayed_run_time > other.delayed_run_time;
    return sequence_num > other.sequence_num;
  }

  Closure task;
  tracked_objects::Location posted_from;
  // Null for tasks to run as soon as possible.
  TimeTicks delayed_run_time;
  int sequence_num = 0;
  bool nestable;
};

}  // namespace base
