/*
 * Connects a browser source page with the program through a script object and user messages. A
 * page's query stores its callback in a table and sends the id to the view; a later
 * executeCallback message brings an id back with JSON text, and the function stored under it is
 * called with the parsed value. Other messages from the view call hooks the page put on the object
 * or dispatch an event on its window. The table and the id counter are shared by the pages of the
 * process and used without locks, so calls must stay on one thread.
 */
#include "orvelle_browser/kessamo/obs_studio_bridge.h"

#include <map>
#include <string>

namespace orvelle_browser {
namespace {

constexpr char kPluginVersion[] = "2.1.5";

// The page functions waiting for their answer, by callback id.
std::map<int, JSCValue*>& Callbacks() {
  // Each stored pointer owns a reference to its function until ExecuteCallback takes the entry
  // out; a query that gets no answer keeps its function alive.
  static std::map<int, JSCValue*> callbacks;
  return callbacks;
}
int g_last_callback_id = 0;

// A query keeps its callback under a new id; without one it names the
// last id given out. The source answers with "executeCallback".
void Query(const char* name, GPtrArray* args, WebKitWebPage* page) {
  // Only a single argument that is a function is stored, with a reference of its own because it
  // must outlive this call. Ids start at 1: with nothing stored yet, a call without a callback
  // sends 0, which matches no entry.
  if (args && args->len == 1) {
    auto* callback = static_cast<JSCValue*>(g_ptr_array_index(args, 0));
    if (jsc_value_is_function(callback))
      Callbacks()[++g_last_callback_id] = JSC_VALUE(g_object_ref(callback));
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, g_variant_new("(i)", g_last_callback_id)),
                                       nullptr, nullptr, nullptr);
}

void GetCurrentScene(GPtrArray* args, gpointer page) {
  Query("getCurrentScene", args, static_cast<WebKitWebPage*>(page));
}

void GetStatus(GPtrArray* args, gpointer page) {
  Query("getStatus", args, static_cast<WebKitWebPage*>(page));
}

JSCContext* MainFrameContext(WebKitWebPage* page) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return frame ? webkit_frame_get_js_context(frame) : nullptr;
}

// The value of |json| in |context|, or null when it is no JSON text.
JSCValue* ParseJson(JSCContext* context, const char* json) {
  JSCValue* value = jsc_value_new_from_json(context, json);
  // A failed parse can leave an exception on the context; it is cleared so that it doesn't linger
  // into later calls.
  jsc_context_clear_exception(context);
  return value;
}

// obsstudio[name](on) in the main frame, when the page defined it.
void CallHook(WebKitWebPage* page, const char* name, bool on) {
  JSCContext* context = MainFrameContext(page);
  if (!context)
    return;
  JSCValue* object = jsc_context_get_value(context, "obsstudio");
  // The page can replace the global or leave the hook out, so both are checked; a missing property
  // reads as undefined, which isn't a function.
  if (jsc_value_is_object(object)) {
    JSCValue* hook = jsc_value_object_get_property(object, name);
    if (jsc_value_is_function(hook)) {
      if (JSCValue* result = jsc_value_function_call(hook, G_TYPE_BOOLEAN, on, G_TYPE_NONE))
        g_object_unref(result);
    }
    g_object_unref(hook);
  }
  g_object_unref(object);
  g_object_unref(context);
}

