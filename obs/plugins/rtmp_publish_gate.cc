/*
 * Decides from a publisher's raw bytes whether to accept it. Feed drops the handshake, collects
 * the rest in a buffer and lets ParseChunk take whole chunks off its front. Each chunk adds to the
 * message of its chunk stream, and a finished message goes to OnMessage, which passes commands on
 * to OnCommand. A matching "connect" has to come before a matching "publish" for acceptance; a
 * wrong name, early media or too many bytes lead to Refuse. Bytes must arrive in order and without
 * gaps, since chunk borders are known only by counting.
 */
#include "obs/plugins/rtmp_publish_gate.h"

#include <algorithm>
#include <optional>

namespace orvelle_sources {
namespace {

// C0 (the version byte), C1 and C2 of 1536 bytes each.
constexpr size_t kHandshakeSize = 1 + 1536 + 1536;
// A publisher that has not published within this many bytes is refused:
// the commands before "publish" take a few hundred.
constexpr size_t kMaxBytesBeforePublish = 64 * 1024;
// RTMP message type ids that can affect the verdict; OnMessage ignores the others.
constexpr uint8_t kSetChunkSize = 1;
constexpr uint8_t kAudio = 8;
constexpr uint8_t kVideo = 9;
constexpr uint8_t kAmf3Command = 17;
constexpr uint8_t kAmf0Command = 20;

// The caller checks that the bytes are there, at most four of them. The bytes 00 10 00 give 4096.
uint32_t BigEndian(const uint8_t* data, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value = value << 8 | data[i];
  return value;
}

// Reads the AMF0 values of one command message.
class Amf0Reader {
 public:
  // Keeps the pointer without copying, so the message must outlive the reader.
  Amf0Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  std::optional<std::string> ReadString() {
    // A value of another kind is left unread. For 02 00 04 "play" the length is 4 and the position
    // moves by 7 in all.
    if (!Has(3) || data_[pos_] != 0x02)
      return std::nullopt;
    const size_t length = BigEndian(data_ + pos_ + 1, 2);
    pos_ += 3;
    return ReadChars(length);
  }

  // Skips one value of any kind; false on a value it cannot read.
  bool Skip(int depth = 0) {
    // The depth limit bounds the recursion, since a small message can nest many objects or arrays.
    if (!Has(1) || depth > 16)
      return false;
    const uint8_t marker = data_[pos_++];
    switch (marker) {
      case 0x00: return Advance(8);            // number
      case 0x01: return Advance(1);            // boolean
      case 0x02: return SkipChars(2);          // string
      case 0x0C: return SkipChars(4);          // long string
      case 0x05: case 0x06: return true;       // null, undefined
      case 0x03: return SkipProperties(depth);  // object
      // The count of an ECMA array is skipped, not used; its properties end with an empty key just
      // as an object's do.
      case 0x08: return Advance(4) && SkipProperties(depth);  // ECMA array
      case 0x0A: {                             // strict array
        if (!Has(4))
          return false;
        const uint32_t count = BigEndian(data_ + pos_, 4);
        pos_ += 4;
        // The count comes from the sender and may be huge, but each element takes at least one
        // byte, so the loop fails when the message runs out.
        for (uint32_t i = 0; i < count; ++i) {
          if (!Skip(depth + 1))
            return false;
        }
        return true;
      }
      default: return false;
    }
  }

