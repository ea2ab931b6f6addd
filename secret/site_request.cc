/*
 * Carries one operation from Start to its callback. Start moves the call into the channel, whose
 * reply comes back to OnHttpResult; there the maker decodes it into a closure, which runs at once
 * or is posted to the caller's runner. The synchronous flag must be set before Start.
 */
#include "secret/site_request.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"

namespace secret {

SiteRequest::SiteRequest(std::shared_ptr<SiteChannel> channel,
                         const char* name,
                         HttpCall call,
                         SiteChannel::ReplyMaker maker)
    : channel_(std::move(channel)), name_(name), call_(std::move(call)), maker_(std::move(maker)) {}

SiteRequest::~SiteRequest() = default;

void SiteRequest::set_synchronous(bool synchronous) {
  DCHECK(!started_) << "The synchronous flag is set before the start";
  synchronous_ = synchronous;
}

bool SiteRequest::synchronous() const {
  return synchronous_;
}

void SiteRequest::Start(scoped_refptr<base::SingleThreadTaskRunner> reply_runner) {
  // The atomic exchange lets one caller through even if two threads start at once. A second pass
  // would send a call_ that was already moved away.
  if (started_.exchange(true)) {
    DLOG(ERROR) << name_ << " started twice";
    return;
  }
  DCHECK(synchronous_ || reply_runner);
  // The request keeps itself alive until its reply is read.
  scoped_refptr<SiteRequest> self(this);
  channel_->Send(std::move(call_), [self, reply_runner](HttpResult result) {
    self->OnHttpResult(reply_runner, result);
  });
}

void SiteRequest::OnHttpResult(scoped_refptr<base::SingleThreadTaskRunner> reply_runner,
                               const HttpResult& result) {
  std::function<void()> deliver = maker_(result);
  // Releases what the maker captured now, not when the last reference to the request goes.
  maker_ = nullptr;
  if (synchronous_ || !reply_runner) {
    deliver();
    return;
  }
  // A runner whose thread has ended drops the reply with the task.
  reply_runner->PostTask(FROM_HERE, base::Bind([](const std::function<void()>& run) { run(); },
                                               std::move(deliver)));
}

}  // namespace secret
