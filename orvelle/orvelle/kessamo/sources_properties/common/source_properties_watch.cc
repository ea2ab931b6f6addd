/*
 * Turns an engine signal into a closure run on the UI thread. OnSignal does no more than post a
 * task holding a weak pointer to the closure, and Deliver runs it if the pointer still locks.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_properties_watch.h"

#include <obs.h>

#include "base/bind.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

constexpr char kUpdatePropertiesSignal[] = "update_properties";

}  // namespace

// A null item gives a null source, for which nothing is connected.
SourcePropertiesWatch::SourcePropertiesWatch(obs_proxy::SceneItem* item, const base::Closure& on_changed)
    : on_changed_(std::make_shared<base::Closure>(on_changed)),
      connection_(item ? item->GetSource() : nullptr, kUpdatePropertiesSignal, &OnSignal, this) {}

SourcePropertiesWatch::~SourcePropertiesWatch() = default;

// static
void SourcePropertiesWatch::OnSignal(void* data, calldata*) {
  auto* watch = static_cast<SourcePropertiesWatch*>(data);
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                          base::Bind(&SourcePropertiesWatch::Deliver, std::weak_ptr<base::Closure>(watch->on_changed_)));
}

// static
void SourcePropertiesWatch::Deliver(std::weak_ptr<base::Closure> weak) {
  // The lock keeps the closure alive while it runs, even if it destroys the watch.
  if (std::shared_ptr<base::Closure> on_changed = weak.lock())
    on_changed->Run();
}
