/*
 * Keeps a fixed set of threads and a count of the tasks placed on each. A task gets its runner
 * from AcquireTaskThread, which raises the count, and calls ReleaseTaskThread on that same thread
 * when it ends. The lock guards the counts; the list of threads does not change after
 * construction.
 */
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/threading/platform_thread.h"

namespace {

UGCTaskThreadPool* g_instance = nullptr;

}  // namespace

// static
void UGCTaskThreadPool::Start(int max_threads) {
  DCHECK(!g_instance);
  DCHECK(max_threads > 0);
  if (g_instance || max_threads <= 0)
    return;
  g_instance = new UGCTaskThreadPool(max_threads);
}

// static
UGCTaskThreadPool* UGCTaskThreadPool::GetInstance() {
  DCHECK(g_instance);
  return g_instance;
}

// static
bool UGCTaskThreadPool::HasInstance() {
  return g_instance != nullptr;
}

// static
void UGCTaskThreadPool::Shutdown() {
  if (!g_instance)
    return;
  // The pointer stays set while the threads are joined, so a task ending meanwhile can still find
  // the pool.
  delete g_instance;
  g_instance = nullptr;
}

UGCTaskThreadPool::UGCTaskThreadPool(int max_threads) {
  task_threads_.reserve(max_threads);
  for (int i = 0; i < max_threads; ++i) {
    Entry entry;
    entry.task_thread = std::make_unique<base::Thread>(base::StringPrintf("UGCTaskThread-%d", i));
    base::Thread::Options opts(base::MessageLoop::TYPE_IO, 0);
    CHECK(entry.task_thread->StartWithOptions(opts));
    task_threads_.push_back(std::move(entry));
  }
}

UGCTaskThreadPool::~UGCTaskThreadPool() {
  // Joined without holding lock_: a task that calls ReleaseTaskThread during the join needs it.
  for (Entry& entry : task_threads_)
    entry.task_thread->Stop();
}

scoped_refptr<base::SingleThreadTaskRunner> UGCTaskThreadPool::AcquireTaskThread() {
  base::AutoLock hold(lock_);
  Entry* least = &task_threads_.front();
  for (Entry& entry : task_threads_) {
    // The strict comparison gives ties to the lowest index: counts 1, 0, 0 choose thread 1, and 1,
    // 1, 1 choose thread 0.
    if (entry.usage_count < least->usage_count)
      least = &entry;
  }
  ++least->usage_count;
  return least->task_thread->task_runner();
}

void UGCTaskThreadPool::ReleaseTaskThread() {
  base::AutoLock hold(lock_);
  const base::PlatformThreadId current = base::PlatformThread::CurrentId();
  auto it = task_threads_.begin();
  // The caller names no thread; the entry is found by the id of the thread running this.
  while (it != task_threads_.end() && it->task_thread->thread_id() != current)
    ++it;
  DCHECK(it != task_threads_.end()) << "Function must be called on a task thread!";
  if (it == task_threads_.end())
    return;
  --it->usage_count;
  DCHECK(it->usage_count >= 0);
}

int UGCTaskThreadPool::usage_count(size_t index) {
  base::AutoLock hold(lock_);
  return task_threads_[index].usage_count;
}
