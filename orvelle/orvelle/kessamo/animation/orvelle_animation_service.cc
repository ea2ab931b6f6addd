/*
 * Fills a fixed set of frame animations from a pack file and hands them out by id. Initialize
 * makes empty wrappers on the UI thread and posts LoadPack to the FILE thread; the reply,
 * OnPackLoaded, tells the observers back on the UI thread. lock_ guards the map on both threads,
 * while loaded_ is atomic so that IsLoaded needs no lock.
 */
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service.h"

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/sequenced_image_package.h"

namespace {

// These play once; the others loop.
bool PlaysOnce(int id) {
  return id == 0 || id == 4 || id == 7 || id == 8;
}

}  // namespace

const char OrvelleAnimationService::kPackFileName[] = "orvelle_animation.pak";

// static
OrvelleAnimationService* OrvelleAnimationService::GetInstance() {
  return Singleton<OrvelleAnimationService>::get();
}

OrvelleAnimationService::OrvelleAnimationService() = default;

OrvelleAnimationService::~OrvelleAnimationService() {
  bool empty;
  {
    // The lock is held only for this look, because Uninitialize below takes lock_ itself and
    // base::Lock cannot be taken twice by one thread.
    base::AutoLock lock(lock_);
    empty = animation_wrappers_.empty();
  }
  DCHECK(empty) << "should Uninitialize manual before destruct !";
  if (!empty)
    Uninitialize();
}

void OrvelleAnimationService::Initialize() {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  {
    base::AutoLock lock(lock_);
    if (!animation_wrappers_.empty()) {
      DCHECK(false) << "init once enough !";
      return;
    }
    for (int id = 0; id < kAnimationCount; ++id) {
      animation_wrappers_[id] = new OrvelleSequenceImageWrapper(nullptr, true, kFrameIntervalMs);
      if (PlaysOnce(id))
        animation_wrappers_[id]->SetLoop(false);
    }
  }
  base::FilePath app_dir;
  base::PathService::Get(orvelle::DIR_APP, &app_dir);
  // A weak pointer may be dereferenced on one thread only, so it serves the UI-thread reply; the
  // FILE-thread task gets a plain pointer and needs the service to outlive it.
  OrvelleThread::PostTaskAndReply(
      OrvelleThread::FILE, FROM_HERE,
      base::Bind(&OrvelleAnimationService::LoadPack, base::Unretained(this),
                 app_dir.Append(kPackFileName)),
      base::Bind(&OrvelleAnimationService::OnPackLoaded, weak_factory_.GetWeakPtr()));
}

void OrvelleAnimationService::LoadPack(const base::FilePath& path) {
  // Opened before the lock is taken, so that a GetAnimation call on the UI thread does not wait
  // for it.
  orvelle::SequencedImagePackage package(path);
  base::AutoLock lock(lock_);
  // Uninitialized meanwhile: nothing to fill.
  if (animation_wrappers_.empty())
    return;
  if (!package.is_valid()) {
    DCHECK(false) << "invalid orvelle_animation.pak !";
    loaded_.store(0);
    return;
  }
  bool complete = true;
  for (int id = 0; id < kAnimationCount; ++id) {
    const orvelle::SequencedImagePackage::Entry* entry = package.FindEntry(id);
    if (!entry) {
      DCHECK(false) << "invalid orvelle_animation.pak !";
      // The remaining entries are still filled, but one gap keeps loaded_ at 0, so GetAnimation
      // answers null for every id.
      complete = false;
      continue;
    }
    animation_wrappers_[id]->SetImages(*entry);
  }
  loaded_.store(complete ? 1 : 0);
}

void OrvelleAnimationService::OnPackLoaded() {
  // Read when the reply runs, so an Uninitialize after the load makes this false.
  bool loaded = IsLoaded();
  FOR_EACH_OBSERVER(OrvelleAnimationServiceObserver, observers_, OnAnimationsLoaded(loaded));
}

void OrvelleAnimationService::Uninitialize() {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  base::AutoLock lock(lock_);
  for (auto& [id, wrapper] : animation_wrappers_) {
    // Callers may still hold references from GetAnimation, so clearing the map alone would leave
    // their animations playing.
    wrapper->Stop();
    wrapper->Reset();
  }
  animation_wrappers_.clear();
  loaded_.store(0);
}

scoped_refptr<OrvelleSequenceImageWrapper> OrvelleAnimationService::GetAnimation(int id) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  if (!IsLoaded() || id < 0 || id >= kAnimationCount)
    return nullptr;
  base::AutoLock lock(lock_);
  auto it = animation_wrappers_.find(id);
  return it == animation_wrappers_.end() ? nullptr : it->second;
}

void OrvelleAnimationService::AddObserver(OrvelleAnimationServiceObserver* observer) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  observers_.AddObserver(observer);
}

void OrvelleAnimationService::RemoveObserver(OrvelleAnimationServiceObserver* observer) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  observers_.RemoveObserver(observer);
}
