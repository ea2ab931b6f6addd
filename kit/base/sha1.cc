/*
 * Hashes a byte string with a GLib checksum that is created, fed, read and freed within one call.
 */
#include "base/sha1.h"

#include <glib.h>

namespace base {

std::string SHA1HashString(std::string_view data) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA1);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(data.data()),
                    static_cast<gssize>(data.size()));
  std::string digest(kSHA1Length, '\0');
  // Goes in as the buffer's capacity and comes back as the bytes written.
  gsize length = digest.size();
  g_checksum_get_digest(checksum, reinterpret_cast<guint8*>(digest.data()), &length);
  g_checksum_free(checksum);
  digest.resize(length);
  return digest;
}

}  // namespace base
