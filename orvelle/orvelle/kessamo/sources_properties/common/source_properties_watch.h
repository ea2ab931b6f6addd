// Tells when the property list of an item's source changed (the engine's
// "update_properties" signal, which a source sends when what it offers or
// reports is no longer what its last list said). The signal arrives on
// whatever thread the source sends it from; the closure runs on the UI
// thread, and never once the watch is gone. Create and destroy on the UI
// thread.
#pragma once

#include <memory>

#include "base/callback.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_signal_connection.h"

namespace obs_proxy {
class SceneItem;
}

struct calldata;

class SourcePropertiesWatch {
 public:
  SourcePropertiesWatch(obs_proxy::SceneItem* item, const base::Closure& on_changed);
  ~SourcePropertiesWatch();
  SourcePropertiesWatch(const SourcePropertiesWatch&) = delete;
  SourcePropertiesWatch& operator=(const SourcePropertiesWatch&) = delete;

 private:
  static void OnSignal(void* data, calldata* call);
  static void Deliver(std::weak_ptr<base::Closure> weak);

  // Shared with the tasks in flight, which find it gone after the watch.
  std::shared_ptr<base::Closure> on_changed_;
  // Last: it goes first, and no signal comes in after it.
  SourceSignalConnection connection_;
};
