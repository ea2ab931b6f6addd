/*
 * Routes tasks to the program's named threads through one process-wide table indexed by thread id.
 * A thread object enters the table in its constructor and leaves it in its destructor, but it can
 * take tasks only while its task runner is set, from the start of its loop to the end. Posts by id
 * and posts through an id-bound proxy meet in PostTaskHelper, which looks the target up at the
 * moment of posting. One lock guards changes to the table and the runners, while a thread-local id
 * lets a thread tell which one it is.
 */
#include "orvelle/orvelle/orvelle_thread.h"

#include "base/bind.h"
#include "base/lazy_instance.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/synchronization/lock.h"
#include "base/threading/sequenced_worker_pool.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"

namespace {

// Indexed by id, so the order must follow the enum: FILE is 2 and gives "FileThread". An id added
// without an entry here would get a null name.
const char* const kThreadNames[OrvelleThread::ID_COUNT] = {
    "",            // UI: named by the main loop ("OrvelleMain")
    "DBThread",    // DB
    "FileThread",  // FILE
    "IOThread",    // IO
};

const char* const kDestructLocations[OrvelleThread::ID_COUNT] = {
    "OrvelleThread::DeleteOnThread<0>::Destruct",
    "OrvelleThread::DeleteOnThread<1>::Destruct",
    "OrvelleThread::DeleteOnThread<2>::Destruct",
    "OrvelleThread::DeleteOnThread<3>::Destruct",
};

// The table's pointers are not owned; each thread object removes itself when destroyed. The lock
// also guards every object's proxy_.
struct OrvelleThreadGlobals {
  OrvelleThreadGlobals() : blocking_pool(new base::SequencedWorkerPool(3, "Blocking")) {}

  base::Lock lock;
  OrvelleThreadImpl* threads[OrvelleThread::ID_COUNT] = {};
  scoped_refptr<base::SequencedWorkerPool> blocking_pool;
};

// Leaky means never destroyed, so a thread or a late post during process exit still finds the lock
// and the table.
base::LazyInstance<OrvelleThreadGlobals>::Leaky g_globals = LAZY_INSTANCE_INITIALIZER;

// The id of the named thread running here, set while its loop runs.
thread_local OrvelleThread::ID g_current_thread_id = OrvelleThread::ID_COUNT;

// A task runner bound to an id rather than to a loop, so it may be taken
// before the thread exists and kept after it is gone.
class OrvelleThreadMessageLoopProxy : public base::MessageLoopProxy {
 public:
  // Stores nothing but the id; whether the thread exists is decided anew at each post.
  explicit OrvelleThreadMessageLoopProxy(OrvelleThread::ID identifier) : id_(identifier) {}

  bool PostDelayedTask(const tracked_objects::Location& from_here, const base::Closure& task,
                       base::TimeDelta delay) override {
    return OrvelleThread::PostDelayedTask(id_, from_here, task, delay);
  }
  bool RunsTasksOnCurrentThread() const override { return OrvelleThread::CurrentlyOn(id_); }
  bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const base::Closure& task,
                                  base::TimeDelta delay) override {
    return OrvelleThread::PostNonNestableDelayedTask(id_, from_here, task, delay);
  }

 private:
  ~OrvelleThreadMessageLoopProxy() override = default;
  OrvelleThread::ID id_;
};

}  // namespace

// The common path of every post.
bool OrvelleThreadImpl::PostTaskHelper(OrvelleThread::ID identifier, const tracked_objects::Location& from_here,
                                       const base::Closure& task, base::TimeDelta delay, bool nestable) {
  DCHECK(identifier >= 0 && identifier < OrvelleThread::ID_COUNT);
  // A thread with a lower or equal id outlives the caller, so its entry
  // cannot change under us and the lock is not needed.
  OrvelleThread::ID current_thread = OrvelleThread::ID_COUNT;
  // FILE (2) posting to DB (1) skips the lock, while UI (0) posting to IO (3) takes it. A caller
  // that is no named thread takes it too, since the lookup of its own id fails.
  bool target_outlives_caller =
      OrvelleThread::GetCurrentThreadIdentifier(&current_thread) && current_thread >= identifier;
  OrvelleThreadGlobals& globals = g_globals.Get();
  if (!target_outlives_caller) globals.lock.Acquire();
  // The reference is copied while the entry is stable, so the runner stays alive after the lock is
  // released even if its thread clears proxy_ meanwhile. The post itself then runs outside the
  // lock.
  scoped_refptr<base::MessageLoopProxy> proxy;
  if (OrvelleThreadImpl* thread = globals.threads[identifier]) proxy = thread->proxy_;
  if (!target_outlives_caller) globals.lock.Release();
  // Null covers both an id without an object and an object whose loop has not started or has
  // already ended.
  if (!proxy) return false;
  return nestable ? proxy->PostDelayedTask(from_here, task, delay)
                  : proxy->PostNonNestableDelayedTask(from_here, task, delay);
}

