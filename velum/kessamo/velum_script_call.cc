/*
 * Packs a script call into one GVariant tuple by converting the tagged arguments one at a time
 * behind the function name.
 */
#include "velum/kessamo/velum_script_call.h"

#include <vector>

namespace velum {
namespace {

GVariant* ElementOf(const VelumValue& value) {
  switch (value.type) {
    case VelumValue::TYPE_NULL:
      // The type is spelled out because there is no child to infer it from.
      return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
    case VelumValue::TYPE_BOOL:
      return g_variant_new_boolean(value.number.boolean);
    case VelumValue::TYPE_INT:
      return g_variant_new_int32(value.number.integer);
    case VelumValue::TYPE_DOUBLE:
      return g_variant_new_double(value.number.real);
    case VelumValue::TYPE_STRING:
      return g_variant_new_string(value.text.c_str());
    case VelumValue::TYPE_BINARY:
      // Passing the size keeps zero bytes inside the data.
      return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, value.text.data(), value.text.size(), 1);
    default:
      return nullptr;
  }
}

}  // namespace

GVariant* ScriptCallArguments(const std::string& function_name, const VelumValueList* args) {
  std::vector<GVariant*> elements{g_variant_new_string(function_name.c_str())};
  if (args) {
    for (const VelumValue& value : *args) {
      // A skipped value shifts later ones forward: 7, a key event, true gives (name, 7, true).
      if (GVariant* element = ElementOf(value))
        elements.push_back(element);
    }
  }
  // The tuple takes over the floating elements, so none is unreferenced here; null args give just
  // (name).
  return g_variant_new_tuple(elements.data(), elements.size());
}

}  // namespace velum
