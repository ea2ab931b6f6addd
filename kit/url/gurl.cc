/*
 * Parses text with GLib and copies out the parts; text that GLib refuses leaves the fields at
 * their defaults.
 */
#include "url/gurl.h"

#include <glib.h>
#include <strings.h>

GURL::GURL(const std::string& spec) {
  GUri* uri = g_uri_parse(spec.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri)
    return;
  valid_ = true;
  char* text = g_uri_to_string(uri);
  spec_ = text;
  g_free(text);
  scheme_ = g_uri_get_scheme(uri);
  // A URI such as mailto:a has no host, and std::string cannot be assigned a null pointer.
  host_ = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
}

bool GURL::SchemeIs(const char* scheme) const {
  return valid_ && strcasecmp(scheme_.c_str(), scheme) == 0;
}
