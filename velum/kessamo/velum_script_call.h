// The message that asks a page's web process to call a global function:
// "kessamo_cef_execute_javascript" with a tuple (function name, then one
// element per argument in list order). Element types: "mv" (nothing) for
// null, "b", "i", "d", "s", and "ay" for binary bytes; values of any other
// type take no position.
#pragma once

#include <glib.h>

#include <string>

#include "velum/kessamo/velum_types.h"

namespace velum {

inline constexpr char kExecuteJavascriptMessage[] = "kessamo_cef_execute_javascript";

// A floating tuple.
GVariant* ScriptCallArguments(const std::string& function_name, const VelumValueList* args);

}  // namespace velum
