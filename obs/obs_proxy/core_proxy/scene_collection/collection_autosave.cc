/*
 * Saves a scene collection in the background. A timer on the owner's thread polls an edit count,
 * serialises the collection once the edits settle, and queues the text to a writer thread if it
 * differs from written_. The writer goes through a temporary file and renames, and posts a failure
 * back to the owner's thread, so the saving state is touched on that thread only. Explicit saves
 * use the same queue, which keeps the writes in order.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/collection_autosave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"

namespace obs_proxy {

namespace {

bool WriteAndSync(const std::string &path, const std::string &text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  size_t done = 0;
  // One write() may take only part of the text: if 4096 of 10000 bytes went out, the next call
  // starts at offset 4096 with 5904 left.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  // close() stands first so that the descriptor is closed even when the sync failed; either
  // failure fails the write.
  return ::close(fd) == 0 && synced;
}

// Syncing the folder makes the renames themselves last through a power cut. It is best effort, as
// the new file is already in place. A bare file name has no parent path, hence ".".
void SyncFolder(const std::string &path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteOrWarn(const std::string &path, const std::string &text) {
  if (WriteCollectionFile(path, text))
    return true;
  LOG(WARNING) << "Could not save scene collection data to " << path;
  return false;
}

// On the writer thread; a failure goes back to the owner's thread.
void WriteQueued(const std::string &path,
                 const std::string &text,
                 scoped_refptr<base::SingleThreadTaskRunner> reply_runner,
                 base::Callback<void(const std::string &)> on_failure) {
  if (!WriteOrWarn(path, text))
    reply_runner->PostTask(FROM_HERE, base::Bind(on_failure, text));
}

}  // namespace

bool WriteCollectionFile(const std::string &path, const std::string &text) {
  const std::string temp = path + ".tmp";
  if (!WriteAndSync(temp, text)) {
    // The file at the real path has not been touched yet, so dropping the partial copy is all the
    // cleanup needed.
    std::remove(temp.c_str());
    return false;
  }
  std::error_code error;
  // After this rename and until the next one, only the ".bak" and ".tmp" files exist. A failed
  // backup is logged but does not stop the save.
  if (std::filesystem::exists(path, error))
    std::filesystem::rename(path, path + ".bak", error);
  if (error)
    LOG(WARNING) << "Could not keep " << path << " as its backup: " << error.message();
  // The temporary file lies in the same folder, so the rename replaces the target in one step,
  // without copying.
  std::filesystem::rename(temp, path, error);
  if (error)
    return false;
  SyncFolder(path);
  return true;
}

CollectionAutosave::CollectionAutosave(std::string path,
                                       base::Callback<std::string()> save_text,
                                       base::Callback<uint64_t()> change_count,
                                       std::string written)
    : path_(std::move(path)),
      save_text_(std::move(save_text)),
      change_count_(std::move(change_count)),
      written_(std::move(written)),
      polled_count_(change_count_.Run()),
      // A new collection has nothing on disk yet.
      unsaved_(written_.empty()),
      owner_task_runner_(base::ThreadTaskRunnerHandle::Get()) {
  // Without a writer the timer never starts, so Write() is the only way to the file.
  if (!writer_.Start()) {
    LOG(ERROR) << "No thread to save the scene collection on; it is saved at exit only";
    return;
  }
  timer_.Start(FROM_HERE, kPollPeriod, this, &CollectionAutosave::Poll);
}

CollectionAutosave::~CollectionAutosave() {
  // The timer stops first so that no poll queues more; stopping the thread then runs what is
  // queued and joins it. A failure reply arriving later is dropped through the weak pointer.
  timer_.Stop();
  writer_.Stop();
}

void CollectionAutosave::Write(std::string text) {
  // The save holds every edit counted so far.
  polled_count_ = change_count_.Run();
  unsaved_ = false;
  unsettled_polls_ = 0;
  if (!writer_.IsRunning()) {
    // written_ moves on only after a successful write, as no failure reply follows on this path.
    if (WriteOrWarn(path_, text))
      written_ = std::move(text);
    return;
  }
  Queue(std::move(text));
}

void CollectionAutosave::Flush() {
  if (!writer_.IsRunning())
    return;
  // The writer runs its tasks in order, so the signal comes after every write queued before it.
  // The event can live on the stack because this call waits for the signal, and it waits only if
  // the task was accepted.
  base::WaitableEvent done(false, false);
  if (writer_.task_runner()->PostTask(FROM_HERE, base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done))))
    done.Wait();
}

void CollectionAutosave::Queue(std::string text) {
  // Set before the write has run, so the next poll compares with the queued text and does not
  // queue it twice.
  written_ = text;
  writer_.task_runner()->PostTask(
      FROM_HERE, base::Bind(&WriteQueued, path_, std::move(text), owner_task_runner_,
                            base::Bind(&CollectionAutosave::OnWriteFailed, weak_factory_.GetWeakPtr())));
}

void CollectionAutosave::OnWriteFailed(const std::string &text) {
  // A later write that succeeded already holds newer text.
  if (written_ != text)
    return;
  // WriteWhenChanged() skips empty text, so a cleared written_ can match nothing it would write,
  // and the same text is queued again.
  written_.clear();
  unsaved_ = true;
}

// If the count goes from 7 to 9, this poll only marks the edit; the next one, still reading 9,
// writes. With edits at every poll, the first four return early and the fifth writes, about 10
// seconds in.
void CollectionAutosave::Poll() {
  if (!writer_.IsRunning())
    return;
  const uint64_t count = change_count_.Run();
  const bool moved = count != polled_count_;
  polled_count_ = count;
  if (moved) {
    unsaved_ = true;
    if (++unsettled_polls_ < kMaxUnsettledPolls)
      return;
  }
  // Quiet polls are counted only while nothing is unsaved; the fifteenth, after about 30 seconds,
  // compares the text anyway.
  if (!unsaved_ && ++polls_since_full_check_ < kPollsBetweenFullChecks)
    return;
  WriteWhenChanged();
}

void CollectionAutosave::WriteWhenChanged() {
  // The state is reset before the text is looked at, so an empty or equal text also waits for the
  // next edit or full check.
  unsaved_ = false;
  unsettled_polls_ = 0;
  polls_since_full_check_ = 0;
  std::string text = save_text_.Run();
  if (text.empty() || text == written_)
    return;
  Queue(std::move(text));
}

}  // namespace obs_proxy
