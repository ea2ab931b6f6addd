#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_SIGNAL_CONNECTION_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_SIGNAL_CONNECTION_H_

#include <string>

#include <obs.h>

namespace obs_proxy {

// One connection of a function to a libobs signal, undone when replaced or
// destroyed. libobs waits for a handler that is running while it disconnects,
// so once Disconnect returns the function is not running and will not run.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { Disconnect(); }

  void Connect(signal_handler_t* handler, const char* signal, signal_callback_t callback, void* param) {
    Disconnect();
    handler_ = handler;
    signal_ = signal;
    callback_ = callback;
    param_ = param;
    signal_handler_connect(handler_, signal_.c_str(), callback_, param_);
  }

  void Disconnect() {
    if (!handler_)
      return;
    signal_handler_disconnect(handler_, signal_.c_str(), callback_, param_);
    handler_ = nullptr;
  }

 private:
  signal_handler_t* handler_ = nullptr;
  std::string signal_;
  signal_callback_t callback_ = nullptr;
  void* param_ = nullptr;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_SIGNAL_CONNECTION_H_
