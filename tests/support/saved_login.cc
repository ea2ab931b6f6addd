/*
 * Logs in through the site's HTTP API and leaves the result on disk as a session file and a
 * profile preference. SaveDemoLogin is SaveSiteLogin with a fixed account; SaveSiteLogin ends by
 * calling SetNoviceGuideShown on the profile folder named after the uid. A refused call returns 0
 * before any file is touched.
 */
#include "tests/support/saved_login.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>

namespace orvelle_test {

int64_t SaveDemoLogin(SiteProcess* site, const std::filesystem::path& user_data_dir, std::string* error,
                      int64_t expires_in_override) {
  return SaveSiteLogin(site, user_data_dir, SiteProcess::kDemoUser, SiteProcess::kDemoPassword, error,
                       expires_in_override);
}

int64_t SaveSiteLogin(SiteProcess* site, const std::filesystem::path& user_data_dir, const std::string& user,
                      const std::string& password, std::string* error, int64_t expires_in_override) {
  auto prepared = site->Call("GET", "/api/passport/prepare");
  if (prepared.code() != 0) {
    *error = prepared.body;
    return 0;
  }
  // The login sends back the hash and key that the prepare call answered with, so the two calls
  // keep this order.
  auto login = site->Call("POST", "/api/passport/login",
                          {{"username", user},
                           {"password", password},
                           {"hash", prepared.data()["hash"]},
                           {"key", prepared.data()["key"]},
                           {"challenge", ""}, {"validate", ""}, {"seccode", ""}, {"captcha", ""}});
  if (login.code() != 0) {
    *error = login.body;
    return 0;
  }
  const nlohmann::json& data = login.data();
  const int64_t uid = data["uid"].get<int64_t>();
  // Zero means "no override". A negative value saves a login that has already run out: -60 puts
  // expires_at a minute in the past.
  const int64_t expires_in = expires_in_override ? expires_in_override : data["expires_in"].get<int64_t>();
  const nlohmann::json record = {
      {"user_name", user},
      {"uid", uid},
      {"access_token", data["access_token"]},
      {"refresh_token", data["refresh_token"]},
      {"expires_at", static_cast<int64_t>(std::time(nullptr)) + expires_in},
      {"auto_login", true},
      {"cookies", data["cookies"]},
      {"cookie_urls", data["cookie_urls"]},
  };
  const std::filesystem::path global = user_data_dir / "Global";
  std::filesystem::create_directories(global);
  const std::filesystem::path session = global / "Login Session";
  // The unnamed stream closes at the end of this statement, so the record is written out before
  // the mode changes.
  std::ofstream(session) << record.dump();
  chmod(session.c_str(), 0600);
  SetNoviceGuideShown(user_data_dir / std::to_string(uid), false);
  return uid;
}

void SetNoviceGuideShown(const std::filesystem::path& profile_dir, bool shown) {
  std::filesystem::create_directories(profile_dir);
  const std::filesystem::path path = profile_dir / "Preferences";
  // With exceptions off, a missing or broken file parses to a discarded value, which is no object
  // and so becomes an empty one below.
  nlohmann::json prefs = nlohmann::json::parse(std::ifstream(path), nullptr, false);
  if (!prefs.is_object())
    prefs = nlohmann::json::object();
  prefs["kessamo"]["novice_guide_show"] = shown;
  std::ofstream(path) << prefs.dump();
}

}  // namespace orvelle_test