  // The string property |name| of the object that comes next.
  std::optional<std::string> FindStringProperty(const std::string& name) {
    if (!Has(1) || data_[pos_] != 0x03)
      return std::nullopt;
    ++pos_;
    std::optional<std::string> found;
    while (Has(2)) {
      const size_t length = BigEndian(data_ + pos_, 2);
      pos_ += 2;
      // An empty key followed by 0x09 closes the object. The value is returned only here, so an
      // object cut short yields nothing, and of repeated names the last string wins.
      if (length == 0)
        return Has(1) && data_[pos_] == 0x09 ? found : std::nullopt;
      const std::optional<std::string> key = ReadChars(length);
      if (!key)
        return std::nullopt;
      if (*key == name && Has(1) && data_[pos_] == 0x02) {
        found = ReadString();
        continue;
      }
      if (!Skip())
        return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  // The position never passes the size, so the subtraction cannot wrap, while adding a large
  // length to the position could.
  bool Has(size_t bytes) const { return size_ - pos_ >= bytes; }
  bool Advance(size_t bytes) {
    if (!Has(bytes))
      return false;
    pos_ += bytes;
    return true;
  }
  bool SkipChars(int length_bytes) {
    if (!Has(length_bytes))
      return false;
    const size_t length = BigEndian(data_ + pos_, length_bytes);
    pos_ += length_bytes;
    return Advance(length);
  }
  std::optional<std::string> ReadChars(size_t length) {
    if (!Has(length))
      return std::nullopt;
    std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return text;
  }
  bool SkipProperties(int depth) {
    while (Has(2)) {
      const size_t length = BigEndian(data_ + pos_, 2);
      pos_ += 2;
      if (length == 0)
        return Advance(1);  // the end marker 0x09
      if (!Advance(length) || !Skip(depth + 1))
        return false;
    }
    return false;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

RtmpPublishGate::RtmpPublishGate(std::string app, std::string stream)
    : app_(std::move(app)), stream_(std::move(stream)), handshake_left_(kHandshakeSize) {}

RtmpPublishGate::Verdict RtmpPublishGate::Feed(const uint8_t* data, size_t size) {
  if (verdict_ != Verdict::kPending)
    return verdict_;
  read_ += size;
  // The handshake may be spread over several calls: a first call of 2000 bytes leaves 1073 to
  // skip.
  const size_t skipped = std::min(size, handshake_left_);
  handshake_left_ -= skipped;
  pending_.insert(pending_.end(), data + skipped, data + size);
  while (verdict_ == Verdict::kPending && ParseChunk()) {
  }
  // Checked after parsing, so a publish completed by these very bytes still counts. The total
  // includes the handshake.
  if (verdict_ == Verdict::kPending && read_ > kMaxBytesBeforePublish)
    Refuse("no publish within the first bytes");
  return verdict_;
}

// Nothing leaves the buffer until the whole chunk is there. A call that comes up short reads the
// same header again next time and sets the same values.
bool RtmpPublishGate::ParseChunk() {
  if (pending_.empty())
    return false;
  const uint8_t* p = pending_.data();
  const size_t available = pending_.size();
  // The top two bits choose the header form and the low six the chunk stream: 0xC3 is form 3 on
  // stream 3.
  const int format = p[0] >> 6;
  uint32_t id = p[0] & 0x3F;
  size_t header = 1;
  if (id == 0 || id == 1) {
    header += id == 0 ? 1 : 2;
    if (available < header)
      return false;
    // Ids 0 and 1 mean that the real id follows in one or two bytes, low byte first. The bytes 01
    // 02 01 give 64 + 2 + 256 = 322.
    id = id == 0 ? 64 + p[1] : 64 + p[1] + p[2] * 256u;
  }
  static constexpr size_t kMessageHeader[] = {11, 7, 3, 0};
  const size_t message_header = kMessageHeader[format];
  if (available < header + message_header)
    return false;
  ChunkStream& stream = streams_[id];
  const uint8_t* fields = p + header;
  // A time of 0xFFFFFF says that four more bytes of time follow the header. Form 3 has no time
  // field and keeps the flag, so those four bytes are expected in its chunks too.
  if (format <= 2)
    stream.extended_time = BigEndian(fields, 3) == 0xFFFFFF;
  // The shorter forms reuse the length and type last sent on this chunk stream.
  if (format <= 1) {
    stream.length = BigEndian(fields + 3, 3);
    stream.type = fields[6];
  }
  header += message_header + (stream.extended_time ? 4 : 0);
  if (available < header)
    return false;
  // Refused on the announced length, before any of the payload is waited for.
  if (stream.length > kMaxBytesBeforePublish) {
    Refuse("a message too long");
    return false;
  }
  // With chunks of 128, a message of 300 bytes arrives as 128, 128 and 44.
  const size_t payload = std::min<size_t>(chunk_size_, stream.length - stream.message.size());
  if (available < header + payload)
    return false;
  stream.message.insert(stream.message.end(), p + header, p + header + payload);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(header + payload));
  if (stream.message.size() == stream.length) {
    std::vector<uint8_t> message;
    // The swap leaves the stream's buffer empty for its next message.
    message.swap(stream.message);
    OnMessage(stream.type, message);
  }
  return true;
}

void RtmpPublishGate::OnMessage(uint8_t type, const std::vector<uint8_t>& message) {
  switch (type) {
    case kSetChunkSize:
      // The top bit is not part of the size. The new size applies from the next chunk on, which is
      // why messages are handled before parsing goes on.
      if (message.size() >= 4)
        chunk_size_ = BigEndian(message.data(), 4) & 0x7FFFFFFF;
      if (chunk_size_ == 0)
        Refuse("a chunk size of 0");
      break;
    case kAudio:
    case kVideo:
      Refuse("media before publishing");
      break;
    case kAmf3Command:
      // An AMF3 command message starts with one format byte, then AMF0.
      if (!message.empty())
        OnCommand(message.data() + 1, message.size() - 1);
      break;
    case kAmf0Command:
      OnCommand(message.data(), message.size());
      break;
    default:
      break;
  }
}

void RtmpPublishGate::OnCommand(const uint8_t* data, size_t size) {
  Amf0Reader reader(data, size);
  const std::optional<std::string> command = reader.ReadString();
  if (!command || !reader.Skip())  // the transaction id
    return Refuse("an unreadable command");
  if (*command == "connect") {
    const std::optional<std::string> app = reader.FindStringProperty("app");
    if (!app || *app != app_)
      return Refuse("connect to application \"" + app.value_or("") + "\"");
    connected_ = true;
    return;
  }
  // Tools name the stream before publishing it too; the server would log a
  // wrong name, so it never gets there.
  const bool publish = *command == "publish";
  if (publish || *command == "releaseStream" || *command == "FCPublish") {
    if (!connected_)
      return Refuse(*command + " before connect");
    reader.Skip();  // the command object, null
    const std::optional<std::string> name = reader.ReadString();
    // The refusal leaves out the name that was sent, because the reason is logged and the name may
    // be a key.
    if (!name || *name != stream_)
      return Refuse(*command + " of another stream");
    // "releaseStream" and "FCPublish" with the right name leave the verdict pending; only
    // "publish" settles it.
    if (publish)
      verdict_ = Verdict::kAccepted;
    return;
  }
  if (*command == "play")
    Refuse("play instead of publish");
}

void RtmpPublishGate::Refuse(std::string reason) {
  verdict_ = Verdict::kRefused;
  reason_ = std::move(reason);
}

}  // namespace orvelle_sources