bool OrvelleThread::PostTask(ID identifier, const tracked_objects::Location& from_here, const base::Closure& task) {
  return OrvelleThreadImpl::PostTaskHelper(identifier, from_here, task, base::TimeDelta(), true);
}

bool OrvelleThread::PostDelayedTask(ID identifier, const tracked_objects::Location& from_here,
                                    const base::Closure& task, base::TimeDelta delay) {
  return OrvelleThreadImpl::PostTaskHelper(identifier, from_here, task, delay, true);
}

bool OrvelleThread::PostNonNestableTask(ID identifier, const tracked_objects::Location& from_here,
                                        const base::Closure& task) {
  return OrvelleThreadImpl::PostTaskHelper(identifier, from_here, task, base::TimeDelta(), false);
}

bool OrvelleThread::PostNonNestableDelayedTask(ID identifier, const tracked_objects::Location& from_here,
                                               const base::Closure& task, base::TimeDelta delay) {
  return OrvelleThreadImpl::PostTaskHelper(identifier, from_here, task, delay, false);
}

bool OrvelleThread::PostTaskAndReply(ID identifier, const tracked_objects::Location& from_here,
                                     const base::Closure& task, const base::Closure& reply) {
  return GetMessageLoopProxyForThread(identifier)->PostTaskAndReply(from_here, task, reply);
}

// Takes the globals' lock, which is not recursive, so it must not be called with that lock held.
// It turns false as soon as CleanUp clears the runner, even on the thread itself.
bool OrvelleThread::CurrentlyOn(ID identifier) {
  DCHECK(identifier >= 0 && identifier < ID_COUNT);
  OrvelleThreadGlobals& globals = g_globals.Get();
  base::AutoLock lock(globals.lock);
  OrvelleThreadImpl* thread = globals.threads[identifier];
  return thread && thread->proxy_ && thread->proxy_->RunsTasksOnCurrentThread();
}

bool OrvelleThread::GetCurrentThreadIdentifier(ID* identifier) {
  // Asking must not create the globals. On false, *identifier is left untouched.
  if (!g_globals.IsCreated() || g_current_thread_id == ID_COUNT) return false;
  *identifier = g_current_thread_id;
  return true;
}

scoped_refptr<base::MessageLoopProxy> OrvelleThread::GetMessageLoopProxyForThread(ID identifier) {
  return new OrvelleThreadMessageLoopProxy(identifier);
}

base::SequencedWorkerPool* OrvelleThread::GetBlockingPool() { return g_globals.Get().blocking_pool.get(); }

const char* OrvelleThread::DestructLocation(ID identifier) { return kDestructLocations[identifier]; }

// OrvelleThreadImpl ---

OrvelleThreadImpl::OrvelleThreadImpl(OrvelleThread::ID identifier)
    : base::Thread(kThreadNames[identifier]), identifier_(identifier) {
  Register();
}

// An adopted loop gets no Init call, so the runner is set here. Construct this on the loop's own
// thread, because SetProxy marks the calling thread with the id.
OrvelleThreadImpl::OrvelleThreadImpl(OrvelleThread::ID identifier, base::MessageLoop* message_loop)
    : base::Thread(message_loop->thread_name()), identifier_(identifier) {
  Register();
  SetProxy(message_loop->message_loop_proxy());
}

