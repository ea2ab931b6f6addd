// Helpers of the browser tests: GTK's main loop run in short slices until a
// condition holds or a limit passed, and a script's value read from a view.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

namespace orvelle_test {

// True when |done| held before |limit| passed.
inline bool RunGtkUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  return true;
}

inline void RunGtkFor(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
}

// |script|'s value in the main frame of |view|, as text ("" when it threw).
inline std::string EvaluateInView(WebKitWebView* view, const std::string& script) {
  struct Result {
    std::string text;
    bool done = false;
  } result;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* object, GAsyncResult* async, gpointer data) {
        auto* r = static_cast<Result*>(data);
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), async, nullptr);
        if (value) {
          char* s = jsc_value_to_string(value);
          r->text = s ? s : "";
          g_free(s);
          g_object_unref(value);
        }
        r->done = true;
      },
      &result);
  RunGtkUntil([&] { return result.done; });
  return result.text;
}

}  // namespace orvelle_test
