// Exceptions of the engine layer. They leave the layer only from StartOBS
// (the start-up errors) and from the output services' constructors and
// re-creation; scene, item and filter errors are caught inside the layer.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_

#include <stdexcept>

namespace obs_proxy {

// Base of the start-up errors; never thrown by itself.
class CoreInitError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

#define OBS_PROXY_DECLARE_ERROR(Name, Base) \
  class Name : public Base {                \
   public:                                  \
    using Base::Base;                       \
  }

OBS_PROXY_DECLARE_ERROR(StartOBSError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetAudioError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetVideoError, CoreInitError);
OBS_PROXY_DECLARE_ERROR(VideoHardwareNotSupported, CoreInitError);
OBS_PROXY_DECLARE_ERROR(ResetOutputsError, CoreInitError);

#undef OBS_PROXY_DECLARE_ERROR

#define OBS_PROXY_DECLARE_LAYER_ERROR(Name) \
  class Name : public std::runtime_error {  \
   public:                                  \
    using runtime_error::runtime_error;     \
  }

OBS_PROXY_DECLARE_LAYER_ERROR(CreatingSceneError);
OBS_PROXY_DECLARE_LAYER_ERROR(RemovingSceneError);
OBS_PROXY_DECLARE_LAYER_ERROR(CreatingSceneItemError);
OBS_PROXY_DECLARE_LAYER_ERROR(CreatingFilterError);

#undef OBS_PROXY_DECLARE_LAYER_ERROR

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_CORE_PROXY_ERRORS_H_