OrvelleThreadImpl::~OrvelleThreadImpl() {
  // Joins before taking the lock: the ending thread's CleanUp needs that lock in SetProxy, and
  // holding it here would deadlock.
  Stop();
  // An adopted thread has no CleanUp to reset its thread-local id, so it is reset here when the
  // object dies on that thread.
  if (g_current_thread_id == identifier_) g_current_thread_id = OrvelleThread::ID_COUNT;
  OrvelleThreadGlobals& globals = g_globals.Get();
  base::AutoLock lock(globals.lock);
  globals.threads[identifier_] = nullptr;
}

void OrvelleThreadImpl::Register() {
  DCHECK(identifier_ >= 0 && identifier_ < OrvelleThread::ID_COUNT);
  OrvelleThreadGlobals& globals = g_globals.Get();
  base::AutoLock lock(globals.lock);
  // An id has at most one object at a time; it can be reused once the earlier object is destroyed.
  DCHECK(!globals.threads[identifier_]);
  globals.threads[identifier_] = this;
}

// Called on the thread itself when its loop starts running (or is adopted)
// and when it stops.
void OrvelleThreadImpl::SetProxy(scoped_refptr<base::MessageLoopProxy> proxy) {
  // Must read proxy before the move below empties it.
  g_current_thread_id = proxy ? identifier_ : OrvelleThread::ID_COUNT;
  OrvelleThreadGlobals& globals = g_globals.Get();
  base::AutoLock lock(globals.lock);
  proxy_ = std::move(proxy);
}

void OrvelleThreadImpl::ShutdownThreadPool() { g_globals.Get().blocking_pool->Shutdown(1000); }

// Runs on the new thread before Run, which relies on the id set here.
void OrvelleThreadImpl::Init() { SetProxy(base::MessageLoop::current()->message_loop_proxy()); }

void OrvelleThreadImpl::CleanUp() { SetProxy(nullptr); }

// Without noinline the compiler could merge these bodies into Run, and the stack would lose the
// thread's name.
__attribute__((noinline)) void OrvelleThreadImpl::UIThreadRun(base::MessageLoop* message_loop) {
  base::Thread::Run(message_loop);
}

__attribute__((noinline)) void OrvelleThreadImpl::DBThreadRun(base::MessageLoop* message_loop) {
  base::Thread::Run(message_loop);
}

__attribute__((noinline)) void OrvelleThreadImpl::FileThreadRun(base::MessageLoop* message_loop) {
  base::Thread::Run(message_loop);
}

__attribute__((noinline)) void OrvelleThreadImpl::IOThreadRun(base::MessageLoop* message_loop) {
  base::Thread::Run(message_loop);
}

void OrvelleThreadImpl::Run(base::MessageLoop* message_loop) {
  OrvelleThread::ID thread_id = OrvelleThread::ID_COUNT;
  CHECK(OrvelleThread::GetCurrentThreadIdentifier(&thread_id)) << "Unknown thread";
  switch (thread_id) {
    case OrvelleThread::UI:
      return UIThreadRun(message_loop);
    case OrvelleThread::DB:
      return DBThreadRun(message_loop);
    case OrvelleThread::FILE:
      return FileThreadRun(message_loop);
    case OrvelleThread::IO:
      return IOThreadRun(message_loop);
    case OrvelleThread::ID_COUNT:
      break;
  }
  CHECK(false) << "Unknown thread id " << thread_id;
}

// OrvelleProcessSubThread ---

OrvelleProcessSubThread::OrvelleProcessSubThread(OrvelleThread::ID identifier) : OrvelleThreadImpl(identifier) {}

// Must stop here, while CleanUp still resolves to this class. Left to the base destructor, the
// join would come after notification_service_ was already destroyed, and on the wrong thread.
OrvelleProcessSubThread::~OrvelleProcessSubThread() { Stop(); }

void OrvelleProcessSubThread::Init() {
  // Created on the thread itself and before the runner is published, so tasks posted by id find
  // the service in place.
  notification_service_ = std::make_unique<NotificationService>();
  OrvelleThreadImpl::Init();
}

void OrvelleProcessSubThread::CleanUp() {
  // The reverse of Init: new posts are refused first, then the service goes.
  OrvelleThreadImpl::CleanUp();
  notification_service_.reset();
}
