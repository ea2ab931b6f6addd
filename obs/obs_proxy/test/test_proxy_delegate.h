// Test support for code on top of the engine layer: a ProxyDelegate with a
// profile folder of its own and an in-memory preference table holding the
// engine's defaults (640x360 at 30 fps, 48 kHz stereo, devices "default").
// Needs a MessageLoop on the test thread, as the layer posts to it.
#ifndef OBS_OBS_PROXY_TEST_TEST_PROXY_DELEGATE_H_
#define OBS_OBS_PROXY_TEST_TEST_PROXY_DELEGATE_H_

#include <map>
#include <memory>
#include <string>

#include "obs/obs_proxy/public/proxy/engine_preferences.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"

namespace obs_proxy {
namespace test {

class TablePreferences : public EnginePreferences {
 public:
  TablePreferences();

  void Set(const std::string &key, const std::string &value) { values_[key] = value; }
  void Set(const std::string &key, int value) { values_[key] = std::to_string(value); }

  // EnginePreferences:
  int GetInteger(const std::string &key) const override;
  bool GetBoolean(const std::string &key) const override;
  double GetDouble(const std::string &key) const override;
  std::string GetString(const std::string &key) const override;
  void SetString(const std::string &key, const std::string &value) override { Set(key, value); }

 private:
  std::map<std::string, std::string> values_;
};

class TestProxyDelegate : public ProxyDelegate {
 public:
  TestProxyDelegate();
  ~TestProxyDelegate() override;

  TablePreferences &prefs() { return prefs_; }
  // Makes the layer read |prefs| instead of the table from now on (null
  // goes back to the table); |prefs| must outlive its use.
  void UsePreferences(EnginePreferences *prefs) { preferences_ = prefs ? prefs : &prefs_; }
  CoreProxy *core_proxy() { return core_proxy_.get(); }
  // Destroys the core proxy (and with it the collection).
  void ResetCoreProxy() { core_proxy_.reset(); }
  const std::string &profile_dir() const { return profile_dir_; }

  // ProxyDelegate:
  OrvelleProcess *GetProcess() override { return nullptr; }
  EnginePreferences *GetEnginePreferences() override { return preferences_; }
  std::string GetProfileDirectory() override { return profile_dir_; }
  void SetCoreProxy(std::unique_ptr<CoreProxy> core_proxy) override { core_proxy_ = std::move(core_proxy); }
  void SetUIProxy(std::unique_ptr<obs_proxy_ui::UIProxy> ui_proxy) override { ui_proxy_ = std::move(ui_proxy); }

 private:
  TablePreferences prefs_;
  EnginePreferences *preferences_ = &prefs_;
  std::string profile_dir_;
  std::unique_ptr<CoreProxy> core_proxy_;
  std::unique_ptr<obs_proxy_ui::UIProxy> ui_proxy_;
};

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_TEST_TEST_PROXY_DELEGATE_H_
