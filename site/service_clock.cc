/*
 * Runs a service's periodic work from a GLib timeout and lets its time be pinned; both setters
 * call the tick synchronously, so a tick that called them would recurse.
 */
#include "site/service_clock.h"

#include <algorithm>

#include "site/site_server.h"

namespace site {

ServiceClock::ServiceClock(guint tick_ms, std::function<void()> tick) : tick_(std::move(tick)) {
  source_ = g_timeout_add(tick_ms, +[](gpointer self) -> gboolean {
    static_cast<ServiceClock*>(self)->tick_();
    return G_SOURCE_CONTINUE;
  }, this);
}

ServiceClock::~ServiceClock() {
  if (source_)
    g_source_remove(source_);
}

int64_t ServiceClock::Now() const {
  return frozen_ ? *frozen_ : NowSeconds();
}

void ServiceClock::Set(int64_t now) {
  // Negative values also resume real time.
  frozen_ = now > 0 ? std::optional<int64_t>(now) : std::nullopt;
  tick_();
}

void ServiceClock::AdvanceTo(int64_t next) {
  frozen_ = std::max(Now(), next);
  tick_();
}

}  // namespace site
