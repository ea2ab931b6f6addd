// The engine's media source re-opens a network input that failed on a thread
// of its own once its reconnect delay ("reconnect_delay_sec", 10 s when
// unset) has passed, and that thread works on the source's memory. Destroying
// the source waits for the thread only while the input is still a network
// one, so a source whose input became a local file in the meantime could be
// freed under it. Such a source is held here until its reconnect has run.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_MEDIA_RECONNECT_HOLD_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_MEDIA_RECONNECT_HOLD_H_

#include <obs.h>

#include <cstddef>

namespace obs_proxy {

// Keeps a reference on |source| (a media source about to leave its network
// input) until a reconnect it may have pending has run. The reference goes
// by a delayed task on the calling thread's loop, or at
// ReleaseMediaSourcesHeldForReconnect.
void HoldMediaSourceThroughReconnect(obs_source_t *source);

// Waits out the reconnects still due and lets go of every source held. Runs
// before the engine shuts down: the engine would otherwise free them itself
// without waiting for their reconnect.
void ReleaseMediaSourcesHeldForReconnect();

// How many sources are held now.
size_t MediaSourcesHeldForReconnect();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_MEDIA_RECONNECT_HOLD_H_
