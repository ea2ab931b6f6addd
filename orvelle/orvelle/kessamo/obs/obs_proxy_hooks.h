// Puts the engine into the main parts' hooks: the service bound at start,
// the engine's preferences on the user profile, the scene collection saved
// and the service destroyed at shutdown.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_

namespace orvelle {

struct MainHooks;

// How the engine ends at shutdown, once its layer is gone.
enum class EngineEnd {
  // Stopped and freed: a process that starts engines again (tests).
  kShutDown,
  // Left to the process's end: the program's entry ends the process at once
  // after its own teardown, and the kernel takes the engine's threads and
  // memory with it. By then no output is left: releasing the layer's
  // outputs waits for the recording's muxer to finish its file.
  kWithTheProcess,
};

void InstallOBSProxyHooks(MainHooks* hooks, EngineEnd end = EngineEnd::kShutDown);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_
