#include "orvelle/orvelle/kessamo/sources_properties/common/source_properties_watch.h"

#include <obs.h>

#include "base/bind.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

constexpr char kUpdatePropertiesSignal[] = "update_properties";

}  // namespace

SourcePropertiesWatch::SourcePropertiesWatch(obs_proxy::SceneItem* item, const base::Closure& on_changed)
    : on_changed_(std::make_shared<base::Closure>(on_changed)) {
  obs_source_t* source = item ? item->GetSource() : nullptr;
  if (!source)
    return;
  weak_source_ = obs_source_get_weak_source(source);
  signal_handler_connect(obs_source_get_signal_handler(source), kUpdatePropertiesSignal, &OnSignal, this);
}

SourcePropertiesWatch::~SourcePropertiesWatch() {
  if (!weak_source_)
    return;
  // Disconnecting waits out a signal in progress: none reaches the watch
  // after this.
  obs_source_t* source = obs_initialized() ? obs_weak_source_get_source(weak_source_) : nullptr;
  if (source) {
    signal_handler_disconnect(obs_source_get_signal_handler(source), kUpdatePropertiesSignal, &OnSignal, this);
    obs_source_release(source);
  }
  obs_weak_source_release(weak_source_);
}

// static
void SourcePropertiesWatch::OnSignal(void* data, calldata*) {
  auto* watch = static_cast<SourcePropertiesWatch*>(data);
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                          base::Bind(&SourcePropertiesWatch::Deliver, std::weak_ptr<base::Closure>(watch->on_changed_)));
}

// static
void SourcePropertiesWatch::Deliver(std::weak_ptr<base::Closure> weak) {
  if (std::shared_ptr<base::Closure> on_changed = weak.lock())
    on_changed->Run();
}
