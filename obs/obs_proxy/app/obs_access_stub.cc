/*
 * Keeps the one delegate pointer through which the layer reaches the program. SetProxyDelegate
 * must run before the other functions, and the delegate is not owned here, so it must outlive its
 * use.
 */
#include "obs/obs_proxy/app/obs_access_stub.h"

#include "base/logging.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"

namespace obs_proxy {
namespace {

ProxyDelegate *g_proxy_delegate = nullptr;

}  // namespace

void SetProxyDelegate(ProxyDelegate *delegate) {
  g_proxy_delegate = delegate;
}

ProxyDelegate *GetProxyDelegate() {
  DCHECK(g_proxy_delegate != nullptr);
  return g_proxy_delegate;
}

OrvelleProcess *GetProcess() {
  OrvelleProcess *process = GetProxyDelegate()->GetProcess();
  DCHECK(process != nullptr);
  return process;
}

std::string GetProfileDirectory() {
  return GetProxyDelegate()->GetProfileDirectory();
}

EnginePreferences *GetEnginePreferences() {
  return GetProxyDelegate()->GetEnginePreferences();
}

}  // namespace obs_proxy
