// Binds the crash handler client to the crash handler process without
// holding up the start: crashes are written in-process until the handler
// says that it serves. The UI loop notices its ready byte (the login
// window's loop runs meanwhile); past the bound the client stays in-process.
#ifndef ORVELLE_ORVELLE_CRASH_SERVER_BINDING_H_
#define ORVELLE_ORVELLE_CRASH_SERVER_BINDING_H_

#include "crash_handler/crash_handler_client.h"

class CrashServerBinding {
 public:
  // Installs the client at once; |options.use_server| is decided here.
  CrashServerBinding(const crash_handler::ClientOptions& options, int timeout_ms);
  ~CrashServerBinding();

  CrashServerBinding(const CrashServerBinding&) = delete;
  CrashServerBinding& operator=(const CrashServerBinding&) = delete;

 private:
  static int OnReadable(int fd, unsigned condition, void* self);
  static int OnTimedOut(void* self);
  void End(bool readable);

  crash_handler::ClientOptions options_;
  unsigned readable_source_ = 0;
  unsigned timeout_source_ = 0;
};

#endif  // ORVELLE_ORVELLE_CRASH_SERVER_BINDING_H_
