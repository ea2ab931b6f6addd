#ifndef SECRET_PUBLIC_BROADCAST_CONNECTION_H_
#define SECRET_PUBLIC_BROADCAST_CONNECTION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/ref_counted.h"

namespace secret {

// One server of the comment connection, as the danmaku config lists it.
struct DanmakuServer {
  std::string host;
  uint16_t port = 0;
};

// One room command ({"cmd": ..., ...}) as the comment connection received
// it, shared with the delegate: the command's JSON object as UTF-8 text,
// which the program reads into its own dictionary type.
class SharedDictionary : public base::RefCountedThreadSafe<SharedDictionary> {
 public:
  explicit SharedDictionary(std::string json) : json_(std::move(json)) {}

  // Empty when the command held no dictionary.
  const std::string& json() const { return json_; }

 private:
  friend class base::RefCountedThreadSafe<SharedDictionary>;
  ~SharedDictionary() = default;

  const std::string json_;
};

// The live-comment connection of one room: a WebSocket to one of the
// configured servers, kept open with heartbeats and reopened with backoff
// when it drops, until Disconnect.
//
// Threading: Connect and Disconnect on the UI thread; the delegate is called
// there (the UI task runner of SecretCore::Initialize), in the order the
// site sent the commands.
class BroadcastConnection {
 public:
  // The port the site's comment servers listen on unless the config says
  // otherwise.
  static constexpr uint16_t kDefaultPort = 2243;

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnBroadcastMessage(scoped_refptr<SharedDictionary> message) = 0;
    virtual void OnPopularity(int popularity) = 0;
    // The connection joined its room (true), or lost it or could not reach
    // it (false) and keeps trying; told once per change, in order with the
    // commands.
    virtual void OnConnectionChanged(bool joined) {}
  };

  // The host to fall back on when the config lists no server.
  virtual std::string default_host() const = 0;

  // Replaces any previous connection. `delegate` must outlive Disconnect.
  virtual void Connect(int64_t uid,
                       int64_t room_id,
                       const std::vector<DanmakuServer>& servers,
                       const std::string& token,
                       Delegate* delegate) = 0;
  // Closes the connection; the delegate hears nothing more.
  virtual void Disconnect() = 0;

 protected:
  virtual ~BroadcastConnection() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_BROADCAST_CONNECTION_H_
