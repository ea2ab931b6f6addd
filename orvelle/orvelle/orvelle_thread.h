// OrvelleThread: the program's named threads, reached by id from anywhere.
//
//   OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE, base::Bind(&Save, data));
//   DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
//
// Ids are in order of lifetime: a thread with a higher id is created later
// and stopped earlier, so code on a thread may always post to threads with
// lower ids. A post to a thread that does not exist (not yet, or no longer)
// drops the task and returns false. All functions may be called from any
// thread.
#pragma once

#include "base/callback.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/time/time.h"

namespace base {
class SequencedWorkerPool;
}

class OrvelleThread {
 public:
  enum ID {
    UI,    // "OrvelleMain": every view, presenter and service object
    DB,    // "DBThread": the local database
    FILE,  // "FileThread": file work, downloads, crash uploads, live start
    IO,    // "IOThread": the kit's network thread
    ID_COUNT
  };

  OrvelleThread() = delete;

  // Posting ---
  static bool PostTask(ID identifier, const tracked_objects::Location& from_here, const base::Closure& task);
  static bool PostDelayedTask(ID identifier, const tracked_objects::Location& from_here, const base::Closure& task,
                              base::TimeDelta delay);
  static bool PostNonNestableTask(ID identifier, const tracked_objects::Location& from_here,
                                  const base::Closure& task);
  static bool PostNonNestableDelayedTask(ID identifier, const tracked_objects::Location& from_here,
                                         const base::Closure& task, base::TimeDelta delay);
  // Runs `task` on the thread, then `reply` on the calling thread.
  static bool PostTaskAndReply(ID identifier, const tracked_objects::Location& from_here,
                               const base::Closure& task, const base::Closure& reply);

  template <class T>
  static bool DeleteSoon(ID identifier, const tracked_objects::Location& from_here, const T* object) {
    return GetMessageLoopProxyForThread(identifier)->DeleteSoon(from_here, object);
  }
  template <class T>
  static bool ReleaseSoon(ID identifier, const tracked_objects::Location& from_here, const T* object) {
    return GetMessageLoopProxyForThread(identifier)->ReleaseSoon(from_here, object);
  }

  // Where we are ---
  // True when the id's thread exists and the calling thread is it.
  static bool CurrentlyOn(ID identifier);
  // False when no thread is registered yet or the caller is none of them.
  static bool GetCurrentThreadIdentifier(ID* identifier);

  // A task runner that posts to the id's thread (and fails while it does
  // not exist).
  static scoped_refptr<base::MessageLoopProxy> GetMessageLoopProxyForThread(ID identifier);

  // The "Blocking" pool of 3 workers for file work that needs no thread.
  static base::SequencedWorkerPool* GetBlockingPool();

  // Deleter traits for reference-counted objects that must die on a given
  // thread: deletes at once when the last reference goes there, else posts
  // the deletion to it (and leaks when that thread is already gone).
  //   class Cache : public base::RefCountedThreadSafe<
  //       Cache, OrvelleThread::DeleteOnFileThread> { ... };
  template <ID thread>
  struct DeleteOnThread {
    template <typename T>
    static void Destruct(const T* x) {
      if (CurrentlyOn(thread)) {
        delete x;
        return;
      }
      if (!DeleteSoon(thread, tracked_objects::Location(DestructLocation(thread), __FILE__, __LINE__), x))
        LOG(WARNING) << "Leaking an object whose thread " << thread << " is gone";
    }
  };
  struct DeleteOnUIThread : public DeleteOnThread<UI> {};
  struct DeleteOnDBThread : public DeleteOnThread<DB> {};
  struct DeleteOnFileThread : public DeleteOnThread<FILE> {};
  struct DeleteOnIOThread : public DeleteOnThread<IO> {};

 private:
  // "OrvelleThread::DeleteOnThread<N>::Destruct", the post's location text.
  static const char* DestructLocation(ID identifier);
};
