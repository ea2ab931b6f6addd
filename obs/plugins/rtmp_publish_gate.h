// Reads what a publisher sends an RTMP server, from its first byte, far
// enough to tell whether it publishes to the expected application and
// stream: the handshake is skipped, chunks are put back together into
// messages and the AMF0 commands "connect" and "publish" are read.
// The server itself (libavformat's listen mode) only logs a wrong
// application or stream name and takes the stream anyway.
#ifndef OBS_PLUGINS_RTMP_PUBLISH_GATE_H_
#define OBS_PLUGINS_RTMP_PUBLISH_GATE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvelle_sources {

class RtmpPublishGate {
 public:
  enum class Verdict { kPending, kAccepted, kRefused };

  RtmpPublishGate(std::string app, std::string stream);

  // Takes the next bytes of the publisher. Once the verdict is no longer
  // pending it stays as it is and later bytes are not read.
  Verdict Feed(const uint8_t* data, size_t size);
  Verdict verdict() const { return verdict_; }
  // Why the publisher was refused, for the log.
  const std::string& reason() const { return reason_; }

 private:
  struct ChunkStream {
    uint32_t length = 0;
    uint8_t type = 0;
    bool extended_time = false;
    std::vector<uint8_t> message;
  };

  // Parses one whole chunk at the front of |pending_|; false when more
  // bytes are needed.
  bool ParseChunk();
  void OnMessage(uint8_t type, const std::vector<uint8_t>& message);
  void OnCommand(const uint8_t* data, size_t size);
  void Refuse(std::string reason);

  const std::string app_;
  const std::string stream_;
  Verdict verdict_ = Verdict::kPending;
  std::string reason_;
  size_t handshake_left_;
  size_t read_ = 0;
  uint32_t chunk_size_ = 128;
  bool connected_ = false;
  std::vector<uint8_t> pending_;
  std::map<uint32_t, ChunkStream> streams_;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_RTMP_PUBLISH_GATE_H_
