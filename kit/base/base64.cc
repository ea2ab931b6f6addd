/*
 * Encodes through GLib, then copies the result and frees GLib's buffer with g_free.
 */
#include "base/base64.h"

#include <glib.h>

namespace base {

void Base64Encode(std::string_view input, std::string* output) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(input.data()), input.size());
  output->assign(encoded);
  g_free(encoded);
}

}  // namespace base
