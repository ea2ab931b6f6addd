#include "orvelle/orvelle/kessamo/sources_properties/common/source_signal_connection.h"

#include <obs.h>

SourceSignalConnection::SourceSignalConnection(obs_source_t* source, const char* signal, Handler handler, void* data)
    : signal_(signal), handler_(handler), data_(data) {
  if (!source)
    return;
  weak_source_ = obs_source_get_weak_source(source);
  signal_handler_connect(obs_source_get_signal_handler(source), signal_, handler_, data_);
}

SourceSignalConnection::~SourceSignalConnection() {
  if (!weak_source_)
    return;
  // A source already destroyed took its signal handler with it, and after
  // the engine's shutdown none is left.
  obs_source_t* source = obs_initialized() ? obs_weak_source_get_source(weak_source_) : nullptr;
  if (source) {
    signal_handler_disconnect(obs_source_get_signal_handler(source), signal_, handler_, data_);
    obs_source_release(source);
  }
  obs_weak_source_release(weak_source_);
}
