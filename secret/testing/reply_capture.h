#ifndef SECRET_TESTING_REPLY_CAPTURE_H_
#define SECRET_TESTING_REPLY_CAPTURE_H_

#include <optional>
#include <tuple>
#include <type_traits>

#include "base/bind.h"
#include "base/callback.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/time/time.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"

namespace secret::testing {

// Catches one service-core reply on the test's message loop.
//
//   ReplyCapture<bool, int, const Info&> reply;
//   service->Op(&request, ..., reply.callback());
//   orvelle::StartSecretRequest(&request);
//   auto [ok, code, info] = reply.Wait();
template <typename... Args>
class ReplyCapture {
 public:
  using Values = std::tuple<std::decay_t<Args>...>;

  base::Callback<void(Args...)> callback() {
    return base::Bind(&ReplyCapture::Done, base::Unretained(this));
  }

  // Runs the loop until the reply came, or `limit` passed (then the values
  // are absent and the test fails on them).
  std::optional<Values> Wait(base::TimeDelta limit = base::TimeDelta::FromSeconds(15)) {
    if (!values_) {
      base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop_.QuitClosure(), limit);
      run_loop_.Run();
    }
    return values_;
  }

  int count() const { return count_; }

 private:
  void Done(Args... args) {
    ++count_;
    values_ = Values(args...);
    run_loop_.Quit();
  }

  base::RunLoop run_loop_;
  std::optional<Values> values_;
  int count_ = 0;
};

// Starts `request` on this thread's loop and waits for `capture`.
template <typename Capture>
auto StartAndWait(RequestHandle request, Capture* capture) {
  orvelle::StartSecretRequest(&request);
  return capture->Wait();
}

}  // namespace secret::testing

#endif  // SECRET_TESTING_REPLY_CAPTURE_H_
