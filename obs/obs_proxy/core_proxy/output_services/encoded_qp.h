#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODED_QP_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODED_QP_H_

#include <obs.h>

#include <cstring>
#include <optional>

namespace obs_proxy {

// The rounded quantiser of an "encoded_qp" signal (string "frame_type",
// float "qp") of a P picture: the stream's rating follows P pictures alone.
inline std::optional<int> EncodedPQp(calldata_t* params) {
  const char* frame_type = calldata_string(params, "frame_type");
  if (!frame_type || std::strcmp(frame_type, "P") != 0)
    return std::nullopt;
  double qp = 0;
  calldata_get_float(params, "qp", &qp);
  return static_cast<int>(qp + 0.5);
}

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODED_QP_H_
