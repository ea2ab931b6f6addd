// Counts the edits that can change a scene collection's file, so that the
// autosave serialises the collection only after something changed. The
// engine's signals count what is edited in the engine from anywhere (a
// source made, removed, renamed or set up anew; its volume, mute, audio
// options and filters; a scene's items, their order, place, crop and
// visibility); the collection counts its own state (name, current scene,
// transition, held mutes) through Note().
//
// Any thread: the engine raises some of these signals on its own threads.
// The count lives as long as the process, so a callback the engine still
// holds after a collection is gone never reaches freed memory.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_CHANGES_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_CHANGES_H_

#include <cstdint>

namespace obs_proxy {

class CollectionChanges {
 public:
  CollectionChanges() = delete;

  // Listens to the running engine: its global signals, and the signals of
  // every source there now and of each one made later. Calling it again
  // (a new collection, a new engine) connects nothing twice.
  static void Watch();

  static uint64_t Count();
  static void Note();
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_COLLECTION_CHANGES_H_
