/*
 * Sets up a preference table with encoder, reconnect, delay and recording defaults for output
 * tests, and lets a test wait for a condition without blocking the tasks its own thread has to
 * run.
 */
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"

#include <chrono>

#include "base/bind.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"

namespace obs_proxy {
namespace test {

OutputTestPreferences::OutputTestPreferences() {
  Set("core.video.bit_rate", 1500);
  Set("core.video.bit_rate_control", "CBR");
  Set("core.video.output_cx", 1280);
  Set("core.video.output_cy", 720);
  Set("core.output.stream.video_encoder", "x264");
  Set("core.output.stream.video_quality_mode", 2);
  Set("core.output.record.video_encoder", "x264");
  Set("core.output.record.video_quality", "stream");
  SetBool("core.output.reconnect", true);
  Set("core.output.retry_delay", 3);
  Set("core.output.max_retries", 10);
  SetBool("core.output.delay", false);
  Set("core.output.delay_sec", 20);
  SetBool("core.output.delay_preserve", true);
  Set("core.output.folder", ".");
  Set("core.output.recording_format", "flv");
}

bool RunUntil(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock, so one that already holds returns without running
  // the loop.
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    base::RunLoop run_loop;
    // The quit task is posted before Run(), so a pass ends after about 20 ms even when nothing
    // else is queued.
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                         base::TimeDelta::FromMilliseconds(20));
    run_loop.Run();
  }
  // Tested once more, since the last pass may have met the condition while the deadline went by.
  return done();
}

}  // namespace test
}  // namespace obs_proxy
