/*
 * Lets pages of the site report to the view by calling methods of script objects. Install gives
 * each object a native Bridge with its tag and page; a call arrives with that Bridge, its tag is
 * checked, and for postMessage the method name in the JSON argument picks the message that
 * SendToView passes on. The query for the supported captcha methods is answered in the page itself
 * instead. Members of the wrong type read as empty values rather than raising errors, and unknown
 * postMessage methods are only logged.
 */
#include "orvelle_browser/kessamo/page_bridges.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "orvelle_browser/kessamo/render_messages.h"

namespace orvelle_browser {
namespace {

constexpr char kTagProperty[] = "kessamo_cef_user_data";

enum BridgeTag { kTarkami = 1, kGeetest = 2, kSecSignIn = 3, kLuckyGift = 4 };

// Native half of one script object. The instance owns it and frees it through the class's destroy
// function; |page| is a plain pointer that holds no reference.
struct Bridge {
  int tag;
  WebKitWebPage* page;
};

void Log(const std::string& line) {
  g_printerr("[orvelle_browser] %s\n", line.c_str());
}

// The parsed argument, or null when it is no JSON object.
nlohmann::json ParsedArgument(JSCValue* value) {
  // With exceptions off, bad text parses to a discarded value, which isn't an object and so
  // becomes null, as an array or a number does.
  nlohmann::json parsed = nlohmann::json::parse(BridgeArgumentText(value), nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json();
}

std::string TextMember(const nlohmann::json& object, const char* key) {
  if (!object.is_object())
    return std::string();
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "data" as a dictionary; calls without one read an empty dictionary.
nlohmann::json DataOf(const nlohmann::json& call) {
  // On a null |call| find gives end(), so an argument that was no JSON object also reads as an
  // empty dictionary.
  auto it = call.find("data");
  return it != call.end() && it->is_object() ? *it : nlohmann::json::object();
}

bool FirstArgument(GPtrArray* args, JSCValue** value) {
  if (!args || args->len == 0)
    return false;
  *value = static_cast<JSCValue*>(g_ptr_array_index(args, 0));
  // An explicit undefined counts as no argument; a script null passes and later reads as empty
  // text. The pointer is borrowed from |args|.
  return !jsc_value_is_undefined(*value);
}

// The common frame of every bridge call: the receiver's tag, then the
// argument; the method, or empty after logging why not.
bool ReadCall(Bridge* bridge, int tag, const char* object, const char* function, GPtrArray* args,
              nlohmann::json* call) {
  // A wrong tag ends the call without a log line; only a missing argument is logged. A true result
  // doesn't mean the argument was usable: |call| may be null, which gives an empty method and ends
  // in LogUnsupported.
  if (!bridge || bridge->tag != tag)
    return false;
  JSCValue* value = nullptr;
  if (!FirstArgument(args, &value)) {
    Log(std::string("invoke ") + object + "." + function + " with no support arguments !");
    return false;
  }
  *call = ParsedArgument(value);
  return true;
}

void LogUnsupported(const char* object, const char* function, const nlohmann::json& call) {
  Log(std::string("no support ") + object + "." + function + " method: " + (call.is_null() ? "" : call.dump()));
}

void TarkamiPostMessage(Bridge* bridge, GPtrArray* args, gpointer) {
  nlohmann::json call;
  if (!ReadCall(bridge, kTarkami, "kessamo_tarkami", "postMessage", args, &call))
    return;
  const std::string method = TextMember(call, "method");
  if (method == "live_ui_half.pageFinished")
    SendToView(bridge->page, "TarkamiPageFinished", {});
  else if (method == "live_location_half.closeWindow" || method == "live_location_full.closeWindow")
    SendToView(bridge->page, "TarkamiPageClosed", {});
  else
    LogUnsupported("kessamo_tarkami", "postMessage", call);
}

void GeetestPostMessage(Bridge* bridge, GPtrArray* args, gpointer) {
  nlohmann::json call;
  if (!ReadCall(bridge, kGeetest, "kessamo_geetest", "postMessage", args, &call))
    return;
  const std::string method = TextMember(call, "method");
  const nlohmann::json data = DataOf(call);
  if (method == "global.getAllSupport") {
    auto id = data.find("callbackId");
    // Only an integer is taken: 7 is passed back as 7, while the text "7" or a missing id gives 0.
    const int callback_id = id != data.end() && id->is_number_integer() ? id->get<int>() : 0;
    const std::string supported =
        R"(["global.getAllSupport","secure.captcha","secure.imageCaptcha","secure.closeCaptcha"])";
    // The context the call runs in, so the answer goes to the tarkInject found there; it is
    // borrowed and therefore not released.
    JSCContext* context = jsc_context_get_current();
    JSCValue* inject = context ? jsc_context_get_value(context, "tarkInject") : nullptr;
    if (inject && jsc_value_is_object(inject)) {
      JSCValue* receive = jsc_value_object_get_property(inject, "tarkCallbackReceived");
      if (receive && jsc_value_is_function(receive)) {
        JSCValue* result = jsc_value_function_call(receive, G_TYPE_INT, callback_id, G_TYPE_STRING,
                                                   supported.c_str(), G_TYPE_NONE);
        if (result)
          g_object_unref(result);
      }
      if (receive)
        g_object_unref(receive);
    }
    if (inject)
      g_object_unref(inject);
  } else if (method == "secure.captcha") {
    // The three texts are told apart by position, so a missing one goes as an empty text and the
    // others keep their places.
    SendToView(bridge->page, "GeetestVerifyCompleted",
               {TextMember(data, "challenge"), TextMember(data, "validate"), TextMember(data, "seccode")});
  } else if (method == "secure.imageCaptcha") {
    SendToView(bridge->page, "GeetestImageCaptchaVerifyCompleted", {TextMember(data, "captcha")});
  } else if (method == "secure.closeCaptcha") {
    SendToView(bridge->page, "GeetestClosed", {});
  } else {
    LogUnsupported("kessamo_geetest", "postMessage", call);
  }
}

void LuckyGiftPostMessage(Bridge* bridge, GPtrArray* args, gpointer) {
  nlohmann::json call;
  if (!ReadCall(bridge, kLuckyGift, "kessamo_lucky_gift", "postMessage", args, &call))
    return;
  const std::string method = TextMember(call, "method");
  // pageFinished is a known method that sends nothing, so it is kept out of the unsupported log.
  if (method == "live_location_half.closeWindow")
    SendToView(bridge->page, "LuckyGiftClosed", {});
  else if (method != "live_ui_half.pageFinished")
    LogUnsupported("kessamo_lucky_gift", "postMessage", call);
}

void ValidateLogin(Bridge* bridge, GPtrArray* args, gpointer) {
  if (!bridge || bridge->tag != kSecSignIn)
    return;
  JSCValue* value = nullptr;
  if (!FirstArgument(args, &value)) {
    Log("invoke tarkapp.validateLogin with no support arguments !");
    return;
  }
  // The members are read at the top level: the page passes the JSON text
  // of an object that holds them.
  const nlohmann::json call = ParsedArgument(value);
  // Only JSON text can carry a ticket: from a script object BridgeArgumentText keeps just method
  // and data, so the ticket reads as empty and the call is logged and dropped.
  const std::string ticket = TextMember(call, "ticket");
  if (ticket.empty()) {
    Log("no support tarkapp.validateLogin arguments: ");
    return;
  }
  SendToView(bridge->page, "SecondaryVerifyValidateLogin",
             {ticket, TextMember(call, "target_url"), TextMember(call, "callbackId")});
}

void CloseBrowser(Bridge* bridge, GPtrArray*, gpointer) {
  if (bridge && bridge->tag == kSecSignIn)
    SendToView(bridge->page, "SecondaryVerifyCompleted", {});
}

struct Method {
  const char* name;
  void (*callback)(Bridge*, GPtrArray*, gpointer);
};

void Install(JSCContext* context, WebKitWebPage* page, const char* object, const char* class_name, int tag,
             std::initializer_list<Method> methods) {
  JSCClass* cls = jsc_context_register_class(context, class_name, nullptr, nullptr,
                                             [](gpointer data) { delete static_cast<Bridge*>(data); });
  for (const Method& method : methods)
    jsc_class_add_method_variadic(cls, method.name, G_CALLBACK(method.callback), nullptr, nullptr, G_TYPE_NONE);
  // The instance takes over the new Bridge, which the methods then receive as their first
  // parameter.
  JSCValue* instance = jsc_value_new_object(context, new Bridge{tag, page}, cls);
  JSCValue* tag_value = jsc_value_new_number(context, tag);
  // A copy of the tag that script can see; the handlers compare the one in Bridge, so a page that
  // changes this property doesn't alter their check.
  jsc_value_object_set_property(instance, kTagProperty, tag_value);
  g_object_unref(tag_value);
  jsc_context_set_value(context, object, instance);
  g_object_unref(instance);
}

}  // namespace

std::string BridgeArgumentText(JSCValue* value) {
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    return out;
  }
  if (!jsc_value_is_object(value))
    return std::string();
  auto text_property = [value](const char* name) {
    JSCValue* property = jsc_value_object_get_property(value, name);
    std::string out;
    if (property && jsc_value_is_string(property)) {
      gchar* text = jsc_value_to_string(property);
      out = text ? text : "";
      g_free(text);
    }
    if (property)
      g_object_unref(property);
    return out;
  };
  // The object's data must itself be JSON text: the text {"a":1} gives that object, while a script
  // object there isn't a text, reads as empty, fails to parse and becomes {}.
  nlohmann::json data = nlohmann::json::parse(text_property("data"), nullptr, false);
  if (!data.is_object())
    data = nlohmann::json::object();
  return nlohmann::json{{"method", text_property("method")}, {"data", data}}.dump();
}

void InstallPageBridges(JSCContext* context, WebKitWebPage* page) {
  Install(context, page, "kessamo_tarkami", "KessamoTarkami", kTarkami, {{"postMessage", &TarkamiPostMessage}});
  Install(context, page, "kessamo_geetest", "KessamoGeetest", kGeetest, {{"postMessage", &GeetestPostMessage}});
  Install(context, page, "tarkapp", "KessamoTarkApp", kSecSignIn,
          {{"validateLogin", &ValidateLogin}, {"closeBrowser", &CloseBrowser}});
  Install(context, page, "kessamo_lucky_gift", "KessamoLuckyGift", kLuckyGift,
          {{"postMessage", &LuckyGiftPostMessage}});
}

void OnAccessTokenCompleted(WebKitWebPage* page, const std::string& target_url) {
  // An empty address sends the same message as closeBrowser; with any other address nothing is
  // sent.
  if (target_url.empty())
    SendToView(page, "SecondaryVerifyCompleted", {});
}

}  // namespace orvelle_browser
