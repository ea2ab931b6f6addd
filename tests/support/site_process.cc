/*
 * Runs the site as a child process and talks to it over blocking HTTP. The constructor goes
 * through Start, which makes the folder, and Launch, which spawns the site and waits for its ready
 * file to learn the ports. Restart goes back to Launch alone, so folder, ports and demo ids carry
 * over. The requests share one soup session and are sent to the port that Launch stored.
 */
#include "tests/support/site_process.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

namespace orvelle_test {
namespace {

std::string ExeDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

}  // namespace

std::string BuildOutDir() {
  const char* build = getenv("ORVELLE_BUILD_DIR");
  if (build && *build)
    return std::string(build) + "/out";
  return ExeDir() + "/../out";
}

std::string SourceDir() {
  const char* source = getenv("ORVELLE_SOURCE_DIR");
  if (source && *source)
    return source;
  return ExeDir() + "/../..";
}

SiteProcess::SiteProcess() : SiteProcess(Options()) {}

SiteProcess::SiteProcess(const Options& options) {
  // The timeouts are in seconds, so a site that stops answering fails a request instead of hanging
  // the test.
  session_ = soup_session_new_with_options("timeout", 15, "idle-timeout", 15, nullptr);
  ok_ = Start(options);
  // Error text and folder outlast a failed start, so the test can still print the reason.
  if (!ok_)
    Stop();
}

SiteProcess::~SiteProcess() {
  Stop();
  g_object_unref(session_);
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool SiteProcess::Start(const Options& options) {
  options_ = options;
  dir_ = MakeTempDir("site");
  if (dir_.empty()) {
    error_ = "cannot make a temp folder";
    return false;
  }
  // Port 0 lets the site take a free port, which Launch reads back; -1 asks for no separate
  // comment port.
  if (!Launch(0, options.separate_ws_port ? 0 : -1))
    return false;
  std::smatch match;
  std::string out = ReadFile(dir_ + "/site.out");
  // The site prints the demo ids on its standard output. Without a match both stay 0 and the start
  // still counts as a success.
  if (std::regex_search(out, match, std::regex(R"(uid (\d+) room (\d+))"))) {
    demo_uid_ = std::stoll(match[1]);
    demo_room_id_ = std::stoll(match[2]);
  }
  return true;
}

bool SiteProcess::Launch(int port, int ws_port) {
  std::vector<std::string> argv = {BuildOutDir() + "/orvelle-site", "--data-dir", data_dir(),
                                   "--port", std::to_string(port), "--ws-port", std::to_string(ws_port),
                                   "--demo-password", kDemoPassword, "--password-hash", "min"};
  if (!options_.rtmp_url.empty()) {
    argv.push_back("--rtmp-url");
    argv.push_back(options_.rtmp_url);
  }
  argv.insert(argv.end(), options_.extra_args.begin(), options_.extra_args.end());
  // Goes in last, at the very front, so that prlimit sets the limit and then runs the whole
  // command after "--" under it.
  if (options_.descriptor_limit > 0)
    argv.insert(argv.begin(), {"/usr/bin/prlimit", "--nofile=" + std::to_string(options_.descriptor_limit), "--"});
  std::string ready_path = data_dir() + "/site.ready";
  std::error_code ec;
  // After a restart the data folder still holds the ready file of the previous run; left there, it
  // would end the wait below at once with the site not yet up.
  std::filesystem::remove(ready_path, ec);
  if (!process_.Start(argv, {}, dir_ + "/site.out", log_path())) {
    error_ = "cannot start " + argv[0];
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready_path)) {
    // A site that exits early ends the wait without using up the 20 seconds, and its log becomes
    // the error text.
    if (!process_.IsRunning() || std::chrono::steady_clock::now() > deadline) {
      error_ = "orvelle-site did not start: " + ReadFile(log_path());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // With exceptions off, bad JSON gives a discarded value, which is no object and so fails the
  // next check.
  auto ready = nlohmann::json::parse(ReadFile(ready_path), nullptr, false);
  if (!ready.is_object()) {
    error_ = "unreadable ready file";
    return false;
  }
  port_ = ready["port"];
  ws_port_ = ready["ws_port"];
  return true;
}

int SiteProcess::Stop() {
  return process_.Stop();
}

void SiteProcess::Kill() {
  // kill() with 0 or a negative pid would signal whole process groups, the test's own among them.
  if (process_.pid() > 0)
    kill(process_.pid(), SIGKILL);
  process_.Stop();
}

bool SiteProcess::Restart() {
  Kill();
  // Passes the ports of the last launch rather than 0, so addresses that a client already holds
  // stay valid.
  ok_ = Launch(port_, options_.separate_ws_port ? ws_port_ : -1);
  return ok_;
}

SiteProcess::Response SiteProcess::Call(const std::string& method, const std::string& path,
                                        const nlohmann::json& body, const std::string& token) {
  if (body.is_null())
    return CallRaw(method, path, "", "", token);
  // A string goes out as it is, since dump() would quote it and turn malformed JSON into a valid
  // JSON string.
  return CallRaw(method, path, "application/json", body.is_string() ? body.get<std::string>() : body.dump(), token);
}

SiteProcess::Response SiteProcess::CallRaw(const std::string& method, const std::string& path,
                                           const std::string& content_type, const std::string& body,
                                           const std::string& token,
                                           const std::vector<std::pair<std::string, std::string>>& headers) {
  Response response;
  // Gives null for an address that cannot be parsed; the caller then sees status 0, as for a
  // failed request.
  SoupMessage* msg = soup_message_new(method.c_str(), (base_url() + path).c_str());
  if (!msg)
    return response;
  if (!content_type.empty()) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, content_type.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  if (!token.empty())
    soup_message_headers_replace(soup_message_get_request_headers(msg), "Authorization", ("Bearer " + token).c_str());
  // These come after the token and replace by name, so an "Authorization" entry here wins over the
  // bearer header.
  for (const auto& [name, value] : headers)
    soup_message_headers_replace(soup_message_get_request_headers(msg), name.c_str(), value.c_str());
  GError* error = nullptr;
  GBytes* reply = soup_session_send_and_read(session_, msg, nullptr, &error);
  // An HTTP error such as 404 still has a reply and fills the response; only a failed transfer
  // leaves status at 0.
  if (reply) {
    SoupMessageHeadersIter iter;
    const char *name, *value;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(msg));
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      std::string lower = name;
      for (char& c : lower)
        c = static_cast<char>(g_ascii_tolower(c));
      // Of a header sent more than once, the last value stays.
      response.headers[lower] = value;
    }
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
    // An empty body may come as a null pointer, which assign() must not be given.
    response.body.assign(data ? data : "", size);
    response.status = static_cast<int>(soup_message_get_status(msg));
    response.json = nlohmann::json::parse(response.body, nullptr, false);
    g_bytes_unref(reply);
  } else {
    g_clear_error(&error);
  }
  g_object_unref(msg);
  return response;
}

std::string SiteProcess::Login(const std::string& user, const std::string& password) {
  Response prepared = Call("GET", "/api/passport/prepare");
  // A failed request or a non-JSON reply gives INT32_MIN here, so it also ends the login with an
  // empty token.
  if (prepared.code() != 0)
    return {};
  Response login = Call("POST", "/api/passport/login",
                        {{"username", user},
                         {"password", password},
                         {"hash", prepared.data()["hash"]},
                         {"key", prepared.data()["key"]}});
  if (login.code() != 0 || login.data()["status"] != 0)
    return {};
  return login.data()["access_token"];
}

bool SiteProcess::SetRtmpUrl(const std::string& rtmp_url) {
  return Admin("POST", "/admin/settings", {{"rtmp_url", rtmp_url}, {"cdn_rtmp_url", rtmp_url}}).code() == 0;
}

}  // namespace orvelle_test
