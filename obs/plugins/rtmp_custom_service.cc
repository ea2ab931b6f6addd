// "rtmp_custom": a streaming service that only hands the output its server
// address, stream key and optional credentials. It stands in for the service
// module we never load, which reaches for the network as it loads.
#include <obs-module.h>

#include <string>

#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

// Owns copies of the settings. The getters below return pointers into these strings, so the
// pointers last only until the next Update or Destroy.
struct RtmpCustomService {
  std::string server;
  std::string key;
  bool use_auth = false;
  std::string username;
  std::string password;
};

void Update(void *data, obs_data_t *settings) {
  auto *service = static_cast<RtmpCustomService *>(data);
  // The text obs_data_get_string returns belongs to the settings object, so it is copied here. A
  // key that is not set reads as an empty string, not as null.
  service->server = obs_data_get_string(settings, "server");
  service->key = obs_data_get_string(settings, "key");
  service->use_auth = obs_data_get_bool(settings, "use_auth");
  service->username = obs_data_get_string(settings, "username");
  service->password = obs_data_get_string(settings, "password");
}

void *Create(obs_data_t *settings, obs_service_t *) {
  auto *service = new RtmpCustomService;
  Update(service, settings);
  return service;
}

void Destroy(void *data) {
  delete static_cast<RtmpCustomService *>(data);
}

// False makes libobs give up starting the output. Only the server address is checked; an empty
// stream key passes.
bool Initialize(void *data, obs_output_t *) {
  auto *service = static_cast<RtmpCustomService *>(data);
  if (service->server.empty()) {
    blog(LOG_WARNING, "[rtmp_custom] no server address set");
    return false;
  }
  return true;
}

const char *GetUrl(void *data) {
  return static_cast<RtmpCustomService *>(data)->server.c_str();
}

const char *GetKey(void *data) {
  return static_cast<RtmpCustomService *>(data)->key.c_str();
}

// Null tells the output to log in without credentials. A stored name stays in the settings while
// "use_auth" is off, so switching it on again brings the name back.
const char *GetUsername(void *data) {
  auto *service = static_cast<RtmpCustomService *>(data);
  return service->use_auth ? service->username.c_str() : nullptr;
}

const char *GetPassword(void *data) {
  auto *service = static_cast<RtmpCustomService *>(data);
  return service->use_auth ? service->password.c_str() : nullptr;
}

obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_text(props, "server", "Server", OBS_TEXT_DEFAULT);
  // The password type only masks the text in the panel; the value reaches Update as plain text.
  obs_properties_add_text(props, "key", "Stream key", OBS_TEXT_PASSWORD);
  obs_properties_add_bool(props, "use_auth", "Use authentication");
  obs_properties_add_text(props, "username", "Username", OBS_TEXT_DEFAULT);
  obs_properties_add_text(props, "password", "Password", OBS_TEXT_PASSWORD);
  return props;
}

const char *GetOutputType(void *) {
  // Names the libobs output this service is meant for, so a caller can create the matching one.
  return "rtmp_output";
}

}  // namespace

void RegisterRtmpCustomService() {
  // The lambda fills the table once, on the first call. Its callbacks capture nothing, which lets
  // them convert to the plain C function pointers libobs expects.
  static obs_service_info info = [] {
    obs_service_info i{};
    i.id = "rtmp_custom";
    i.get_name = [](void *) -> const char * { return "Custom RTMP"; };
    i.create = Create;
    i.destroy = Destroy;
    i.update = Update;
    i.initialize = Initialize;
    i.get_properties = GetProperties;
    i.get_url = GetUrl;
    i.get_key = GetKey;
    i.get_username = GetUsername;
    i.get_password = GetPassword;
    i.get_output_type = GetOutputType;
    return i;
  }();
  obs_register_service(&info);
}

}  // namespace orvelle_sources
