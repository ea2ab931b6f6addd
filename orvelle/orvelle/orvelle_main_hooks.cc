/*
 * Holds the process's one hook table, created on first call.
 */
#include "orvelle/orvelle/orvelle_main_hooks.h"

namespace orvelle {

MainHooks* GetMainHooks() {
  static MainHooks hooks;
  return &hooks;
}

}  // namespace orvelle
