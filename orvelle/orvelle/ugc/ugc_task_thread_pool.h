// The upload mode's worker threads ("UGCTaskThread-0" ...): each upload task
// runs on one of them, chosen by how many tasks a thread carries. One pool
// at a time, made at the start of the upload mode and shut down at its end.
#pragma once

#include <memory>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"
#include "base/synchronization/lock.h"
#include "base/threading/thread.h"

class UGCTaskThreadPool {
 public:
  static void Start(int max_threads);
  static UGCTaskThreadPool* GetInstance();
  static bool HasInstance();
  // Stops and joins every thread; tasks still queued on them are dropped.
  static void Shutdown();

  // Places one task on the least used thread and answers its task runner.
  scoped_refptr<base::SingleThreadTaskRunner> AcquireTaskThread();
  // The counterpart of AcquireTaskThread, called on the task's thread when
  // the task placed there ends.
  void ReleaseTaskThread();

  // How many tasks the thread at |index| carries (for tests).
  int usage_count(size_t index);
  size_t size() const { return task_threads_.size(); }

 private:
  struct Entry {
    int usage_count = 0;
    std::unique_ptr<base::Thread> task_thread;
  };

  explicit UGCTaskThreadPool(int max_threads);
  ~UGCTaskThreadPool();

  base::Lock lock_;
  std::vector<Entry> task_threads_;
};
