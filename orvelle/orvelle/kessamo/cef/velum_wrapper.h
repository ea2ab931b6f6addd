// The main library's side of the bridge library plugins/libvelum.so: it
// loads the library on the FILE thread, binds its twelve exports, starts it
// on the UI thread, and forwards the program's browser operations to it
// while it is valid. The bridge's callbacks are copied and re-posted to the
// UI thread, where observers (the embedded browser views) receive them.
// It also hands the signed-in account's cookies to the browsers, once per
// process. UI thread unless noted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "secret/public/account_info.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/rect.h"
#include "velum/kessamo/velum_types.h"

class VelumWrapperObserver {
 public:
  virtual ~VelumWrapperObserver() = default;
  virtual void OnVelumInitStatus(bool success) {}
  virtual void OnTokenCookiesSet(bool all_success) {}
  virtual void OnVelumBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                                     const VelumValueMap* args) {}
};

class VelumWrapper {
 public:
  static VelumWrapper* GetInstance();

  // Schedules the load; nothing while a load is under way or once valid.
  void LoadVelumCore();
  bool IsValid() const;
  bool token_cookies_set() const { return token_cookies_set_; }

  void AddObserver(VelumWrapperObserver* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(VelumWrapperObserver* observer) { observers_.RemoveObserver(observer); }

  int64_t NextTaskId() { return task_id_counter_++; }

  // |parent| is the GTK container the page goes into; |rect| is in its
  // coordinates.
  bool CreateEmbeddedBrowser(const VelumBrowserKey& key, gfx::NativeView parent, const gfx::Rect& rect,
                             const std::string& url);
  bool CloseBrowser(const VelumBrowserKey& key);
  bool LoadUrl(const VelumBrowserKey& key, const std::string& url);
  bool ResizeBrowser(const VelumBrowserKey& key);
  bool RepaintBrowser(const VelumBrowserKey& key);
  bool ExecuteJsFunction(const VelumBrowserKey& key, const std::string& name, const VelumValueList* args);
  bool ExecuteJsFunctionWithKV(const VelumBrowserKey& key, const std::string& name, const VelumValueMap* values);

  // Writes the account's cookies (secret::AccountInfo's cookies and their
  // domains) into the browsers once; queued while the bridge is loading.
  void SetTarkamiTokenCookies();

  // Stops the bridge; the library stays loaded for the rest of the process.
  void Shutdown();

 private:
  // The twelve exports, resolved in this order.
  struct Exports {
    velum_init_module_fn init_module = nullptr;
    velum_shutdown_module_fn shutdown_module = nullptr;
    velum_set_cookie_fn set_cookie = nullptr;
    velum_register_callback_fn register_callback = nullptr;
    velum_execute_js_function_fn execute_js_function = nullptr;
    velum_execute_js_function_with_kv_fn execute_js_function_with_kv = nullptr;
    velum_load_url_fn load_url = nullptr;
    velum_create_popup_browser_fn create_popup_browser = nullptr;
    velum_create_embedded_browser_fn create_embedded_browser = nullptr;
    velum_close_browser_fn close_browser = nullptr;
    velum_resize_browser_fn resize_browser = nullptr;
    velum_repaint_browser_fn repaint_browser = nullptr;
  };
  friend class VelumWrapperTestAccess;

  VelumWrapper();
  ~VelumWrapper();

  bool CheckValid() const;
  void LoadOnFileThread();
  void StartOnUIThread();
  void VelumInitStatusCallback(bool success);
  void VelumCommonEvent(const std::string& name, const VelumValueMap* args);
  void VelumBrowserMessage(const VelumBrowserKey& key, const std::string& name, const VelumValueMap* args);
  void OnSetCookieTaskCompleted(const VelumValueMap* args);

  static void InitStatusOnWorkerThread(bool success);
  static void CommonEventOnWorkerThread(const std::string* name, VelumValueMap* args);
  static void MsgReceivedOnWorkerThread(const VelumBrowserKey* key, const std::string* name, VelumValueMap* args);

  bool valid_ = false;
  bool loading_ = false;
  bool token_cookies_set_ = false;
  int32_t set_tarkami_token_cookie_task_id_ = -1;
  int64_t task_id_counter_ = 0;
  void* library_ = nullptr;
  Exports* exports_;
  std::vector<std::pair<int32_t, base::Closure>> pending_tasks_;
  // The signed-in account whose cookies the browsers get; none before the
  // service core exists.
  std::function<std::optional<secret::AccountInfo>()> account_info_;
  base::ObserverList<VelumWrapperObserver> observers_;
  base::WeakPtrFactory<VelumWrapper> weak_factory_{this};
};
