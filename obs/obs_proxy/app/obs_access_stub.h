// How every part of the layer reaches the program: the installed delegate,
// the user profile's folder and its engine preferences.
#ifndef OBS_OBS_PROXY_APP_OBS_ACCESS_STUB_H_
#define OBS_OBS_PROXY_APP_OBS_ACCESS_STUB_H_

#include <string>

class OrvelleProcess;

namespace obs_proxy {

class EnginePreferences;
class ProxyDelegate;

void SetProxyDelegate(ProxyDelegate *delegate);
ProxyDelegate *GetProxyDelegate();
OrvelleProcess *GetProcess();
std::string GetProfileDirectory();
EnginePreferences *GetEnginePreferences();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_APP_OBS_ACCESS_STUB_H_
