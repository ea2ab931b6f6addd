// OrvelleAnimationService: the program's nine ready-made frame animations,
// read on the FILE thread from "orvelle_animation.pak" in the program's
// folder. The co-streaming and PK windows ask for an animation by id once
// the pack is loaded and play it in their own views.
//
// One per process. Its interface is for the UI thread; the pack fills the
// animations on the FILE thread under the service's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "base/memory/ref_counted.h"
#include "base/memory/singleton.h"
#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/synchronization/lock.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"

namespace base {
class FilePath;
}

class OrvelleAnimationService {
 public:
  static constexpr int kAnimationCount = 9;
  static constexpr int64_t kFrameIntervalMs = 40;
  static const char kPackFileName[];

  static OrvelleAnimationService* GetInstance();
  static OrvelleAnimationService* Instance() { return GetInstance(); }

  // Makes the nine animations (empty) and starts reading the pack; once
  // only until Uninitialize.
  void Initialize();
  // Stops and empties every animation; call before the service goes.
  void Uninitialize();

  // The animation |id| (0-8) once the pack is loaded, else null.
  scoped_refptr<OrvelleSequenceImageWrapper> GetAnimation(int id);
  bool IsLoaded() const { return loaded_.load() != 0; }

  void AddObserver(OrvelleAnimationServiceObserver* observer);
  void RemoveObserver(OrvelleAnimationServiceObserver* observer);

 private:
  friend struct DefaultSingletonTraits<OrvelleAnimationService>;

  OrvelleAnimationService();
  ~OrvelleAnimationService();

  // FILE thread.
  void LoadPack(const base::FilePath& path);
  // UI thread, after the load.
  void OnPackLoaded();

  std::atomic<int> loaded_{0};
  // Filled on the FILE thread, emptied on the UI thread: under lock_.
  base::Lock lock_;
  std::map<int, scoped_refptr<OrvelleSequenceImageWrapper>> animation_wrappers_;
  ObserverList<OrvelleAnimationServiceObserver> observers_;
  base::WeakPtrFactory<OrvelleAnimationService> weak_factory_{this};
};
