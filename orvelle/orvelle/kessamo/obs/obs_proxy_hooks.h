// Puts the engine into the main parts' hooks: the service bound at start,
// the engine's preferences on the user profile, the scene collection saved
// and the service destroyed at shutdown.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_

namespace orvelle {

struct MainHooks;

void InstallOBSProxyHooks(MainHooks* hooks);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_HOOKS_H_
