#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_FACTORY_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_FACTORY_H_

namespace obs_proxy {

// Has the engine build the streaming and recording output service (on the
// user profile's engine preferences, signals connected) when it starts.
// Call before CoreProxy::StartOBS, on the UI thread.
void InstallOutputServiceFactory();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_FACTORY_H_
