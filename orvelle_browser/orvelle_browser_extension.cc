// liborvelle_browser.so: the web-process extension of the embedded
// browsers. WebKit loads it into every web process of the bridge's web
// context. Its start data says the main program's process id, the site's
// and the account pages' origins and whether the pages are browser
// sources. It watches the main program and ends with it, puts the default
// page functions into every frame and the site's bridge objects into the
// site's main frames, calls page functions on the view's behalf and
// reports where the keyboard focus is.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "orvelle_browser/kessamo/obs_studio_bridge.h"
#include "orvelle_browser/kessamo/page_bridges.h"
#include "orvelle_browser/kessamo/render_messages.h"

namespace orvelle_browser {
namespace {

constexpr char kExecuteJavascript[] = "kessamo_cef_execute_javascript";
constexpr char kAccessTokenCompleted[] = "SecondaryVerifyAccessTokenCompleted";
constexpr char kFocusedNodeChanged[] = "KessamoCefAppRenderDelegate.FocusedNodeChanged";
constexpr char kSubFrameCommitted[] = "KessamoCefAppRenderDelegate.SubFrameCommitted";

// Per web process, as the focus reports are.
bool g_last_node_is_editable = false;
// Whether this process renders browser sources: only their pages get
// "obsstudio".
bool g_browser_source = false;

// Ends this process when the main program's process ends.
void WatchParent(const std::string& parent) {
  char* end = nullptr;
  const long pid = parent.empty() ? 0 : std::strtol(parent.c_str(), &end, 10);
  if (pid <= 0 || !end || *end != '\0') {
    g_printerr("[orvelle_browser] no main program id to watch (\"%s\")\n", parent.c_str());
    return;
  }
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd < 0) {
    // Inside the sandbox's own process namespace the main program is not
    // visible; WebKit then ends the web process with its connection.
    g_printerr("[orvelle_browser] the main program (%ld) cannot be watched from here\n", pid);
    return;
  }
  std::thread([fd] {
    pollfd watched = {fd, POLLIN, 0};
    while (poll(&watched, 1, -1) < 0) {
    }
    _exit(255);
  }).detach();
}

JSCValue* ToJsc(JSCContext* context, GVariant* element) {
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_BOOLEAN))
    return jsc_value_new_boolean(context, g_variant_get_boolean(element));
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_INT32))
    return jsc_value_new_number(context, g_variant_get_int32(element));
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_DOUBLE))
    return jsc_value_new_number(context, g_variant_get_double(element));
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_STRING))
    return jsc_value_new_string(context, g_variant_get_string(element, nullptr));
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_BYTESTRING)) {
    // The bytes are copied into an ArrayBuffer of the page's own heap (an
    // outside buffer would need the engine's memory cage lifted).
    gsize size = 0;
    const auto* bytes = static_cast<const guint8*>(g_variant_get_fixed_array(element, &size, 1));
    GPtrArray* numbers = g_ptr_array_new_with_free_func(g_object_unref);
    for (gsize i = 0; i < size; ++i)
      g_ptr_array_add(numbers, jsc_value_new_number(context, bytes[i]));
    JSCValue* list = jsc_value_new_array_from_garray(context, numbers);
    g_ptr_array_unref(numbers);
    JSCValue* make = jsc_context_evaluate(context, "(function(b){return new Uint8Array(b).buffer;})", -1);
    JSCValue* buffer = jsc_value_function_call(make, JSC_TYPE_VALUE, list, G_TYPE_NONE);
    g_object_unref(make);
    g_object_unref(list);
    return buffer;
  }
  if (g_variant_is_of_type(element, G_VARIANT_TYPE_MAYBE) && !g_variant_get_maybe(element))
    return jsc_value_new_null(context);
  return nullptr;
}

// Calls the main frame's global function named by the message's first
// element with the others.
void ExecuteJavascript(WebKitWebPage* page, GVariant* args) {
  if (!args || !g_variant_is_of_type(args, G_VARIANT_TYPE_TUPLE) || g_variant_n_children(args) == 0)
    return;
  GVariant* name = g_variant_get_child_value(args, 0);
  const std::string function = g_variant_is_of_type(name, G_VARIANT_TYPE_STRING) ? g_variant_get_string(name, nullptr) : "";
  g_variant_unref(name);
  if (function.empty())
    return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSCContext* context = webkit_frame_get_js_context(frame);
  JSCValue* target = jsc_context_get_value(context, function.c_str());
  if (jsc_value_is_function(target)) {
    GPtrArray* values = g_ptr_array_new_with_free_func(g_object_unref);
    for (gsize i = 1; i < g_variant_n_children(args); ++i) {
      GVariant* element = g_variant_get_child_value(args, i);
      if (JSCValue* value = ToJsc(context, element))
        g_ptr_array_add(values, value);
      g_variant_unref(element);
    }
    JSCValue* result = jsc_value_function_callv(target, values->len, reinterpret_cast<JSCValue**>(values->pdata));
    if (result)
      g_object_unref(result);
    g_ptr_array_unref(values);
  }
  g_object_unref(target);
  g_object_unref(context);
}

