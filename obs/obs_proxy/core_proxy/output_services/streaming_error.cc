/*
 * Translates libobs stop codes into the program's streaming and recording errors, and takes apart
 * the last-error text of an output. The two mappings are plain switches whose default logs the
 * code. The parser repeatedly cuts tags out of a copy of the text, collecting values by name,
 * until the pattern finds no more.
 */
#include "obs/obs_proxy/core_proxy/output_services/streaming_error.h"

#include <map>
#include <regex>

#include <obs-defs.h>

#include "base/logging.h"

namespace obs_proxy {

namespace {

// The back reference \1 makes the closing name equal the opening one, and the lazy value stops at
// the first such end. A dot matches no line break, so a value cannot span lines. Compiled once, on
// first use.
const std::regex& TagPattern() {
  static const std::regex pattern("(?:=(?:([^=]+)_BEGIN)=(.*?)=\\1_END=)", std::regex::ECMAScript);
  return pattern;
}

}  // namespace

StreamingErrorCode StreamingErrorCodeFromStopCode(int64_t code) {
  switch (code) {
    case OBS_OUTPUT_BAD_PATH:
      return StreamingErrorCode::BadPath;
    case OBS_OUTPUT_CONNECT_FAILED:
      return StreamingErrorCode::ConnectFailed;
    case OBS_OUTPUT_INVALID_STREAM:
      return StreamingErrorCode::InvalidStream;
    case OBS_OUTPUT_DISCONNECTED:
      return StreamingErrorCode::Disconnected;
    default:
      LOG(WARNING) << "Unidentified streaming error: " << code;
      return StreamingErrorCode::Unidentified;
  }
}

RecordingErrorKind RecordingErrorKindFromStopCode(int64_t code) {
  switch (code) {
    case OBS_OUTPUT_UNSUPPORTED:
      return kRecordingErrorUnsupported;
    case OBS_OUTPUT_NO_SPACE:
      return kRecordingErrorNoSpace;
    default:
      LOG(WARNING) << "Unidentified recording error: " << code;
      return kRecordingErrorUnidentified;
  }
}

StreamingErrorDetails ParseTaggedLastError(const std::string& last_error) {
  std::map<std::string, std::string> tags;
  std::string rest = last_error;
  std::smatch match;
  // Each pass removes one whole tag and starts again from the beginning, so a
  // tag that only forms once an inner one is gone is found as well.
  while (std::regex_search(rest, match, TagPattern())) {
    if (match[1].matched && match[2].matched)
      tags[match[1].str()] = match[2].str();
    // Erasing invalidates the iterators in |match|, so the values are copied out first.
    rest.erase(match.position(0), match.length(0));
  }
  StreamingErrorDetails details;
  // operator[] yields an empty string for a tag that was absent.
  details.rtmp_error_format = tags["RTMP_ERRFMT"];
  details.rtmp_error_message = tags["RTMP_ERRMSG"];
  details.stripped_last_error = rest;
  return details;
}

}  // namespace obs_proxy
