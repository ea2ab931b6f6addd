// One handler connected to one signal of an engine source, for as long as
// the connection lives. It holds the source only by a weak reference: a
// window's views may outlive the item and the engine, and a strong one
// would keep the source past the engine's shutdown. Through it the
// destructor finds out whether the source, and with it the signal handler,
// is still there to disconnect from.
#pragma once

struct calldata;
struct obs_source;
struct obs_weak_source;

class SourceSignalConnection {
 public:
  using Handler = void (*)(void* data, calldata* call);

  // Nothing is connected for a null |source|.
  SourceSignalConnection(obs_source* source, const char* signal, Handler handler, void* data);
  // Disconnecting waits out a signal in progress: none reaches |data|
  // after this.
  ~SourceSignalConnection();
  SourceSignalConnection(const SourceSignalConnection&) = delete;
  SourceSignalConnection& operator=(const SourceSignalConnection&) = delete;

 private:
  obs_weak_source* weak_source_ = nullptr;
  const char* signal_;
  Handler handler_;
  void* data_;
};
