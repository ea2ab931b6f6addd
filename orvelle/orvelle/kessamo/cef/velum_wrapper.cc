/*
 * Brings up the web bridge library and relays traffic both ways. LoadVelumCore hops to the FILE
 * thread, which fills the export table, then back to the UI thread to start the bridge; the
 * forwarding calls open only when the bridge reports success. Its callbacks are static functions
 * that copy what they were lent and post to the UI thread, where the single instance updates its
 * state and tells observers. Cookie writing hangs on that state: an early request waits in the
 * pending list, and one task id marks the write in flight.
 */
#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/secret_core.h"

namespace {

constexpr char kPluginsFolder[] = "plugins";
constexpr char kVelumLibrary[] = "libvelum.so";
// Events are told apart by comparing these texts, so they must match what the bridge sends
// exactly.
constexpr char kSetCookieTaskCompleted[] = "kessamo_cef_set_cookie_task_completed";
constexpr char kJsMessageForTest[] = "kessamo_cef_js_msg_for_test";
constexpr char kJsFuncForNativeInvoke[] = "JsFuncForNativeInvoke";

// Looked up afresh for each cookie write, not cached, so it gives the account of that moment;
// empty while the process object or its core is absent.
std::optional<secret::AccountInfo> SignedInAccount() {
  OrvelleProcess* process = GetOrvelleProcess();
  secret::SecretCore* core = process ? process->secret_core() : nullptr;
  if (!core)
    return std::nullopt;
  return core->account_info();
}

}  // namespace

// Built on first use and kept until static destruction, which the tasks below rely on when they
// bind the instance unretained.
VelumWrapper* VelumWrapper::GetInstance() {
  static VelumWrapper wrapper;
  return &wrapper;
}

VelumWrapper::VelumWrapper() : exports_(new Exports), account_info_(&SignedInAccount) {}

// The library is never unloaded: its web views and GLib sources may
// outlive any moment at which unloading would be safe.
VelumWrapper::~VelumWrapper() {
  valid_ = false;
  delete exports_;
}

// Both halves matter: library_ is set once the exports are bound, valid_ only after the bridge
// reports a successful start. Between the two, calls are still refused.
bool VelumWrapper::IsValid() const {
  return library_ && valid_;
}

// Guards the browser operations, where a call before start-up is an error worth logging.
// SetTarkamiTokenCookies asks IsValid instead, because being early is normal there.
bool VelumWrapper::CheckValid() const {
  if (IsValid())
    return true;
  LOG(ERROR) << "Check failed: IsValid(). ";
  return false;
}

void VelumWrapper::LoadVelumCore() {
  if (loading_ || IsValid())
    return;
  // Set before posting, so a second call made before the FILE task runs does not queue another
  // load.
  loading_ = true;
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE,
                          base::Bind(&VelumWrapper::LoadOnFileThread, base::Unretained(this)));
}

void VelumWrapper::LoadOnFileThread() {
  if (OrvelleThread::CurrentlyOn(OrvelleThread::UI))
    LOG(ERROR) << "Check failed: !OrvelleThread::CurrentlyOn(OrvelleThread::UI). ";
  if (library_)
    return;
  const base::FilePath path =
      OrvelleContext::Current()->GetMainDirectory().Append(kPluginsFolder).Append(kVelumLibrary);
  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the library's symbols out of later lookups by others.
  void* library = dlopen(path.value().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    LOG(ERROR) << "faild to load web module! " << dlerror();
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  // Bound into a local table and copied to exports_ only when complete, so the shared table is
  // never half filled.
  Exports exports;
  bool complete = true;
  auto bind = [library, &complete](auto* slot, const char* name) {
    *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(dlsym(library, name));
    // A missing name does not stop the binding, so one run logs each name that is absent.
    if (!*slot) {
      LOG(ERROR) << "load web proc faild! -> " << name;
      complete = false;
    }
  };
  bind(&exports.init_module, "velum_init_module");
  bind(&exports.shutdown_module, "velum_shutdown_module");
  bind(&exports.set_cookie, "velum_set_cookie");
  bind(&exports.register_callback, "velum_register_callback");
  bind(&exports.execute_js_function, "velum_execute_js_function");
  bind(&exports.execute_js_function_with_kv, "velum_execute_js_function_with_kv");
  bind(&exports.load_url, "velum_load_url");
  bind(&exports.create_popup_browser, "velum_create_popup_browser");
  bind(&exports.create_embedded_browser, "velum_create_embedded_browser");
  bind(&exports.close_browser, "velum_close_browser");
  bind(&exports.resize_browser, "velum_resize_browser");
  bind(&exports.repaint_browser, "velum_repaint_browser");
  if (!complete) {
    LOG(ERROR) << "invalid web module!";
    LOG(ERROR) << "Check failed: false. ";
    // Unloading is possible here because nothing in the bridge has been started yet; library_
    // stays null.
    dlclose(library);
    return;
  }
  *exports_ = exports;
  library_ = library;
  // WebKit lives on GTK's main thread: the bridge starts there.
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                          base::Bind(&VelumWrapper::StartOnUIThread, base::Unretained(this)));
}