gboolean OnPageMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* args = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, kExecuteJavascript) == 0) {
    ExecuteJavascript(page, args);
    return TRUE;
  }
  if (g_strcmp0(name, kAccessTokenCompleted) == 0) {
    const char* target_url = "";
    if (args && g_variant_is_of_type(args, G_VARIANT_TYPE("(ss)")))
      g_variant_get(args, "(&s&s)", &target_url, nullptr);
    OnAccessTokenCompleted(page, target_url);
    return TRUE;
  }
  if (g_browser_source && HandleObsStudioMessage(page, name, args))
    return TRUE;
  return FALSE;
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnPageMessage), nullptr);
}

void SetFunction(JSCContext* context, const char* name, GCallback callback, gpointer data) {
  JSCValue* function =
      jsc_value_new_function_variadic(context, name, callback, data, nullptr, G_TYPE_NONE);
  jsc_context_set_value(context, name, function);
  g_object_unref(function);
}

void OnFocusReport(GPtrArray* args, gpointer page) {
  if (!args || args->len == 0)
    return;
  const bool editable = jsc_value_to_boolean(static_cast<JSCValue*>(g_ptr_array_index(args, 0)));
  if (editable == g_last_node_is_editable)
    return;
  g_last_node_is_editable = editable;
  SendBoolToView(static_cast<WebKitWebPage*>(page), kFocusedNodeChanged, editable);
}

void OnTestFunction(GPtrArray*, gpointer page) {
  SendToView(static_cast<WebKitWebPage*>(page), "kessamo_cef_js_msg_for_test", {});
}

// Where the focus lands decides whether keys belong to an editable field.
constexpr char kFocusWatcher[] =
    "(function(report){function editable(n){if(!n)return false;if(n.isContentEditable)return true;"
    "var t=(n.tagName||'').toLowerCase();if(t==='textarea')return !n.readOnly;if(t!=='input')return false;"
    "return ['button','submit','reset','checkbox','radio','image','file','range','color','hidden']"
    ".indexOf((n.type||'').toLowerCase())<0&&!n.readOnly;}"
    "document.addEventListener('focusin',function(e){report(editable(e.target));},true);"
    "document.addEventListener('focusout',function(){setTimeout(function(){"
    "report(editable(document.activeElement));},0);},true);})(__kessamo_focus_report);"
    "delete window.__kessamo_focus_report;";

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  SetFunction(context, "kessamo_cef_js_msg_for_test_func", G_CALLBACK(OnTestFunction), page);
  // A page cannot close its window by script; the query functions are
  // there and answer nothing.
  JSCValue* inert = jsc_context_evaluate(
      context, "window.close=function(){};window.cefQuery=function(){return 0;};window.cefQueryCancel=function(){};", -1);
  g_object_unref(inert);
  if (!webkit_frame_is_main_frame(frame)) {
    // The view sees the loads of its main frame only; an inner frame's
    // document is told here, the view adds its status.
    const char* uri = webkit_frame_get_uri(frame);
    if (uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://")))
      SendToView(page, kSubFrameCommitted, {uri});
  } else {
    SetFunction(context, "__kessamo_focus_report", G_CALLBACK(OnFocusReport), page);
    JSCValue* watcher = jsc_context_evaluate(context, kFocusWatcher, -1);
    g_object_unref(watcher);
  }
  if (IsSiteMainFrame(frame))
    InstallPageBridges(context, page);
  if (g_browser_source)
    InstallObsStudio(context, page);
  g_object_unref(context);
}

}  // namespace
}  // namespace orvelle_browser

// Start data: (parent process id, site origin, account origin,
// browser-source flag).
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                 const GVariant* data) {
  const char* parent = "";
  const char* site = "";
  const char* account = "";
  gboolean browser_source = FALSE;
  GVariant* start = const_cast<GVariant*>(data);
  if (start && g_variant_is_of_type(start, G_VARIANT_TYPE("(sssb)")))
    g_variant_get(start, "(&s&s&sb)", &parent, &site, &account, &browser_source);
  orvelle_browser::SetOrigins({site, account});
  orvelle_browser::g_browser_source = browser_source;
  orvelle_browser::WatchParent(parent);
  g_signal_connect(extension, "page-created", G_CALLBACK(orvelle_browser::OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(orvelle_browser::OnWindowObjectCleared), nullptr);
}
