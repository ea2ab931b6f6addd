/*
 * Keeps references on media sources until a time by which their pending reconnect should have run.
 * Each hold adds an entry to g_held and, on a thread with a task runner, posts a task that
 * releases whatever is due. The shutdown path instead sleeps until the latest entry is due and
 * releases them all. Taking an entry off the list passes its reference to the caller, so each is
 * released once.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/media_reconnect_hold.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/location.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"

namespace obs_proxy {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEngineDefaultDelaySeconds = 10;
// The reconnect opens the input after its delay; the margin covers that open.
constexpr std::chrono::seconds kOpenMargin(2);
// A delayed task may run a little before its time: it is posted this much later.
constexpr std::chrono::milliseconds kTaskSlack(50);

struct HeldSource {
  obs_source_t *source;
  Clock::time_point until;
};

// Guards g_held, which may be used from several threads.
std::mutex g_lock;
std::vector<HeldSource> g_held;

std::chrono::seconds ReconnectDelay(obs_source_t *source) {
  obs_data_t *settings = obs_source_get_settings(source);
  const long long seconds = obs_data_get_int(settings, "reconnect_delay_sec");
  obs_data_release(settings);
  // A delay of 2 gives 2 s; unset, zero or negative gives the default of 10 s.
  return std::chrono::seconds(seconds > 0 ? seconds : kEngineDefaultDelaySeconds);
}

// Takes out of the list the sources held until |now| or before.
std::vector<obs_source_t *> TakeDue(Clock::time_point now) {
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<obs_source_t *> due;
  // Entries still waiting move to the front; one whose time equals |now| is already due.
  auto kept = std::partition(g_held.begin(), g_held.end(), [now](const HeldSource &held) { return held.until > now; });
  for (auto it = kept; it != g_held.end(); ++it)
    due.push_back(it->source);
  g_held.erase(kept, g_held.end());
  return due;
}

void ReleaseDue() {
  // The releases run after TakeDue has let go of g_lock, so a source destroyed here is not
  // destroyed under the lock.
  for (obs_source_t *source : TakeDue(Clock::now()))
    obs_source_release(source);
}

}  // namespace

void HoldMediaSourceThroughReconnect(obs_source_t *source) {
  // Gives null for a source already being destroyed, which can no longer be held.
  obs_source_t *held = obs_source_get_ref(source);
  if (!held)
    return;
  // With a 2 s delay the source is held for 4 s and the task is posted for 4.05 s.
  const std::chrono::seconds hold_for = ReconnectDelay(held) + kOpenMargin;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_held.push_back({held, Clock::now() + hold_for});
  }
  // Without a task runner the entry stays until another release pass takes it.
  if (base::ThreadTaskRunnerHandle::IsSet())
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(
        FROM_HERE, base::Bind(&ReleaseDue),
        base::TimeDelta::FromMilliseconds(std::chrono::milliseconds(hold_for + kTaskSlack).count()));
}

void ReleaseMediaSourcesHeldForReconnect() {
  Clock::time_point last = Clock::now();
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (const HeldSource &held : g_held)
      last = std::max(last, held.until);
  }
  // Sleeps without the lock and blocks the calling thread; with nothing held, |last| is already
  // past and it returns at once.
  std::this_thread::sleep_until(last);
  // The largest time point makes every entry due, also one added during the sleep. Tasks still
  // posted then find nothing to release.
  for (obs_source_t *source : TakeDue(Clock::time_point::max()))
    obs_source_release(source);
}

size_t MediaSourcesHeldForReconnect() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_held.size();
}

}  // namespace obs_proxy
