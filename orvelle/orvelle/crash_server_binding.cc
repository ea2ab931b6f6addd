/*
 * Starts the crash client in-process, then lets the GLib loop wait for the handler's ready
 * descriptor or a timeout. Whichever comes first goes to End, which closes the wait and, if a
 * server is available, installs the client again in server mode.
 */
#include "orvelle/orvelle/crash_server_binding.h"

#include <glib-unix.h>
#include <glib.h>

#include "base/logging.h"
#include "crash_handler/launch_and_coordination.h"

CrashServerBinding::CrashServerBinding(const crash_handler::ClientOptions& options, int timeout_ms)
    : options_(options) {
  options_.use_server = false;
  crash_handler::InstallCrashHandlerClient(options_);
  const int fd = crash_handler::ReadyWaitFd();
  if (fd < 0) {
    End(false);
    return;
  }
  readable_source_ = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                   reinterpret_cast<GUnixFDSourceFunc>(&CrashServerBinding::OnReadable), this);
  timeout_source_ = g_timeout_add(timeout_ms, &CrashServerBinding::OnTimedOut, this);
}

CrashServerBinding::~CrashServerBinding() {
  // A nonzero id means the wait is still open; End clears both, so it isn't finished twice.
  if (readable_source_ || timeout_source_)
    End(false);
}

// static
int CrashServerBinding::OnReadable(int, unsigned, void* self) {
  auto* binding = static_cast<CrashServerBinding*>(self);
  // Returning G_SOURCE_REMOVE already drops this source, so its id is cleared first to keep End
  // from removing it again.
  binding->readable_source_ = 0;
  binding->End(true);
  return G_SOURCE_REMOVE;
}

// static
int CrashServerBinding::OnTimedOut(void* self) {
  auto* binding = static_cast<CrashServerBinding*>(self);
  binding->timeout_source_ = 0;
  binding->End(false);
  return G_SOURCE_REMOVE;
}

void CrashServerBinding::End(bool readable) {
  for (unsigned* source : {&readable_source_, &timeout_source_}) {
    if (*source)
      g_source_remove(*source);
    *source = 0;
  }
  if (!crash_handler::FinishReadyWait(readable))
    LOG(WARNING) << "Failed to bind with crash server; Turn into in-process mode";
  // Another instance's handler serves us too.
  if (!crash_handler::IsCrashServerAvailable())
    return;
  options_.use_server = true;
  crash_handler::InstallCrashHandlerClient(options_);
}
