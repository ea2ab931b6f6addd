/*
 * Keeps one current comment connection and delivers its events to a delegate on another thread.
 * Connect makes a relay whose socket lives on the network thread; the socket's calls are queued
 * under a lock, and a task on the delegate's runner empties the queue in order. Disconnect cuts
 * the delegate off at once and leaves the socket's end to the network thread. The runner must be
 * set before Connect, which otherwise only logs a warning. For a new configuration the socket is
 * given a source that requests one over the same channel.
 */
#include "secret/broadcast_connection_impl.h"

#include <mutex>
#include <variant>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "secret/danmaku_qina_service_impl.h"

namespace secret {

// Carries one connection's commands from the network thread to the UI
// thread. Each Connect makes a new relay, so nothing queued for an earlier
// connection reaches the delegate after Disconnect.
class BroadcastConnectionImpl::Relay : public CommentSocket::Sink,
                                       public std::enable_shared_from_this<Relay> {
 public:
  struct ConnectionState {
    bool joined;
  };
  using Event = std::variant<scoped_refptr<SharedDictionary>, int, ConnectionState>;

  Relay(scoped_refptr<base::SingleThreadTaskRunner> runner, Delegate* delegate)
      : runner_(std::move(runner)), delegate_(delegate) {}

  // Network thread.
  void Start(NetworkThread* thread,
             CommentSocket::Params params,
             CommentSocket::Timing timing) {
    socket_ = std::make_unique<CommentSocket>(thread, std::move(params), this, timing);
    socket_->Open();
  }
  void Stop() { socket_.reset(); }

  // UI thread.
  void Detach() {
    std::lock_guard<std::mutex> hold(lock_);
    delegate_ = nullptr;
    queue_.clear();
  }

  // CommentSocket::Sink (network thread):
  void OnRoomCommand(nlohmann::json command) override {
    // Dumping to text detaches the message from the socket's JSON value. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default handler would throw on the network
    // thread.
    Push(base::MakeRefCounted<SharedDictionary>(
        command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  }
  void OnPopularity(int popularity) override { Push(popularity); }
  void OnConnectionChanged(bool joined) override { Push(ConnectionState{joined}); }

 private:
  void Push(Event event) {
    bool post = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!delegate_)
        return;
      queue_.push_back(std::move(event));
      // Only the first event since the last drain posts a task: three events pushed before it runs
      // make one task and one batch of three.
      post = !drain_posted_;
      drain_posted_ = true;
    }
    if (post) {
      // The weak pointer lets a relay go away while a drain is still queued; the task then does
      // nothing.
      runner_->PostTask(FROM_HERE,
                        base::Bind(&Relay::Drain, std::weak_ptr<Relay>(shared_from_this())));
    }
  }

  static void Drain(const std::weak_ptr<Relay>& weak) {
    // This strong reference lasts through the whole batch, so a delegate that disconnects during a
    // call does not destroy the relay under DrainQueue.
    std::shared_ptr<Relay> relay = weak.lock();
    if (relay)
      relay->DrainQueue();
  }

  // UI thread. The delegate may disconnect from inside a call; the rest of
  // the batch is then dropped.
  void DrainQueue() {
    std::vector<Event> batch;
    {
      std::lock_guard<std::mutex> hold(lock_);
      batch.swap(queue_);
      // Cleared under the same lock as the swap, so an event that arrives while the batch runs
      // posts a new drain and is not stranded in the queue.
      drain_posted_ = false;
    }
    for (Event& event : batch) {
      Delegate* delegate = nullptr;
      {
        std::lock_guard<std::mutex> hold(lock_);
        // Read again for each event, with the lock released before the call: a Disconnect made
        // inside it takes the same non-recursive mutex through Detach.
        delegate = delegate_;
      }
      if (!delegate)
        return;
      if (auto* message = std::get_if<scoped_refptr<SharedDictionary>>(&event))
        delegate->OnBroadcastMessage(std::move(*message));
      else if (auto* state = std::get_if<ConnectionState>(&event))
        delegate->OnConnectionChanged(state->joined);
      else
        delegate->OnPopularity(std::get<int>(event));
    }
  }

  scoped_refptr<base::SingleThreadTaskRunner> runner_;
  std::unique_ptr<CommentSocket> socket_;  // network thread
  std::mutex lock_;
  Delegate* delegate_;
  std::vector<Event> queue_;
  bool drain_posted_ = false;
};

BroadcastConnectionImpl::BroadcastConnectionImpl(std::shared_ptr<SiteChannel> channel,
                                                 std::shared_ptr<DanmakuTokenBook> token_book,
                                                 std::function<std::string()> access_token,
                                                 CommentSocket::Timing timing)
    : channel_(std::move(channel)),
      token_book_(std::move(token_book)),
      access_token_(std::move(access_token)),
      timing_(timing) {}

BroadcastConnectionImpl::~BroadcastConnectionImpl() {
  Disconnect();
}

void BroadcastConnectionImpl::SetDelegateRunner(
    scoped_refptr<base::SingleThreadTaskRunner> runner) {
  runner_ = std::move(runner);
}

std::string BroadcastConnectionImpl::default_host() const {
  return channel_->site_host();
}

void BroadcastConnectionImpl::Connect(int64_t uid,
                                      int64_t room_id,
                                      const std::vector<DanmakuServer>& servers,
                                      const std::string& token,
                                      Delegate* delegate) {
  // The old connection ends even when the checks below refuse the new one.
  Disconnect();
  if (!runner_ || !delegate || servers.empty()) {
    LOG(WARNING) << "Comment connection for room " << room_id << " not started: "
                 << (!runner_ ? "no delegate thread" : !delegate ? "no delegate" : "no server");
    return;
  }
  CommentSocket::Params params{uid, room_id, servers, token, token_book_->AskedAt(token),
                               RenewConfig()};
  relay_ = std::make_shared<Relay>(runner_, delegate);
  channel_->network_thread()->PostTask(
      [relay = relay_, thread = channel_->network_thread(), params, timing = timing_] {
        relay->Start(thread, params, timing);
      });
}

// The socket calls it on the network thread, which the core stops before it
// goes away; the reply is therefore read there too.
CommentSocket::ConfigSource BroadcastConnectionImpl::RenewConfig() const {
  // Captures copies of the shared pointers and the token function, not this, so a renewal does not
  // depend on this object's lifetime. The token is asked for afresh at each renewal.
  return [channel = channel_, book = token_book_, access_token = access_token_](
             int64_t room_id,
             std::function<void(std::optional<DanmakuQinaService::DanmakuConfig>)> done) {
    RequestHandle request = NewDanmakuConfigRequest(
        channel, book, access_token(), room_id,
        [done](const SiteReply& reply, const DanmakuQinaService::DanmakuConfig& config) {
          if (reply.ok && reply.code == 0)
            done(config);
          else
            done(std::nullopt);
        });
    request->set_synchronous(true);
    request->Start(nullptr);
  };
}

void BroadcastConnectionImpl::Disconnect() {
  if (!relay_)
    return;
  relay_->Detach();
  // The task's own reference keeps the relay alive until its socket is destroyed on the network
  // thread. It has to run after the Start task, or Start would open a socket that nothing stops.
  channel_->network_thread()->PostTask([relay = relay_] { relay->Stop(); });
  relay_.reset();
}

}  // namespace secret
