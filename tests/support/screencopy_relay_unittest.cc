/*
 * Builds Wayland wire messages by hand, passes them through a ScreencopyRelay and compares the
 * bytes that come out. Words packs 32-bit words, Message puts a header before them, and the event
 * builders rest on both. The tests take their relay from RelayWithAFrame, where the client's
 * requests go first, because the relay learns from them which id is a frame.
 */
#include "tests/support/screencopy_relay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvelle_test {
namespace {

constexpr uint32_t kRegistry = 2, kManager = 5, kFrame = 7, kOther = 9;
constexpr uint32_t kXrgb = 1, kXr24 = 0x34325258, kAr24 = 0x34325241;

std::string Words(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t word : words)
    out.append(reinterpret_cast<const char*>(&word), 4);
  return out;
}

// A message: its object, opcode and arguments, the size put in.
std::string Message(uint32_t object, uint16_t opcode, const std::string& arguments) {
  // The second word holds the size, header included, in its upper 16 bits and the opcode below.
  // Buffer has four argument words, so 8 + 16 = 24 gives 0x00180000.
  return Words({object, static_cast<uint32_t>((8 + arguments.size()) << 16) | opcode}) + arguments;
}

std::string WireString(const std::string& text) {
  // The length counts the closing NUL but not the padding: "wl_shm" is sent as 7, and its 4 + 6 +
  // 1 = 11 bytes get one more to fill the word.
  std::string out = Words({static_cast<uint32_t>(text.size() + 1)}) + text;
  out.append(1, '\0');
  out.append((4 - out.size() % 4) % 4, '\0');
  return out;
}

std::string Bind(uint32_t name, const std::string& interface, uint32_t version, uint32_t id) {
  return Message(kRegistry, 0, Words({name}) + WireString(interface) + Words({version, id}));
}

// A relay whose client bound the screen copy manager as kManager and asked
// it for one frame, kFrame.
ScreencopyRelay RelayWithAFrame() {
  ScreencopyRelay relay;
  // kOther is bound as well, to have a live object that is no frame.
  relay.FromClient(Message(1, 1, Words({kRegistry})) + Bind(12, "zwlr_screencopy_manager_v1", 3, kManager) +
                   Bind(13, "wl_shm", 1, kOther) + Message(kManager, 0, Words({kFrame, 0, 3})));
  return relay;
}

std::string Buffer(uint32_t frame, uint32_t format) {
  return Message(frame, 0, Words({format, 1280, 800, 5120}));
}
std::string Dmabuf(uint32_t frame, uint32_t fourcc) {
  return Message(frame, 5, Words({fourcc, 1280, 800}));
}
std::string BufferDone(uint32_t frame) {
  return Message(frame, 6, "");
}

TEST(ScreencopyRelayTest, AFrameWithSharedMemoryAloneIsGivenADmabufFormat) {
  const struct {
    const char* what;
    uint32_t object;
    uint32_t shm_format;
    bool compositor_tells_dmabuf;
    std::string expected_extra;
  } kCases[] = {
      {"XRGB8888 frame", kFrame, kXrgb, false, Dmabuf(kFrame, kXr24)},
      {"ARGB8888 frame", kFrame, 0, false, Dmabuf(kFrame, kAr24)},
      {"a later format, its own code", kFrame, 0x34324241, false, Dmabuf(kFrame, 0x34324241)},
      {"the compositor's own format", kFrame, kXrgb, true, ""},
      {"not a frame", kOther, kXrgb, false, ""},
  };
  for (const auto& c : kCases) {
    ScreencopyRelay relay = RelayWithAFrame();
    const std::string told = c.compositor_tells_dmabuf ? Dmabuf(c.object, kXr24) : "";
    const std::string events = Buffer(c.object, c.shm_format) + told + BufferDone(c.object);
    // The added event must come right before the buffer-done event, not merely somewhere in the
    // output.
    EXPECT_EQ(relay.FromCompositor(events),
              Buffer(c.object, c.shm_format) + told + c.expected_extra + BufferDone(c.object))
        << c.what;
  }
}

TEST(ScreencopyRelayTest, MessagesCutAnywhereComeOutWhole) {
  const std::string events = Message(kOther, 2, Words({1, 2})) + Buffer(kFrame, kXrgb) + BufferDone(kFrame);
  const std::string expected =
      Message(kOther, 2, Words({1, 2})) + Buffer(kFrame, kXrgb) + Dmabuf(kFrame, kXr24) + BufferDone(kFrame);
  // Both ends count, so either half may be empty: 48 bytes give 49 cuts, some inside a header.
  for (size_t cut = 0; cut <= events.size(); ++cut) {
    ScreencopyRelay relay = RelayWithAFrame();
    std::string out = relay.FromCompositor(events.substr(0, cut));
    out += relay.FromCompositor(events.substr(cut));
    EXPECT_EQ(out, expected) << "cut at " << cut;
  }
}

TEST(ScreencopyRelayTest, AnIdTheCompositorFreedIsNoLongerAFrame) {
  ScreencopyRelay relay = RelayWithAFrame();
  relay.FromCompositor(Message(1, 1, Words({kFrame})));  // wl_display.delete_id
  const std::string events = Buffer(kFrame, kXrgb) + BufferDone(kFrame);
  // With kFrame still live these bytes would gain a dmabuf event.
  EXPECT_EQ(relay.FromCompositor(events), events);
}

}  // namespace
}  // namespace orvelle_test