// Callbacks are registered before init_module so the status report has somewhere to go. The struct
// is a local, so the bridge must copy it during the call.
void VelumWrapper::StartOnUIThread() {
  VelumCallbacks callbacks;
  callbacks.init_status = &VelumWrapper::InitStatusOnWorkerThread;
  callbacks.common_event = &VelumWrapper::CommonEventOnWorkerThread;
  callbacks.browser_message = &VelumWrapper::MsgReceivedOnWorkerThread;
  exports_->register_callback(&callbacks);
  exports_->init_module();
}

void VelumWrapper::InitStatusOnWorkerThread(bool success) {
  if (!success)
    LOG(ERROR) << "Check failed: success. ";
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                          base::Bind(&VelumWrapper::VelumInitStatusCallback, base::Unretained(GetInstance()), success));
}

void VelumWrapper::CommonEventOnWorkerThread(const std::string* name, VelumValueMap* args) {
  // The map is lent for the call only. A null stays null, so receivers can tell "no arguments"
  // from an empty map.
  std::shared_ptr<VelumValueMap> copy = args ? std::make_shared<VelumValueMap>(*args) : nullptr;
  const std::string event = *name;
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE, base::Bind([event, copy] {
                            GetInstance()->VelumCommonEvent(event, copy.get());
                          }));
}

void VelumWrapper::MsgReceivedOnWorkerThread(const VelumBrowserKey* key, const std::string* name,
                                             VelumValueMap* args) {
  std::shared_ptr<VelumValueMap> copy = args ? std::make_shared<VelumValueMap>(*args) : nullptr;
  const VelumBrowserKey browser = *key;
  const std::string event = *name;
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE, base::Bind([browser, event, copy] {
                            GetInstance()->VelumBrowserMessage(browser, event, copy.get());
                          }));
}

void VelumWrapper::VelumInitStatusCallback(bool success) {
  loading_ = false;
  // Set before observers are told, so they can already use the browser operations from
  // OnVelumInitStatus.
  valid_ = success;
  FOR_EACH_OBSERVER(VelumWrapperObserver, observers_, OnVelumInitStatus(valid_));
  if (!success) {
    LOG(ERROR) << "init web module faild!";
    return;
  }
  // Swapped out first, so a request queued later lands in a fresh list. std::unique drops adjacent
  // entries with equal ids: three cookie requests queued as 0, 0, 0 leave one task.
  std::vector<std::pair<int32_t, base::Closure>> tasks;
  tasks.swap(pending_tasks_);
  tasks.erase(std::unique(tasks.begin(), tasks.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              tasks.end());
  for (auto& task : tasks)
    base::MessageLoop::current()->PostTask(FROM_HERE, task.second);
}

void VelumWrapper::VelumCommonEvent(const std::string& name, const VelumValueMap* args) {
  if (name == kSetCookieTaskCompleted) {
    OnSetCookieTaskCompleted(args);
    return;
  }
  if (name == kJsMessageForTest) {
    // Without a browser's key there is no page to answer; the bridge sends
    // the event as a message of the page's own browser.
    LOG(INFO) << "Test message from a page; no browser is addressed for JsFuncForNativeInvoke";
  }
}

// Only the write in flight may change the state: with task 3 pending, a report for 1003 is logged
// and ignored. On partial failure token_cookies_set_ stays false and the id returns to -1, so the
// next request writes again under a new id.
void VelumWrapper::OnSetCookieTaskCompleted(const VelumValueMap* args) {
  const int32_t task_id = VelumMapInt(args, "task_id");
  const bool all_success = VelumMapBool(args, "all_success");
  if (task_id != set_tarkami_token_cookie_task_id_) {
    LOG(ERROR) << "Check failed: task_id == set_tarkami_token_cookie_task_id. ";
    return;
  }
  token_cookies_set_ = all_success;
  set_tarkami_token_cookie_task_id_ = -1;
  if (!all_success)
    LOG(ERROR) << "Check failed: all_success. ";
  FOR_EACH_OBSERVER(VelumWrapperObserver, observers_, OnTokenCookiesSet(all_success));
}

void VelumWrapper::VelumBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                                       const VelumValueMap* args) {
  // A page's test call is answered by calling its own page back.
  if (name == kJsMessageForTest)
    ExecuteJsFunction(key, kJsFuncForNativeInvoke, nullptr);
  FOR_EACH_OBSERVER(VelumWrapperObserver, observers_, OnVelumBrowserMessage(key, name, args));
}

