/*
 * Unpacks message tuples without trusting their shape; the map builder calls the single-argument
 * reader once per key.
 */
#include "velum/kessamo/kessamo_message_arguments.h"

namespace velum {

std::string StringArgument(GVariant* args, size_t position) {
  if (!args || !g_variant_is_container(args) || position >= g_variant_n_children(args))
    return std::string();
  GVariant* child = g_variant_get_child_value(args, position);
  // A boxed value is unwrapped one level. Both references are owned, so the box is released before
  // its content replaces it, leaving a single unref below.
  if (g_variant_is_of_type(child, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(child);
    g_variant_unref(child);
    child = inner;
  }
  std::string text;
  if (g_variant_is_of_type(child, G_VARIANT_TYPE_STRING))
    text = g_variant_get_string(child, nullptr);
  g_variant_unref(child);
  return text;
}

std::unique_ptr<VelumValueMap> StringArgumentMap(GVariant* args, std::initializer_list<const char*> keys) {
  auto map = std::make_unique<VelumValueMap>();
  size_t position = 0;
  // Key order is the contract: the first key takes position 0, the second position 1.
  for (const char* key : keys)
    (*map)[key] = VelumValue::String(StringArgument(args, position++));
  return map;
}

}  // namespace velum