// window.dispatchEvent(new CustomEvent(name, {detail})), the values built
// as values: nothing the source sends is read as script.
void DispatchEvent(WebKitWebPage* page, GVariant* args) {
  const gsize count = g_variant_n_children(args);
  // The child count picks the expected type: one text is the name alone, two are the name and the
  // JSON detail, and three or more fail the (ss) test.
  if (count < 1 || !g_variant_is_of_type(args, count == 1 ? G_VARIANT_TYPE("(s)") : G_VARIANT_TYPE("(ss)")))
    return;
  const char* name = nullptr;
  const char* detail_json = nullptr;
  if (count == 1)
    g_variant_get(args, "(&s)", &name);
  else
    g_variant_get(args, "(&s&s)", &name, &detail_json);
  JSCContext* context = MainFrameContext(page);
  if (!context)
    return;
  JSCValue* init = jsc_value_new_object(context, nullptr, nullptr);
  if (detail_json) {
    JSCValue* detail = ParseJson(context, detail_json);
    // Malformed JSON doesn't drop the event: its detail is then null.
    if (!detail)
      detail = jsc_value_new_null(context);
    jsc_value_object_set_property(init, "detail", detail);
    g_object_unref(detail);
  }
  JSCValue* constructor = jsc_context_get_value(context, "CustomEvent");
  JSCValue* event = jsc_value_is_constructor(constructor)
                        ? jsc_value_constructor_call(constructor, G_TYPE_STRING, name, JSC_TYPE_VALUE, init, G_TYPE_NONE)
                        : nullptr;
  JSCValue* dispatch = jsc_context_get_value(context, "dispatchEvent");
  if (event && jsc_value_is_object(event) && jsc_value_is_function(dispatch)) {
    if (JSCValue* result = jsc_value_function_call(dispatch, JSC_TYPE_VALUE, event, G_TYPE_NONE))
      g_object_unref(result);
  }
  jsc_context_clear_exception(context);
  g_object_unref(dispatch);
  if (event)
    g_object_unref(event);
  g_object_unref(constructor);
  g_object_unref(init);
  g_object_unref(context);
}

// The answer to a query: its callback gets the parsed value, parsed in the
// frame whose obsstudio asked (the callback's own context); the id is done
// with in any case, so a second answer for it calls nothing.
void ExecuteCallback(GVariant* args) {
  if (!g_variant_is_of_type(args, G_VARIANT_TYPE("(is)")))
    return;
  int id = 0;
  const char* json = nullptr;
  g_variant_get(args, "(i&s)", &id, &json);
  auto it = Callbacks().find(id);
  if (it == Callbacks().end())
    return;
  JSCValue* callback = it->second;
  // Taken out before the call, so a callback that starts a new query finds the table settled; the
  // table's reference passes to |callback| and is released at the end.
  Callbacks().erase(it);
  JSCContext* context = jsc_value_get_context(callback);
  if (JSCValue* value = ParseJson(context, json)) {
    if (JSCValue* result = jsc_value_function_call(callback, JSC_TYPE_VALUE, value, G_TYPE_NONE))
      g_object_unref(result);
    jsc_context_clear_exception(context);
    g_object_unref(value);
  }
  g_object_unref(callback);
}

void SetFunction(JSCValue* object, JSCContext* context, const char* name, GCallback callback, WebKitWebPage* page) {
  JSCValue* function = jsc_value_new_function_variadic(context, name, callback, page, nullptr, G_TYPE_NONE);
  // Configurable but neither writable nor enumerable: a plain assignment in the page leaves the
  // function in place, while defineProperty can still replace it.
  jsc_value_object_define_property_data(object, name, JSC_VALUE_PROPERTY_CONFIGURABLE, function);
  g_object_unref(function);
}

}  // namespace

void InstallObsStudio(JSCContext* context, WebKitWebPage* page) {
  JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* version = jsc_value_new_string(context, kPluginVersion);
  jsc_value_object_define_property_data(object, "pluginVersion", JSC_VALUE_PROPERTY_CONFIGURABLE, version);
  g_object_unref(version);
  SetFunction(object, context, "getCurrentScene", G_CALLBACK(GetCurrentScene), page);
  SetFunction(object, context, "getStatus", G_CALLBACK(GetStatus), page);
  jsc_context_set_value(context, "obsstudio", object);
  g_object_unref(object);
}

bool HandleObsStudioMessage(WebKitWebPage* page, const char* name, GVariant* args) {
  const std::string message = name ? name : "";
  const bool hook = message == "Visibility" || message == "Active";
  if (!hook && message != "DispatchJSEvent" && message != "executeCallback")
    return false;
  // A known name counts as handled even when its arguments don't fit: the message is dropped and
  // the caller still gets true.
  if (!args || !g_variant_is_of_type(args, G_VARIANT_TYPE_TUPLE))
    return true;
  if (hook) {
    if (g_variant_is_of_type(args, G_VARIANT_TYPE("(b)"))) {
      gboolean on = FALSE;
      g_variant_get(args, "(b)", &on);
      CallHook(page, message == "Visibility" ? "onVisibilityChange" : "onActiveChange", on);
    }
  } else if (message == "DispatchJSEvent") {
    DispatchEvent(page, args);
  } else {
    ExecuteCallback(args);
  }
  return true;
}

}  // namespace orvelle_browser