bool VelumWrapper::CreateEmbeddedBrowser(const VelumBrowserKey& key, gfx::NativeView parent, const gfx::Rect& rect,
                                         const std::string& url) {
  if (!CheckValid())
    return false;
  // The bridge takes edges, not a size: a rect at 10,20 measuring 300 by 200 becomes 10, 20, 310,
  // 220.
  VelumRect bounds{rect.x(), rect.y(), rect.right(), rect.bottom()};
  return exports_->create_embedded_browser(&key, parent, &bounds, &url);
}

// True means the request was handed on, not that the browser existed; resize and repaint answer
// the same way, while LoadUrl returns the bridge's own result.
bool VelumWrapper::CloseBrowser(const VelumBrowserKey& key) {
  if (!CheckValid())
    return false;
  exports_->close_browser(&key);
  return true;
}

bool VelumWrapper::LoadUrl(const VelumBrowserKey& key, const std::string& url) {
  if (!CheckValid())
    return false;
  return exports_->load_url(&key, &url);
}

bool VelumWrapper::ResizeBrowser(const VelumBrowserKey& key) {
  if (!CheckValid())
    return false;
  exports_->resize_browser(&key);
  return true;
}

bool VelumWrapper::RepaintBrowser(const VelumBrowserKey& key) {
  if (!CheckValid())
    return false;
  exports_->repaint_browser(&key);
  return true;
}

bool VelumWrapper::ExecuteJsFunction(const VelumBrowserKey& key, const std::string& name,
                                     const VelumValueList* args) {
  if (!CheckValid())
    return false;
  return exports_->execute_js_function(&key, &name, args);
}

bool VelumWrapper::ExecuteJsFunctionWithKV(const VelumBrowserKey& key, const std::string& name,
                                           const VelumValueMap* values) {
  if (!CheckValid())
    return false;
  return exports_->execute_js_function_with_kv(&key, &name, values);
}

// Does nothing once the cookies are written, while a write is in flight, or when no account is
// available; that last case is not queued, so a later call has to ask again.
void VelumWrapper::SetTarkamiTokenCookies() {
  if (token_cookies_set_)
    return;
  if (IsValid()) {
    if (set_tarkami_token_cookie_task_id_ != -1)
      return;
    const std::optional<secret::AccountInfo> account = account_info_();
    if (!account)
      return;
    set_tarkami_token_cookie_task_id_ = static_cast<int32_t>(NextTaskId());
    if (!exports_->set_cookie(set_tarkami_token_cookie_task_id_, &account->cookies, &account->cookie_urls)) {
      LOG(WARNING) << "The account's cookies could not be handed to the browsers";
      // A refused write gets no completion report, so the id is cleared here; otherwise later
      // requests would take it for one still running.
      set_tarkami_token_cookie_task_id_ = -1;
    }
    return;
  }
  // The bridge loads after the login: the cookies go in once it is up.
  pending_tasks_.emplace_back(0, base::Bind(&VelumWrapper::SetTarkamiTokenCookies, weak_factory_.GetWeakPtr()));
}

void VelumWrapper::Shutdown() {
  // Cleared first, so browser calls are refused from here on even though library_ stays set.
  valid_ = false;
  if (library_)
    exports_->shutdown_module();
}
