// The module's co-streaming controller: membership of a channel at the
// site over a WebSocket, the two publishes while the output runs (this
// streamer's strip to the channel, the joined picture to the room) and the
// peer's strip played from the channel. The listener is called from the
// session's network thread and from its publisher and reader threads, one
// call at a time and never after OnLeaveChannel.
#ifndef OBS_PLUGINS_PAIRLINK_COLIVE_SESSION_H_
#define OBS_PLUGINS_PAIRLINK_COLIVE_SESSION_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "obs/plugins/pairlink/av_publisher.h"
#include "obs/plugins/pairlink/av_reader.h"
#include "obs/plugins/pairlink/net_thread.h"
#include "obs/plugins/pairlink/pairlink.h"

namespace pairlink {

constexpr int kPictureWidth = 960;
constexpr int kPictureHeight = 540;
constexpr int kStripWidth = 480;

// What the output's encoders were configured with.
struct PublishSettings {
  int fps = 24;
  int rtmp_video_kbps = 1200;
  int colive_video_kbps = 800;
  int rtmp_audio_kbps = 128;
  int colive_audio_kbps = 128;
};

class ColiveSession : public ColiveController, public std::enable_shared_from_this<ColiveSession> {
 public:
  explicit ColiveSession(std::shared_ptr<ColiveControllerEventListener> listener);
  ~ColiveSession() override;

  // ColiveController:
  bool IsInChannel() const override;
  bool Join(const std::vector<int32_t>& ids, const std::string& channel) override;
  void Leave() override;

  // The output: starts and stops both publishes. |server| and |key| are the
  // room's. False when the channel is not joined. |on_room_qp| hears the
  // quantiser of each picture published to the room, on the publisher's
  // thread, until StopPublishing returns.
  bool StartPublishing(const std::string& server, const std::string& key, const PublishSettings& settings,
                       VideoQpCallback on_room_qp = {});
  // The publishes end on the module's ending thread (their last writes
  // wait for the network); |on_ended| runs there once they have.
  void StopPublishing(std::function<void()> on_ended = {});
  // Bytes published to the room since StartPublishing; 0 when not publishing.
  uint64_t RoomBytesSent() const;
  // The pictures of the room's publish since StartPublishing; none when not
  // publishing.
  FrameCounts RoomFrameCounts() const;
  // The encoders, on libobs' threads: the program picture at 960×540 and the
  // sound of mixer 0.
  void PushPicture(const I420Picture& picture, int selected_x);
  void PushAudio(const float* const planes[2], int frames);

 private:
  enum class State { kIdle, kJoining, kJoined, kLeft };
  struct Peer {
    uint32_t room_id = 0;
    std::string play_url;
  };

  // Network thread.
  void Connect(std::string url, std::string join_message, int generation);
  void OnConnected(SoupWebsocketConnection* ws, int generation);
  void OnMessage(const std::string& text, int generation);
  void OnClosed(int generation, int close_code);
  void CloseSocket();

  // Under |lock_|: whether events of |generation| still count.
  bool Current(int generation) const { return generation == generation_ && state_ != State::kLeft; }
  void FailJoin(int error);
  void ReportPeer(const Peer& peer);
  void OnRoomPublished(bool ok, int generation);
  void OnPeerPicture(const I420Picture& picture, int generation);

  std::shared_ptr<ColiveControllerEventListener> listener_;
  std::unique_ptr<NetThread> net_;
  SoupWebsocketConnection* ws_ = nullptr;  // network thread only

  mutable std::recursive_mutex lock_;
  State state_ = State::kIdle;
  int generation_ = 0;
  uint32_t self_room_ = 0;
  uint32_t peer_room_ = 0;
  std::string channel_;
  std::string channel_publish_url_;
  std::string room_server_;
  bool room_publish_reported_ = false;
  // The relay said the channel ended: its close that follows is no loss.
  bool channel_ended_ = false;
  bool peer_video_reported_ = false;
  std::vector<Peer> pending_peers_;
  std::unique_ptr<AvPublisher> channel_publisher_;
  std::unique_ptr<AvPublisher> room_publisher_;
  std::unique_ptr<AvReader> peer_reader_;
  std::optional<I420Picture> peer_picture_;
};

// The channel streams of the rooms the sessions met, for "colive_source".
void RememberPlayUrl(uint32_t room_id, const std::string& url);
void ForgetPlayUrl(uint32_t room_id);
std::string FindPlayUrl(uint32_t room_id);

// The session the output and the encoders serve: the last one that joined.
std::shared_ptr<ColiveSession> ActiveSession();
void SetActiveSession(const std::shared_ptr<ColiveSession>& session);

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_COLIVE_SESSION_H_
