/*
 * Passes events to the callbacks stored by Register, later and from the main loop. A sender reads
 * its pointer through Copy, drops the event when that is null, and otherwise gives DeliverLater a
 * closure holding what the callback needs. The pointer is fixed when the event is raised, so a
 * later Register does not redirect events already queued.
 */
#include "velum/kessamo/velum_events_dispatcher.h"

#include <glib.h>

#include <functional>

namespace velum {
namespace {

// Runs |call| once from an idle source of the default (UI) context.
void DeliverLater(std::function<void()> call) {
  auto* owned = new std::function<void()>(std::move(call));
  // GLib frees the closure through the destroy notify, once the source is removed after its single
  // run.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

KessamoVelumEventsDispatcher* KessamoVelumEventsDispatcher::GetInstance() {
  static KessamoVelumEventsDispatcher dispatcher;
  return &dispatcher;
}

void KessamoVelumEventsDispatcher::Register(const VelumCallbacks* callbacks) {
  const VelumCallbacks copy = *callbacks;
  lock_.Acquire();
  callbacks_ = copy;
  lock_.Release();
}

VelumCallbacks KessamoVelumEventsDispatcher::Copy() {
  lock_.Acquire();
  const VelumCallbacks copy = callbacks_;
  lock_.Release();
  return copy;
}

void KessamoVelumEventsDispatcher::SendInitStatus(bool success) {
  VelumInitStatusCallback callback = Copy().init_status;
  if (!callback)
    return;
  DeliverLater([callback, success] { callback(success); });
}

void KessamoVelumEventsDispatcher::SendCommonEvent(const std::string& name, std::unique_ptr<VelumValueMap> args) {
  VelumCommonEventCallback callback = Copy().common_event;
  if (!callback)
    return;
  // std::function needs a copyable closure, which a captured unique_ptr would prevent. The shared
  // pointer also keeps the map alive through the callback, and null arguments stay null.
  std::shared_ptr<VelumValueMap> map(std::move(args));
  DeliverLater([callback, name, map] { callback(&name, map.get()); });
}

void KessamoVelumEventsDispatcher::SendBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                                                      std::unique_ptr<VelumValueMap> args) {
  VelumBrowserMessageCallback callback = Copy().browser_message;
  if (!callback)
    return;
  std::shared_ptr<VelumValueMap> map(std::move(args));
  DeliverLater([callback, key, name, map] { callback(&key, &name, map.get()); });
}

}  // namespace velum
