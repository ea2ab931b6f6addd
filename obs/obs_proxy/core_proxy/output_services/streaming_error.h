#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_ERROR_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_ERROR_H_

#include <cstdint>
#include <string>

#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"

namespace obs_proxy {

// Maps the RTMP output's stop code (non-zero) to the error the program
// reports. Codes it does not know are logged once and become Unidentified.
StreamingErrorCode StreamingErrorCodeFromStopCode(int64_t code);

// Maps the file output's stop code (non-zero) to a recording error kind.
RecordingErrorKind RecordingErrorKindFromStopCode(int64_t code);

// Splits an output's last error into its tagged parts and the rest. Tags are
// written "=NAME_BEGIN=value=NAME_END="; the values of RTMP_ERRFMT and
// RTMP_ERRMSG fill the first two fields, the untagged remainder the third.
// The other fields of the result stay empty.
StreamingErrorDetails ParseTaggedLastError(const std::string& last_error);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_ERROR_H_
