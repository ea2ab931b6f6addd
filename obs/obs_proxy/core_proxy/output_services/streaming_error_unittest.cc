/*
 * Checks the stop code mappings and the tag parser on tables of cases, then RtmpLogTap, which
 * produces the tagged text the parser reads. The last test joins both halves: log lines go into
 * the tap through Feed, BuildLastError writes them as tags, and ParseTaggedLastError splits them
 * again. The tap is one shared object, so that test clears it before and after use.
 */
#include "obs/obs_proxy/core_proxy/output_services/streaming_error.h"

#include <obs-defs.h>
#include <util/base.h>

#include <gtest/gtest.h>

#include "obs/obs_proxy/core_proxy/output_services/rtmp_log_tap.h"

namespace obs_proxy {
namespace {

// OBS_OUTPUT_ERROR and OBS_OUTPUT_ENCODE_ERROR are real libobs codes without a case of their own
// in the switch; they and the unlisted -100 take the default branch.
TEST(StreamingErrorTest, StopCodesMapToErrorCodes) {
  struct Case {
    int64_t stop_code;
    StreamingErrorCode expected;
  } cases[] = {
      {OBS_OUTPUT_BAD_PATH, StreamingErrorCode::BadPath},
      {OBS_OUTPUT_CONNECT_FAILED, StreamingErrorCode::ConnectFailed},
      {OBS_OUTPUT_INVALID_STREAM, StreamingErrorCode::InvalidStream},
      {OBS_OUTPUT_DISCONNECTED, StreamingErrorCode::Disconnected},
      {OBS_OUTPUT_ERROR, StreamingErrorCode::Unidentified},
      {OBS_OUTPUT_ENCODE_ERROR, StreamingErrorCode::Unidentified},
      {-100, StreamingErrorCode::Unidentified},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, StreamingErrorCodeFromStopCode(c.stop_code)) << c.stop_code;
}

TEST(StreamingErrorTest, StopCodesMapToRecordingKinds) {
  EXPECT_EQ(kRecordingErrorUnsupported, RecordingErrorKindFromStopCode(OBS_OUTPUT_UNSUPPORTED));
  EXPECT_EQ(kRecordingErrorNoSpace, RecordingErrorKindFromStopCode(OBS_OUTPUT_NO_SPACE));
  EXPECT_EQ(kRecordingErrorUnidentified, RecordingErrorKindFromStopCode(OBS_OUTPUT_ENCODE_ERROR));
}

// The equals signs around a tag belong to it and vanish with it: "a", a tag and "b" leave "ab".
// Text without a complete tag comes back unchanged.
TEST(StreamingErrorTest, TaggedLastErrorSplitsIntoParts) {
  struct Case {
    const char* last_error;
    const char* format;
    const char* message;
    const char* stripped;
  } cases[] = {
      {"", "", "", ""},
      {"plain text", "", "", "plain text"},
      {"=RTMP_ERRFMT_BEGIN=%s, failed=RTMP_ERRFMT_END=Could not connect", "%s, failed", "", "Could not connect"},
      {"a=RTMP_ERRMSG_BEGIN=NetStream.Publish.BadName=RTMP_ERRMSG_END=b", "", "NetStream.Publish.BadName", "ab"},
      // Opened with one name and closed with another: not a tag.
      {"=RTMP_ERRFMT_BEGIN=x=RTMP_ERRMSG_END=rest", "", "", "=RTMP_ERRFMT_BEGIN=x=RTMP_ERRMSG_END=rest"},
      // A later equal tag wins; unknown tags are removed too.
      {"=RTMP_ERRMSG_BEGIN=one=RTMP_ERRMSG_END==X_BEGIN=y=X_END==RTMP_ERRMSG_BEGIN=two=RTMP_ERRMSG_END=tail", "",
       "two", "tail"},
      // Values may hold '=' (a query of the publish URL).
      {"=RTMP_ERRMSG_BEGIN=app?k=v=RTMP_ERRMSG_END=", "", "app?k=v", ""},
  };
  for (const Case& c : cases) {
    StreamingErrorDetails details = ParseTaggedLastError(c.last_error);
    EXPECT_EQ(c.format, details.rtmp_error_format) << c.last_error;
    EXPECT_EQ(c.message, details.rtmp_error_message) << c.last_error;
    EXPECT_EQ(c.stripped, details.stripped_last_error) << c.last_error;
    // The parser leaves these fields at their defaults; other code fills them.
    EXPECT_TRUE(details.ingest_server.empty());
    EXPECT_EQ(0, details.cdn_line_used);
  }
}

// Recognition works on the format string, before any arguments are filled in. The library's lines
// carry no common prefix, while other modules' lines, even one about an RTMP stream, must be
// refused, as must a null format.
TEST(RtmpLogTapTest, RecognisesTheRtmpLibraryLines) {
  struct Case {
    const char* format;
    bool expected;
  } cases[] = {
      {"%s, RTMP send error %d (%d bytes)", true},
      {"%s is offline. Try a different server (ECONNREFUSED).", true},
      {"Could not resolve %s: %s (%d)", true},
      {"RTMP_TLS_LoadCerts: Failed to load root certificate chains", true},
      {"[rtmp stream: '%s'] Connection to %s failed: %d", false},
      {"output '%s' (%s) created", false},
      {nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, RtmpLogTap::IsRtmpLibraryLine(c.format)) << (c.format ? c.format : "(null)");
}

// Take expects a va_list, as a libobs log handler receives it; this wrapper builds one from
// ordinary arguments.
void Feed(RtmpLogTap& tap, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  tap.Take(level, format, args);
  va_end(args);
}

TEST(RtmpLogTapTest, BuildsATaggedLastErrorWithoutTheStreamKey) {
  RtmpLogTap& tap = RtmpLogTap::Get();
  tap.Clear();
  // With no line collected, the last error is the bare description of the stop code, without tags.
  EXPECT_EQ(DescribeStopCode(OBS_OUTPUT_CONNECT_FAILED), tap.BuildLastError(OBS_OUTPUT_CONNECT_FAILED));

  // The secret is set before the lines are fed, so the key in the first one must come out as
  // "***".
  tap.SetSecret("key123");
  Feed(tap, LOG_INFO, "%s, error description: %s", "HandleInvoke", "bad key key123");
  // Neither this debug line nor the following one, whose format is not the library's, may displace
  // the first line in the result.
  Feed(tap, LOG_DEBUG, "%s, ignored at debug level", "X");
  Feed(tap, LOG_INFO, "output '%s' stopped", "other");

  StreamingErrorDetails details = ParseTaggedLastError(tap.BuildLastError(OBS_OUTPUT_INVALID_STREAM));
  EXPECT_EQ("%s, error description: %s", details.rtmp_error_format);
  EXPECT_EQ("HandleInvoke, error description: bad key ***", details.rtmp_error_message);
  // Once the tags are cut out, what remains is exactly the stop code's description.
  EXPECT_EQ(DescribeStopCode(OBS_OUTPUT_INVALID_STREAM), details.stripped_last_error);
  // Resets the shared tap so that neither the secret nor the lines reach a later test.
  tap.SetSecret(std::string());
  tap.Clear();
}

}  // namespace
}  // namespace obs_proxy
