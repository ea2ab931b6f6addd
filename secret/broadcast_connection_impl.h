#ifndef SECRET_BROADCAST_CONNECTION_IMPL_H_
#define SECRET_BROADCAST_CONNECTION_IMPL_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/single_thread_task_runner.h"
#include "secret/comment_socket.h"
#include "secret/danmaku_token_book.h"
#include "secret/public/broadcast_connection.h"
#include "secret/site_channel.h"

namespace secret {

// The program's side of the comment connection. The socket itself lives on
// the network thread; what it receives is queued and handed to the delegate
// in batches on the UI task runner, so a burst costs one posted task per
// batch rather than one per command, and order is kept. When the site
// refuses the token or it has run out, the connection asks for a new one
// itself with the account's credential (`access_token`).
class BroadcastConnectionImpl : public BroadcastConnection {
 public:
  BroadcastConnectionImpl(std::shared_ptr<SiteChannel> channel,
                          std::shared_ptr<DanmakuTokenBook> token_book,
                          std::function<std::string()> access_token,
                          CommentSocket::Timing timing = {});
  ~BroadcastConnectionImpl() override;

  void SetDelegateRunner(scoped_refptr<base::SingleThreadTaskRunner> runner);

  // BroadcastConnection:
  std::string default_host() const override;
  void Connect(int64_t uid,
               int64_t room_id,
               const std::vector<DanmakuServer>& servers,
               const std::string& token,
               Delegate* delegate) override;
  void Disconnect() override;

 private:
  class Relay;

  CommentSocket::ConfigSource RenewConfig() const;

  std::shared_ptr<SiteChannel> channel_;
  std::shared_ptr<DanmakuTokenBook> token_book_;
  std::function<std::string()> access_token_;
  CommentSocket::Timing timing_;
  scoped_refptr<base::SingleThreadTaskRunner> runner_;
  Delegate* delegate_ = nullptr;
  std::shared_ptr<Relay> relay_;
};

}  // namespace secret

#endif  // SECRET_BROADCAST_CONNECTION_IMPL_H_
