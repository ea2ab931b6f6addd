/*
 * Turns libobs signals into one process-wide edit count. Watch() connects the global signals, then
 * each source already there; sources and filters that appear later are connected from their own
 * creation signals. The callbacks add to the count and keep no other state, so a reader only
 * compares two values of Count() to learn whether something changed.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/collection_changes.h"

#include <obs.h>

#include <atomic>

namespace obs_proxy {

namespace {

// Relaxed order is enough: the number itself is all that threads share, and no other data is read
// on the strength of it.
std::atomic<uint64_t> g_changes{0};

// Signals every source has whose change reaches its saved record.
constexpr const char *kSourceSignals[] = {
    "mute",       "audio_balance",  "audio_mixers", "audio_monitoring", "audio_sync",
    "enable",     "filter_remove",  "reorder_filters", "update_flags",
};

// A scene's (and a group's) own: its items.
constexpr const char *kSceneSignals[] = {
    "item_add", "item_remove", "item_locked", "item_transform", "item_visible", "reorder", "refresh",
};

// The engine's own, raised for every source that is not private.
constexpr const char *kGlobalSignals[] = {
    "source_remove", "source_update", "source_rename", "source_volume", "channel_change",
};

// Connected with null data throughout: libobs ignores a connection whose callback and data are
// already there, so watching a source again does not count its edits twice.
void OnChange(void *, calldata_t *) {
  CollectionChanges::Note();
}

// Declared early because WatchSource and OnFilterAdded refer to each other.
void WatchSource(obs_source_t *source);

void OnFilterAdded(void *, calldata_t *params) {
  CollectionChanges::Note();
  WatchSource(static_cast<obs_source_t *>(calldata_ptr(params, "filter")));
}

void OnSourceCreated(void *, calldata_t *params) {
  CollectionChanges::Note();
  WatchSource(static_cast<obs_source_t *>(calldata_ptr(params, "source")));
}

void WatchSource(obs_source_t *source) {
  if (!source)
    return;
  signal_handler_t *handler = obs_source_get_signal_handler(source);
  for (const char *signal : kSourceSignals)
    signal_handler_connect(handler, signal, OnChange, nullptr);
  signal_handler_connect(handler, "filter_add", OnFilterAdded, nullptr);
  // Groups have the scene type as well, so their items are covered here.
  if (obs_source_get_type(source) == OBS_SOURCE_TYPE_SCENE) {
    for (const char *signal : kSceneSignals)
      signal_handler_connect(handler, signal, OnChange, nullptr);
  }
  // Filters made private, or before we listened, raise no "source_create".
  obs_source_enum_filters(
      source, [](obs_source_t *, obs_source_t *filter, void *) { WatchSource(filter); }, nullptr);
}

bool WatchEnumerated(void *, obs_source_t *source) {
  WatchSource(source);
  // True tells libobs to go on to the next source.
  return true;
}

}  // namespace

// static
void CollectionChanges::Watch() {
  signal_handler_t *handler = obs_get_signal_handler();
  if (!handler)
    return;
  for (const char *signal : kGlobalSignals)
    signal_handler_connect(handler, signal, OnChange, nullptr);
  // Connected before the enumeration, so a source made in between is not missed; one seen both
  // ways is connected once.
  signal_handler_connect(handler, "source_create", OnSourceCreated, nullptr);
  obs_enum_sources(WatchEnumerated, nullptr);
  // obs_enum_sources does not report scenes, so they need a pass of their own.
  obs_enum_scenes(WatchEnumerated, nullptr);
}

// static
uint64_t CollectionChanges::Count() {
  return g_changes.load(std::memory_order_relaxed);
}

// static
void CollectionChanges::Note() {
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace obs_proxy
