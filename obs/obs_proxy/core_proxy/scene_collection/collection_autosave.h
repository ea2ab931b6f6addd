// Keeps a scene collection's file close to what the streamer sees, so that a
// crash or a power cut loses seconds of scene edits, not a session's. Each
// poll reads a count of the edits (collection_changes.h); a change that held
// still for one poll (an item dragged across the preview is written once it
// rests) is serialised, and written when its text differs from what was
// written last, on a thread of its own, atomically and with a backup. An
// unchanged collection costs a poll no more than reading the count; now and
// then the text is compared all the same, for an edit no count saw. The owner's own saves go through the same
// thread, in order, so the UI thread never waits for the disk.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_AUTOSAVE_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_AUTOSAVE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/single_thread_task_runner.h"
#include "base/threading/thread.h"
#include "base/time/time.h"
#include "base/timer/timer.h"

namespace obs_proxy {

// Writes |text| to |path| through "<path>.tmp" (flushed to the disk), keeps
// the file it replaces as "<path>.bak" and flushes the folder. A crash at any
// moment leaves the last good file or its backup, never a torn one.
bool WriteCollectionFile(const std::string &path, const std::string &text);

// UI thread, except the writes.
class CollectionAutosave {
 public:
  static constexpr base::TimeDelta kPollPeriod = base::TimeDelta::FromSeconds(2);
  // Written even while it keeps changing, once it changed for this many
  // polls in a row.
  static constexpr int kMaxUnsettledPolls = 5;
  // The text is compared at every this many polls even with no edit
  // counted.
  static constexpr int kPollsBetweenFullChecks = 15;

  // |save_text| gives the collection's save text, empty when there is
  // nothing worth writing (no scene); |change_count| a count that grows
  // with each edit. |written| is what the file holds now.
  CollectionAutosave(std::string path,
                     base::Callback<std::string()> save_text,
                     base::Callback<uint64_t()> change_count,
                     std::string written);
  CollectionAutosave(const CollectionAutosave &) = delete;
  CollectionAutosave &operator=(const CollectionAutosave &) = delete;
  // Finishes the writes already queued; writes nothing new.
  ~CollectionAutosave();

  // The owner's save: |text| is queued behind the writes already queued,
  // so it is the last to reach the file. Written at once, on this thread,
  // when there is no writer thread.
  void Write(std::string text);
  // Returns once every queued write has reached the file, for a reader of
  // the file.
  void Flush();

 private:
  void Poll();
  void Queue(std::string text);
  // Serialises the collection and queues it when it differs from the file.
  void WriteWhenChanged();
  // A queued write of |text| failed: the next poll writes it again.
  void OnWriteFailed(const std::string &text);

  const std::string path_;
  base::Callback<std::string()> save_text_;
  base::Callback<uint64_t()> change_count_;
  // What the file holds once the queued writes ran.
  std::string written_;
  // The count the last poll read.
  uint64_t polled_count_ = 0;
  // Edits were counted that are not written yet.
  bool unsaved_ = false;
  int unsettled_polls_ = 0;
  int polls_since_full_check_ = 0;
  base::Thread writer_{"SceneSaveThread"};
  base::RepeatingTimer timer_;
  scoped_refptr<base::SingleThreadTaskRunner> owner_task_runner_;
  base::WeakPtrFactory<CollectionAutosave> weak_factory_{this};
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_AUTOSAVE_H_
