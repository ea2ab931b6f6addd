// The co-streaming engine's interface, shared by the module "pairlink" and
// the engine layer that drives it. The module exports
// GetColiveServiceFactory; the factory makes one controller per listener.
// Every operation of the controller runs on the caller's thread and returns
// at once; the listener is called from the module's own threads.
#ifndef OBS_PLUGINS_PAIRLINK_PAIRLINK_H_
#define OBS_PLUGINS_PAIRLINK_PAIRLINK_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pairlink {

// Ids are room ids. Calls may come from any thread and must return quickly.
class ColiveControllerEventListener {
 public:
  virtual ~ColiveControllerEventListener() = default;
  virtual void OnJoinChannelSuccess() = 0;
  virtual void onUserJoined(uint32_t uid) = 0;
  virtual void onUserOffline(uint32_t uid) = 0;
  virtual void OnLeaveChannel() = 0;
  virtual void OnFirstRemoteVideoDecoded() = 0;
  virtual void onConnectionInterrupted() = 0;
  virtual void onConnectionLost() = 0;
  virtual void OnConnectionBanned() = 0;
  // |url| is the room's server, never with its stream key.
  virtual void onStreamPublished(const std::string& url, int error) = 0;
  virtual void onStreamUnpublished(const std::string& url) = 0;
  virtual void onStreamMessageError(uint32_t uid, int code) = 0;
  virtual void OnError(int error) = 0;
};

class ColiveController {
 public:
  virtual ~ColiveController() = default;
  // True between a join the site accepted and the leave.
  virtual bool IsInChannel() const = 0;
  // Joins |channel| as ids[0] with the peer ids[1]. False when the request
  // cannot be made at all; the site's answer arrives through the listener.
  virtual bool Join(const std::vector<int32_t>& ids, const std::string& channel) = 0;
  // Leaves (or gives up joining); OnLeaveChannel always follows.
  virtual void Leave() = 0;
};

class ColiveServiceFactory {
 public:
  virtual std::shared_ptr<ColiveController> CreateController(
      std::shared_ptr<ColiveControllerEventListener> listener) = 0;

 protected:
  ~ColiveServiceFactory() = default;
};

// The errors the module reports through OnError and onStreamPublished.
enum ColiveError : int {
  kColiveErrorNone = 0,
  kColiveErrorJoinRefused = 17,
  kColiveErrorPublishFailed = 31,
};

}  // namespace pairlink

extern "C" {
using GetColiveServiceFactoryFunction = pairlink::ColiveServiceFactory* (*)();
__attribute__((visibility("default"))) pairlink::ColiveServiceFactory* GetColiveServiceFactory();
}

#endif  // OBS_PLUGINS_PAIRLINK_PAIRLINK_H_
