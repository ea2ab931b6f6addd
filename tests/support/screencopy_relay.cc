#include "tests/support/screencopy_relay.h"

#include <cstring>

namespace orvelle_test {

namespace {

constexpr uint32_t kDisplay = 1;
constexpr uint16_t kGetRegistry = 1;  // wl_display request
constexpr uint16_t kDeleteId = 1;     // wl_display event
constexpr uint16_t kBind = 0;         // wl_registry request
constexpr uint16_t kCaptureOutput = 0;        // zwlr_screencopy_manager_v1
constexpr uint16_t kCaptureOutputRegion = 1;  // zwlr_screencopy_manager_v1
constexpr uint16_t kBuffer = 0;       // zwlr_screencopy_frame_v1 events
constexpr uint16_t kLinuxDmabuf = 5;
constexpr uint16_t kBufferDone = 6;
constexpr char kManagerInterface[] = "zwlr_screencopy_manager_v1";
constexpr size_t kHeader = 8;

uint32_t Word(std::string_view message, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= message.size())
    std::memcpy(&value, message.data() + at, 4);
  return value;
}

void PutWord(std::string& out, uint32_t value) {
  out.append(reinterpret_cast<const char*>(&value), 4);
}

// The wire's string at |at|: its length (with the closing NUL), the bytes,
// padded to a word. Sets |next| to the word after it.
std::string_view StringAt(std::string_view message, size_t at, size_t* next) {
  const uint32_t length = Word(message, at);
  *next = at + 4 + ((length + 3) & ~3u);
  if (length == 0 || at + 4 + length > message.size())
    return {};
  return message.substr(at + 4, length - 1);
}

// The DRM four-character code of a wl_shm format: the two oldest formats
// have codes of their own; every later one is its code.
uint32_t FourccOf(uint32_t shm_format) {
  if (shm_format == 0)
    return 0x34325241;  // AR24
  if (shm_format == 1)
    return 0x34325258;  // XR24
  return shm_format;
}

// Splits |buffer| into whole messages, handing each to |take|; keeps a cut
// one at the end.
template <typename Take>
void EachMessage(std::string& buffer, Take take) {
  size_t at = 0;
  while (buffer.size() - at >= kHeader) {
    const std::string_view rest(buffer.data() + at, buffer.size() - at);
    const uint32_t size_and_opcode = Word(rest, 4);
    const size_t size = size_and_opcode >> 16;
    if (size < kHeader || size > rest.size())
      break;
    take(Word(rest, 0), static_cast<uint16_t>(size_and_opcode & 0xFFFF), rest.substr(0, size));
    at += size;
  }
  buffer.erase(0, at);
}

}  // namespace

void ScreencopyRelay::FromClient(std::string_view bytes) {
  from_client_.append(bytes);
  EachMessage(from_client_, [this](uint32_t object, uint16_t opcode, std::string_view message) {
    ReadRequest(object, opcode, message);
  });
}

std::string ScreencopyRelay::FromCompositor(std::string_view bytes) {
  from_compositor_.append(bytes);
  std::string out;
  EachMessage(from_compositor_, [&](uint32_t object, uint16_t opcode, std::string_view message) {
    PassEvent(object, opcode, message, out);
  });
  return out;
}

void ScreencopyRelay::ReadRequest(uint32_t object, uint16_t opcode, std::string_view message) {
  if (object == kDisplay && opcode == kGetRegistry) {
    registries_.insert(Word(message, kHeader));
    return;
  }
  if (registries_.count(object) && opcode == kBind) {
    // bind(name, new_id of an interface the request names: interface, version, id)
    size_t after = 0;
    if (StringAt(message, kHeader + 4, &after) == kManagerInterface)
      managers_.insert(Word(message, after + 4));
    return;
  }
  if (managers_.count(object) && (opcode == kCaptureOutput || opcode == kCaptureOutputRegion))
    frames_[Word(message, kHeader)] = Frame();
}

void ScreencopyRelay::PassEvent(uint32_t object, uint16_t opcode, std::string_view message, std::string& out) {
  if (object == kDisplay && opcode == kDeleteId)
    Forget(Word(message, kHeader));
  const auto frame = frames_.find(object);
  if (frame == frames_.end()) {
    out.append(message);
    return;
  }
  Frame& info = frame->second;
  if (opcode == kBuffer) {
    info.shm_format = Word(message, kHeader);
    info.width = Word(message, kHeader + 4);
    info.height = Word(message, kHeader + 8);
  } else if (opcode == kLinuxDmabuf) {
    info.dmabuf_told = true;
  } else if (opcode == kBufferDone && !info.dmabuf_told) {
    PutWord(out, object);
    PutWord(out, (20u << 16) | kLinuxDmabuf);
    PutWord(out, FourccOf(info.shm_format));
    PutWord(out, info.width);
    PutWord(out, info.height);
  }
  out.append(message);
}

void ScreencopyRelay::Forget(uint32_t object) {
  registries_.erase(object);
  managers_.erase(object);
  frames_.erase(object);
}

}  // namespace orvelle_test
