// The timer threads of the image players. Every player of one kind shares
// one thread ("gif_timer" for GIF players, "sequence_imgs_timer" for image
// sequences), started on first use and running until the process ends. On
// it each playing player has one repeating timer that advances its frames;
// the players post the frames on to the thread that shows them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"
#include "base/synchronization/lock.h"
#include "base/threading/thread.h"
#include "base/timer/timer.h"

class FramePlayer;

// A player dies on the thread that made it, whichever thread lets go of it
// last: its images belong to that thread.
struct FramePlayerTraits {
  static void Destruct(const FramePlayer* player);
};

// What a timer thread drives: a reference-counted player that advances by
// one frame per tick and shows its frames on the thread that made it.
class FramePlayer : public base::RefCountedThreadSafe<FramePlayer, FramePlayerTraits> {
 public:
  // The time between two frames; read when the timer is made.
  virtual int64_t frame_interval_ms() const = 0;
  // Called on the timer thread on every tick.
  virtual void ChangeGifFrame() = 0;

 protected:
  FramePlayer();
  virtual ~FramePlayer();

  // The thread that made the player, which gets its frames.
  const scoped_refptr<base::SingleThreadTaskRunner>& owner_task_runner() const {
    return owner_task_runner_;
  }

 private:
  friend struct FramePlayerTraits;

  static void Delete(const FramePlayer* player);

  scoped_refptr<base::SingleThreadTaskRunner> owner_task_runner_;
};

class FrameTimerThread : public base::Thread {
 public:
  ~FrameTimerThread() override;

  // Starts the thread when it is not running yet. Any thread.
  bool EnsureStarted();
  bool IsRunningThread();

  // Gives |player| a repeating timer, unless it has one already. Any thread.
  void AddTimer(scoped_refptr<FramePlayer> player);
  // Stops and drops the player's timer and the thread's reference to it.
  // Any thread; nothing when the thread is not running.
  void RemoveTimer(scoped_refptr<FramePlayer> player);

  // How many timers the thread runs now.
  int timer_count() const { return timer_count_.load(); }
  // Waits until the tasks posted so far have run on the thread.
  void FlushForTesting();

 protected:
  explicit FrameTimerThread(const char* name);

  // base::Thread:
  void CleanUp() override;

 private:
  struct Entry {
    scoped_refptr<FramePlayer> player;
    std::unique_ptr<base::RepeatingTimer> timer;
  };

  void AddTimerOnThread(scoped_refptr<FramePlayer> player);
  void RemoveTimerOnThread(scoped_refptr<FramePlayer> player);

  // Guards starting the thread, which several threads may ask for.
  base::Lock start_lock_;
  // Used on the timer thread only.
  std::vector<Entry> entries_;
  std::atomic<int> timer_count_{0};
};

// "gif_timer", for OrvelleImageRender.
class ImageRenderTimerThread : public FrameTimerThread {
 public:
  static ImageRenderTimerThread* GetInstance();

 private:
  ImageRenderTimerThread();
};

// "sequence_imgs_timer", for OrvelleSequenceImageWrapper.
class SequenceImageTimerThread : public FrameTimerThread {
 public:
  static SequenceImageTimerThread* GetInstance();

 private:
  SequenceImageTimerThread();
};
