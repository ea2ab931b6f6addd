/*
 * Builds RTMP traffic byte by byte and checks the verdict the gate reaches on it. Small helpers
 * encode AMF0 values, Chunked wraps them as messages, and Join strings the messages together
 * behind a handshake. The table test feeds each conversation to two fresh gates, once whole and
 * once in single bytes. The second test checks that a refusal is final and what its reason leaves
 * out.
 */
#include "obs/plugins/rtmp_publish_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelle_sources {
namespace {

using Bytes = std::vector<uint8_t>;
using Verdict = RtmpPublishGate::Verdict;

// AMF0 values.
Bytes Str(const std::string& text) {
  // Marker 2, then the length in two bytes, high byte first: "live" starts with 02 00 04.
  Bytes out = {0x02, static_cast<uint8_t>(text.size() >> 8), static_cast<uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}
// The double 1.0, used as the transaction id, which the gate skips.
Bytes Num() { return Bytes{0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}; }
Bytes Null() { return Bytes{0x05}; }
// Keys carry a length but no marker, unlike string values. An empty key and 0x09 close the object.
Bytes Object(const std::vector<std::pair<std::string, Bytes>>& properties) {
  Bytes out = {0x03};
  for (const auto& [key, value] : properties) {
    out.push_back(static_cast<uint8_t>(key.size() >> 8));
    out.push_back(static_cast<uint8_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), value.begin(), value.end());
  }
  out.insert(out.end(), {0x00, 0x00, 0x09});
  return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// One message on chunk stream 3, split into chunks of |chunk_size|: a
// full header first, then one-byte continuation headers.
Bytes Chunked(uint8_t type, const Bytes& message, size_t chunk_size = 128) {
  // 0x03 is the full header form on stream 3. Time, length and type follow, then the message
  // stream id 1, low byte first. A message of 40 bytes has the length 00 00 28.
  Bytes out = {0x03, 0, 0, 0, static_cast<uint8_t>(message.size() >> 16), static_cast<uint8_t>(message.size() >> 8),
               static_cast<uint8_t>(message.size()), type, 1, 0, 0, 0};
  for (size_t at = 0; at < message.size(); at += chunk_size) {
    // The first piece follows the full header directly. A message of 300 bytes is cut into 128,
    // 128 and 44, with 0xC3 before the second and third.
    if (at > 0)
      out.push_back(0xC3);
    out.insert(out.end(), message.begin() + at, message.begin() + std::min(message.size(), at + chunk_size));
  }
  return out;
}

Bytes Handshake() {
  // The version byte and two blocks of filler, 3073 bytes in all. The gate counts these bytes
  // without looking at them, so the filler may be anything.
  Bytes out(1 + 1536 + 1536, 0x5A);
  out[0] = 3;
  return out;
}

// A connect as publishing tools send it: long enough to span chunks.
Bytes Connect(const std::string& app) {
  // For "kessamo" the message has 152 bytes, so a chunk header falls inside it after 128. The last
  // property is a boolean, which the gate has to skip.
  return Chunked(20, Join({Str("connect"), Num(),
                           Object({{"app", Str(app)},
                                   {"type", Str("nonprivate")},
                                   {"flashVer", Str("FMLE/3.0 (compatible; FMSc/1.0)")},
                                   {"tcUrl", Str("rtmp://192.168.1.20:40123/" + app)},
                                   {"fpad", Bytes{0x01, 0x00}}})}));
}
Bytes Command(const std::string& name, const std::string& stream) {
  return Chunked(20, Join({Str(name), Num(), Null(), Str(stream)}));
}
Bytes Publish(const std::string& stream) { return Join({Command("publish", stream), Str("live")}); }

TEST(RtmpPublishGateTest, ChecksTheApplicationAndTheStream) {
  // Carries no stream name, so the gate must let it pass without a verdict.
  const Bytes create_stream = Chunked(20, Join({Str("createStream"), Num(), Null()}));
  const struct Case {
    const char* what;
    Bytes bytes;
    Verdict verdict;
  } cases[] = {
      {"the paired stream", Join({Handshake(), Connect("kessamo"), create_stream, Publish("k3y")}), Verdict::kAccepted},
      {"only the handshake", Handshake(), Verdict::kPending},
      {"connected, not yet published", Join({Handshake(), Connect("kessamo"), create_stream}), Verdict::kPending},
      {"another application", Join({Handshake(), Connect("live"), Publish("k3y")}), Verdict::kRefused},
      {"another key", Join({Handshake(), Connect("kessamo"), Publish("old-key")}), Verdict::kRefused},
      {"another key named first", Join({Handshake(), Connect("kessamo"), Command("FCPublish", "old-key")}),
       Verdict::kRefused},
      {"the key named first", Join({Handshake(), Connect("kessamo"), Command("releaseStream", "k3y"),
                                    Command("FCPublish", "k3y"), Publish("k3y")}),
       Verdict::kAccepted},
      {"no key", Join({Handshake(), Connect("kessamo"), Publish("")}), Verdict::kRefused},
      {"publish without connect", Join({Handshake(), Publish("k3y")}), Verdict::kRefused},
      {"a play", Join({Handshake(), Connect("kessamo"), Command("play", "k3y")}), Verdict::kRefused},
      {"media first", Join({Handshake(), Connect("kessamo"), Chunked(9, Bytes(40, 0x17))}), Verdict::kRefused},
      {"a bigger chunk size", Join({Handshake(), Chunked(1, Bytes{0, 0, 0x10, 0}),
                                    Chunked(20, Join({Str("connect"), Num(), Object({{"app", Str("kessamo")},
                                                      {"tcUrl", Str(std::string(300, 'u'))}})}), 4096),
                                    Publish("k3y")}),
       Verdict::kAccepted},
      {"an endless stream of junk", Join({Handshake(), Bytes(70 * 1024, 0xC3)}), Verdict::kRefused},
  };
  // Two rows depend on counting. In the bigger chunk size row 00 00 10 00 sets 4096, and the
  // 348-byte connect comes in one piece; at 128 the gate would read its later bytes as headers. In
  // the junk row each 0xC3 is a complete empty chunk, so only the byte limit can refuse it.
  for (const Case& c : cases) {
    RtmpPublishGate whole("kessamo", "k3y");
    EXPECT_EQ(whole.Feed(c.bytes.data(), c.bytes.size()), c.verdict) << c.what;
    // The same bytes one at a time, as a slow network hands them over.
    RtmpPublishGate trickled("kessamo", "k3y");
    // Stops the parser at each place where a chunk can be incomplete, which the single call above
    // does not.
    for (uint8_t byte : c.bytes)
      trickled.Feed(&byte, 1);
    EXPECT_EQ(trickled.verdict(), c.verdict) << c.what << " (byte by byte)";
  }
}

TEST(RtmpPublishGateTest, AVerdictStaysAndTheReasonNamesNoKey) {
  RtmpPublishGate gate("kessamo", "k3y");
  const Bytes wrong = Join({Handshake(), Connect("kessamo"), Publish("guess")});
  ASSERT_EQ(gate.Feed(wrong.data(), wrong.size()), Verdict::kRefused);
  // The stream name that was sent must not appear in the reason, since the server logs it.
  EXPECT_EQ(gate.reason().find("guess"), std::string::npos);
  const Bytes right = Publish("k3y");
  // The right key after a refusal changes nothing; a publisher has to connect again to get a new
  // gate.
  EXPECT_EQ(gate.Feed(right.data(), right.size()), Verdict::kRefused);
}

}  // namespace
}  // namespace orvelle_sources
