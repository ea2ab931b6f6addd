// Routes libobs's log lines into the program's log, then on to the handler
// that was installed before (so nothing that listened before goes deaf).
#ifndef OBS_OBS_PROXY_CORE_PROXY_CORE_OBS_LOG_HOOK_H_
#define OBS_OBS_PROXY_CORE_PROXY_CORE_OBS_LOG_HOOK_H_

namespace obs_proxy {

// Call before obs_startup. Installing again while the hook is in place
// changes nothing.
void InstallOBSLogHook();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_CORE_OBS_LOG_HOOK_H_
