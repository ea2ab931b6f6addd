// The clock of a site service that keeps time of its own (PK, battles):
// real seconds, or stopped at a time the admin API set, with the service's
// repeating tick on the server loop. A tick runs at once after every change
// of the clock, so whatever became due happens before the admin reply.
#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace site {

class ServiceClock {
 public:
  ServiceClock(guint tick_ms, std::function<void()> tick);
  ~ServiceClock();
  ServiceClock(const ServiceClock&) = delete;
  ServiceClock& operator=(const ServiceClock&) = delete;

  int64_t Now() const;
  // Stops the clock at |now|; 0 lets it follow real time again.
  void Set(int64_t now);
  // Stops the clock at |next|, or where it stands when that is later.
  void AdvanceTo(int64_t next);
  // Real time again, without a tick.
  void Reset() { frozen_.reset(); }

 private:
  std::function<void()> tick_;
  std::optional<int64_t> frozen_;
  guint source_ = 0;
};

}  // namespace site
