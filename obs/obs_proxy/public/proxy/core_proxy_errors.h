// Exceptions of the engine layer. They leave the layer only from StartOBS
// (the start-up errors) and from the output services' constructors and
// re-creation; scene, item and filter errors are caught inside the layer.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_

#include <stdexcept>

namespace obs_proxy {

#define OBS_PROXY_DECLARE_ERROR(Name, Base) \
  class Name : public Base {                \
   public:                                  \
    using Base::Base;                       \
  }

// Base of the start-up errors; never thrown by itself.
OBS_PROXY_DECLARE_ERROR(CoreInitError, std::runtime_error);
OBS_PROXY_DECLARE_ERROR(StartOBSError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetAudioError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetVideoError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(VideoHardwareNotSupported, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetOutputsError, CoreInitError);

OBS_PROXY_DECLARE_ERROR(CreatingSceneError, std::runtime_error);
OBS_PROXY_DECLARE_ERROR(RemovingSceneError, std::runtime_error);
OBS_PROXY_DECLARE_ERROR(CreatingSceneItemError, std::runtime_error);
OBS_PROXY_DECLARE_ERROR(CreatingFilterError, std::runtime_error);

#undef OBS_PROXY_DECLARE_ERROR

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_
