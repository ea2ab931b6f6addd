#ifndef SECRET_SITE_REQUEST_H_
#define SECRET_SITE_REQUEST_H_

#include <atomic>
#include <memory>
#include <string>

#include "secret/http_transport.h"
#include "secret/public/secret_core.h"
#include "secret/site_channel.h"

namespace secret {

// A request of one site operation: built by a service, started once by the
// program. The reply is read on the network thread and delivered on the
// runner given to Start, or on the network thread itself when synchronous.
class SiteRequest : public SecretCore::Request {
 public:
  SiteRequest(std::shared_ptr<SiteChannel> channel,
              const char* name,
              HttpCall call,
              SiteChannel::ReplyMaker maker);

  // SecretCore::Request:
  void set_synchronous(bool synchronous) override;
  bool synchronous() const override;
  void Start(scoped_refptr<base::SingleThreadTaskRunner> reply_runner) override;

 private:
  ~SiteRequest() override;

  void OnHttpResult(scoped_refptr<base::SingleThreadTaskRunner> reply_runner,
                    const HttpResult& result);

  std::shared_ptr<SiteChannel> channel_;
  const char* name_;
  HttpCall call_;
  SiteChannel::ReplyMaker maker_;
  std::atomic<bool> synchronous_{false};
  std::atomic<bool> started_{false};
};

}  // namespace secret

#endif  // SECRET_SITE_REQUEST_H_
