#ifndef SECRET_PUBLIC_START_SECRET_REQUEST_H_
#define SECRET_PUBLIC_START_SECRET_REQUEST_H_

#include "base/thread_task_runner_handle.h"
#include "secret/public/secret_core.h"

namespace orvelle {

// Starts a service-core request so that its reply arrives on the calling
// thread, and releases the caller's hold on it. Header-only: the program
// calls it with its own kit, whose task runner handle knows the thread.
inline void StartSecretRequest(secret::RequestHandle* request) {
  if (!request || !*request)
    return;
  (*request)->Start(base::ThreadTaskRunnerHandle::Get());
  *request = nullptr;
}

}  // namespace orvelle

#endif  // SECRET_PUBLIC_START_SECRET_REQUEST_H_
