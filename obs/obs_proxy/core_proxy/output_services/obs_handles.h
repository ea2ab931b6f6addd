/*
 * Wraps libobs pointers in unique_ptr types whose deleters drop one reference. A unique_ptr skips
 * its deleter when it is null, so an empty handle releases nothing. A handle takes over the
 * reference it is given: fill it from a create or get_ref call, not from a borrowed pointer.
 */
#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_HANDLES_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_HANDLES_H_

#include <memory>

#include <obs.h>

namespace obs_proxy {

// Owning handles of libobs objects: each holds one reference and releases it
// when reset or destroyed.
struct OutputReleaser {
  void operator()(obs_output_t* output) const { obs_output_release(output); }
};
struct EncoderReleaser {
  void operator()(obs_encoder_t* encoder) const { obs_encoder_release(encoder); }
};
struct ServiceReleaser {
  void operator()(obs_service_t* service) const { obs_service_release(service); }
};
struct DataReleaser {
  void operator()(obs_data_t* data) const { obs_data_release(data); }
};

using ScopedOutput = std::unique_ptr<obs_output_t, OutputReleaser>;
using ScopedEncoder = std::unique_ptr<obs_encoder_t, EncoderReleaser>;
using ScopedService = std::unique_ptr<obs_service_t, ServiceReleaser>;
using ScopedData = std::unique_ptr<obs_data_t, DataReleaser>;

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_HANDLES_H_
