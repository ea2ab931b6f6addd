/*
 * Carries messages from a page to its view and decides which frames belong to the site. SetOrigins
 * stores the two accepted origins in a normal form, and IsSiteMainFrame brings a frame's address
 * into the same form to compare them as text. Until SetOrigins has run with a usable address, no
 * frame matches.
 */
#include "orvelle_browser/kessamo/render_messages.h"

namespace orvelle_browser {
namespace {

RenderOrigins g_origins;

// "scheme://host:port" of |url|, or empty.
std::string OriginOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri)
    return std::string();
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  std::string origin;
  if (scheme && host && *host) {
    int port = g_uri_get_port(uri);
    // A missing port is -1. Filling in the default makes https without a port and https with port
    // 443 give the same text; a scheme other than https gets 80.
    if (port < 0)
      port = g_ascii_strcasecmp(scheme, "https") == 0 ? 443 : 80;
    gchar* lower_scheme = g_ascii_strdown(scheme, -1);
    gchar* lower_host = g_ascii_strdown(host, -1);
    origin = std::string(lower_scheme) + "://" + lower_host + ":" + std::to_string(port);
    g_free(lower_scheme);
    g_free(lower_host);
  }
  g_uri_unref(uri);
  return origin;
}

}  // namespace

const RenderOrigins& Origins() {
  return g_origins;
}

void SetOrigins(const RenderOrigins& origins) {
  g_origins.site = OriginOf(origins.site);
  g_origins.account = OriginOf(origins.account);
}

bool IsSiteMainFrame(WebKitFrame* frame) {
  if (!webkit_frame_is_main_frame(frame))
    return false;
  const char* uri = webkit_frame_get_uri(frame);
  const std::string origin = OriginOf(uri ? uri : "");
  // Without the empty test, an address that doesn't parse would match a stored origin that is
  // empty.
  return !origin.empty() && (origin == g_origins.site || origin == g_origins.account);
}

void SendToView(WebKitWebPage* page, const char* name, const std::vector<std::string>& strings) {
  std::vector<GVariant*> children;
  // GVariant strings must be UTF-8, so a text that isn't goes out empty and the tuple keeps its
  // length.
  for (const std::string& text : strings)
    children.push_back(g_variant_new_string(g_utf8_validate(text.c_str(), -1, nullptr) ? text.c_str() : ""));
  GVariant* args = g_variant_new_tuple(children.data(), children.size());
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, args), nullptr, nullptr, nullptr);
}

void SendBoolToView(WebKitWebPage* page, const char* name, bool value) {
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, g_variant_new("(b)", value)), nullptr,
                                       nullptr, nullptr);
}

}  // namespace orvelle_browser
