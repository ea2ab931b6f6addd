/*
 * Runs the players' repeating timers on one shared thread. EnsureStarted has to come first,
 * because AddTimer and RemoveTimer do nothing while the thread is stopped. Both only post tasks,
 * so the work on the entry list happens on the timer thread, in posting order. An entry's
 * reference keeps its player alive for the timer's unretained callback, and a player whose last
 * reference goes elsewhere is posted back to its owner thread for deletion.
 */
#include "orvelle/orvelle/ui/controls/frame_timer_thread.h"

#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"

// A player made on a thread without a task runner has a null owner, and Destruct then deletes it
// on whichever thread drops the last reference.
FramePlayer::FramePlayer()
    : owner_task_runner_(base::ThreadTaskRunnerHandle::IsSet() ? base::ThreadTaskRunnerHandle::Get()
                                                               : nullptr) {}

FramePlayer::~FramePlayer() = default;

// static
void FramePlayer::Delete(const FramePlayer* player) {
  delete player;
}

// static
void FramePlayerTraits::Destruct(const FramePlayer* player) {
  const auto& owner = player->owner_task_runner_;
  if (!owner || owner->BelongsToCurrentThread()) {
    FramePlayer::Delete(player);
    return;
  }
  // The owner's loop is gone at shutdown: then nothing shows the images
  // any more and the player may go here.
  if (!owner->PostTask(FROM_HERE, base::Bind(&FramePlayer::Delete, base::Unretained(player))))
    FramePlayer::Delete(player);
}

FrameTimerThread::FrameTimerThread(const char* name) : base::Thread(name) {}

FrameTimerThread::~FrameTimerThread() {
  // The thread has to end while this object is still whole: CleanUp is overridden here and uses
  // members that are gone once base::Thread's destructor runs.
  Stop();
}

bool FrameTimerThread::EnsureStarted() {
  base::AutoLock lock(start_lock_);
  // The check and the start share one hold of the lock, so two callers can't both find the thread
  // stopped and start it twice.
  if (IsRunning())
    return true;
  base::Thread::Options options(base::MessageLoop::TYPE_IO, 0);
  if (!StartWithOptions(options)) {
    LOG(ERROR) << "Cannot start the timer thread " << thread_name();
    return false;
  }
  return true;
}

bool FrameTimerThread::IsRunningThread() {
  base::AutoLock lock(start_lock_);
  return IsRunning();
}

void FrameTimerThread::AddTimer(scoped_refptr<FramePlayer> player) {
  base::AutoLock lock(start_lock_);
  if (!IsRunning())
    return;
  task_runner()->PostTask(
      FROM_HERE, base::Bind(&FrameTimerThread::AddTimerOnThread, base::Unretained(this), player));
}

void FrameTimerThread::RemoveTimer(scoped_refptr<FramePlayer> player) {
  base::AutoLock lock(start_lock_);
  if (!IsRunning())
    return;
  task_runner()->PostTask(FROM_HERE, base::Bind(&FrameTimerThread::RemoveTimerOnThread,
                                                base::Unretained(this), player));
}

// Calling this on the timer thread would block it before it could reach the signal task.
void FrameTimerThread::FlushForTesting() {
  base::WaitableEvent done(false, false);
  {
    // The lock is released before the wait, since a task ahead of the signal may take it through
    // AddTimer or RemoveTimer.
    base::AutoLock lock(start_lock_);
    if (!IsRunning())
      return;
    task_runner()->PostTask(
        FROM_HERE, base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done)));
  }
  done.Wait();
}

void FrameTimerThread::AddTimerOnThread(scoped_refptr<FramePlayer> player) {
  // A second timer for the same player would advance it twice per interval.
  auto same = [&](const Entry& entry) { return entry.player == player; };
  if (std::any_of(entries_.begin(), entries_.end(), same))
    return;
  Entry entry;
  entry.player = player;
  entry.timer = std::make_unique<base::RepeatingTimer>();
  // An interval of 40 gives the first tick 40 ms from now; a later change of interval takes effect
  // only after removing and adding the player.
  entry.timer->Start(FROM_HERE, base::TimeDelta::FromMilliseconds(player->frame_interval_ms()),
                     base::Bind(&FramePlayer::ChangeGifFrame, base::Unretained(player.get())));
  entries_.push_back(std::move(entry));
  timer_count_.store(static_cast<int>(entries_.size()));
}

void FrameTimerThread::RemoveTimerOnThread(scoped_refptr<FramePlayer> player) {
  auto same = [&](const Entry& entry) { return entry.player == player; };
  auto it = std::find_if(entries_.begin(), entries_.end(), same);
  if (it == entries_.end())
    return;
  it->timer->Stop();
  // The player may go with this last reference: drop it after its timer.
  Entry removed = std::move(*it);
  entries_.erase(it);
  timer_count_.store(static_cast<int>(entries_.size()));
  removed.timer.reset();
}

// base::Thread calls this on the timer thread as it stops, so the timers are destroyed on the
// thread that started them.
void FrameTimerThread::CleanUp() {
  for (Entry& entry : entries_)
    entry.timer->Stop();
  entries_.clear();
  timer_count_.store(0);
}

ImageRenderTimerThread::ImageRenderTimerThread() : FrameTimerThread("gif_timer") {}

// static
ImageRenderTimerThread* ImageRenderTimerThread::GetInstance() {
  // Lives until the process ends.
  static ImageRenderTimerThread* const instance = new ImageRenderTimerThread();
  return instance;
}

SequenceImageTimerThread::SequenceImageTimerThread() : FrameTimerThread("sequence_imgs_timer") {}

// static
SequenceImageTimerThread* SequenceImageTimerThread::GetInstance() {
  static SequenceImageTimerThread* const instance = new SequenceImageTimerThread();
  return instance;
}
