/*
 * Pins the rules for reading a reply: when it counts as ok, which code it reports and what message
 * and data it keeps. Two helpers build an HttpResult by hand, one for an answer and one for a
 * transport failure, and the tests pass these straight to the decoders without any network.
 */
#include "secret/site_reply.h"

#include <gtest/gtest.h>

#include "secret/public/secret_errors.h"

namespace secret {
namespace {

// Leaves error and complete at their defaults, so the success cases rely on those meaning no error
// and a whole body.
HttpResult Reply(unsigned status, std::string body) {
  HttpResult result;
  result.status = status;
  result.body = std::move(body);
  return result;
}

// Needs a message text, because DecodeFailure copies it and the table test expects a failed reply
// to have a nonempty message.
HttpResult TransportError(int error) {
  HttpResult result;
  result.error = error;
  result.error_message = "boom";
  return result;
}

// An application error stays ok with its own code, such as -629. In the "http error" case the
// status wins: the body says -500 but the code is 500, as the body is not read.
TEST(SiteReplyTest, EnvelopeDecodingTurnsEveryFailureIntoNotOk) {
  struct Case {
    const char* name;
    HttpResult result;
    bool ok;
    int code;
  } cases[] = {
      {"success", Reply(200, R"({"code":0,"message":"","data":{"a":1}})"), true, 0},
      {"application error", Reply(200, R"({"code":-629,"message":"wrong","data":{}})"), true, -629},
      {"timeout", TransportError(kErrorTimeout), false, kErrorTimeout},
      {"refused", TransportError(kErrorConnection), false, kErrorConnection},
      {"http error", Reply(500, R"({"code":-500})"), false, 500},
      {"not json", Reply(200, "<html>"), false, kErrorMalformedReply},
      {"empty body", Reply(200, ""), false, kErrorMalformedReply},
      {"array", Reply(200, "[0]"), false, kErrorMalformedReply},
      {"no code", Reply(200, R"({"message":"x"})"), false, kErrorMalformedReply},
      {"code as text", Reply(200, R"({"code":"0"})"), false, kErrorMalformedReply},
      {"fractional code", Reply(200, R"({"code":0.5})"), false, kErrorMalformedReply},
  };
  for (const Case& c : cases) {
    SiteReply reply = DecodeEnvelope(c.result);
    EXPECT_EQ(reply.ok, c.ok) << c.name;
    EXPECT_EQ(reply.code, c.code) << c.name;
    if (!reply.ok)
      EXPECT_FALSE(reply.message.empty()) << c.name;
  }
}

// The site can attach data to an error code, as with the page url here, so a nonzero code must not
// discard it.
TEST(SiteReplyTest, EnvelopeKeepsMessageAndDataOfAnErrorReply) {
  SiteReply reply =
      DecodeEnvelope(Reply(200, R"({"code":-105,"message":"验证码","data":{"url":"/page/c"}})"));
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.message, "验证码");
  EXPECT_EQ(reply.data.value("url", ""), "/page/c");
}

// The same 304 given to DecodeEnvelope would be a failure; only a plain resource may answer that
// its copy is still current.
TEST(SiteReplyTest, ResourceAcceptsOnlyOkAndNotModified) {
  EXPECT_TRUE(DecodeResource(Reply(200, "bytes")).ok);
  EXPECT_TRUE(DecodeResource(Reply(304, "")).ok);
  EXPECT_FALSE(DecodeResource(Reply(404, "")).ok);
  EXPECT_FALSE(DecodeResource(TransportError(kErrorConnection)).ok);
}

}  // namespace
}  // namespace secret
