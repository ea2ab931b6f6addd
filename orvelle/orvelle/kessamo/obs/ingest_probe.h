#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_INGEST_PROBE_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_INGEST_PROBE_H_

#include <optional>
#include <string>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/time/time.h"
#include "base/timer/timer.h"

namespace base {
class SingleThreadTaskRunner;
class TaskRunner;
}

namespace orvelle {

// Where an RTMP server address connects: "rtmp://host[:port]/app" gives the
// host and the port (1935 when none is given); nullopt when the address
// names no host.
struct IngestEndpoint {
  std::string host;
  int port = 0;
};
std::optional<IngestEndpoint> IngestEndpointFromUrl(const std::string& url);

// Watches for an ingest server to accept connections again: every
// |kProbePeriod| it opens a TCP connection to the server's address and
// closes it at once. Name resolution and the connect run on a blocking
// task runner, never on the caller's thread. The first answer stops the
// watch and runs the callback. It says only that the server accepts
// connections; whether it takes the stream is the output's business.
// Used on one thread (the UI thread), which gets the callback.
class IngestProbe {
 public:
  static constexpr base::TimeDelta kProbePeriod = base::TimeDelta::FromMilliseconds(250);

  explicit IngestProbe(scoped_refptr<base::TaskRunner> blocking_runner);
  IngestProbe(const IngestProbe&) = delete;
  IngestProbe& operator=(const IngestProbe&) = delete;
  // A connect under way finishes on its own; its answer is dropped.
  ~IngestProbe();

  // Starts watching |url| (replacing any earlier watch); false when the
  // address names no host.
  bool Watch(const std::string& url, base::Closure on_answer);
  void Cancel();
  bool watching() const { return timer_.IsRunning(); }

 private:
  void Probe();
  void OnProbed(int watch, bool answered);

  scoped_refptr<base::TaskRunner> blocking_runner_;
  base::RepeatingTimer timer_;
  IngestEndpoint endpoint_;
  base::Closure on_answer_;
  // Counts watches, so that an answer to an earlier one is dropped.
  int watch_ = 0;
  bool probing_ = false;
  scoped_refptr<base::SingleThreadTaskRunner> reply_runner_;
  base::WeakPtrFactory<IngestProbe> weak_factory_{this};
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_INGEST_PROBE_H_
