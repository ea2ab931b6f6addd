/*
 * Keeps the one UIProxy pointer that GetInstance returns, which the constructor sets and the
 * destructor clears, plus the factory that CreateUIProxy calls to make a proxy.
 */
#include "obs/obs_proxy/public/proxy/ui_proxy.h"

#include "base/logging.h"

namespace obs_proxy_ui {
namespace {

UIProxy *g_ui_proxy = nullptr;
UIProxyFactory g_ui_proxy_factory;

}  // namespace

UIProxy *UIProxy::GetInstance() {
  return g_ui_proxy;
}

UIProxy::UIProxy() {
  DCHECK(g_ui_proxy == nullptr);
  g_ui_proxy = this;
}

UIProxy::~UIProxy() {
  if (g_ui_proxy == this)
    g_ui_proxy = nullptr;
}

void SetUIProxyFactory(UIProxyFactory factory) {
  g_ui_proxy_factory = std::move(factory);
}

// Returns null while no factory is set.
std::unique_ptr<UIProxy> CreateUIProxy() {
  return g_ui_proxy_factory ? g_ui_proxy_factory() : nullptr;
}

}  // namespace obs_proxy_ui
