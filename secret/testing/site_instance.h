#ifndef SECRET_TESTING_SITE_INSTANCE_H_
#define SECRET_TESTING_SITE_INSTANCE_H_

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <string>
#include <vector>

namespace secret::testing {

// A real orvelle-site on free loopback ports with a fresh data folder, for
// the life of the object. The demo account's password is fixed.
class SiteInstance {
 public:
  static constexpr const char kDemoUser[] = "demo";
  static constexpr const char kDemoPassword[] = "demo-password-1";

  // `rtmp_url` is the ingest address the site hands out with StartLive;
  // `extra_args` go to the site as they are.
  explicit SiteInstance(const std::string& rtmp_url = "rtmp://127.0.0.1:1935/live/",
                        const std::vector<std::string>& extra_args = {});
  SiteInstance(const SiteInstance&) = delete;
  SiteInstance& operator=(const SiteInstance&) = delete;
  ~SiteInstance();

  bool running() const { return pid_ > 0 && ready_; }
  const std::string& url() const { return url_; }
  int ws_port() const { return ws_port_; }
  const std::string& data_dir() const { return data_dir_; }

  // A blocking JSON call on the site (the admin API, or a raw check). Returns
  // the envelope, or a null value when no envelope came back.
  nlohmann::json Call(const std::string& method,
                      const std::string& path,
                      const nlohmann::json& body = nullptr) const;

  // Kills the site at once (SIGKILL), as a crash would, keeping its data.
  void Kill();
  // Starts it again on the same ports and data; whether it answers.
  bool Restart();

  // Admin shortcuts.
  void SetFault(const nlohmann::json& fault) const;
  void ClearFaults() const;

 private:
  void Launch();

  std::string rtmp_url_;
  std::vector<std::string> extra_args_;
  pid_t pid_ = -1;
  bool ready_ = false;
  int port_ = 0;
  int ws_port_ = 0;
  std::string url_;
  std::string data_dir_;
};

// A real RTMP ingest (nginx with its RTMP module, scripts/ingest) on a free
// loopback port, whose publishes the site at `site_url` checks.
class IngestInstance {
 public:
  IngestInstance(const std::string& site_url, int port);
  IngestInstance(const IngestInstance&) = delete;
  IngestInstance& operator=(const IngestInstance&) = delete;
  ~IngestInstance();

  bool running() const { return ready_; }
  int port() const { return port_; }
  std::string rtmp_url() const { return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live/"; }

 private:
  void Launch();

  std::string rtmp_url_;
  std::vector<std::string> extra_args_;
  pid_t pid_ = -1;
  bool ready_ = false;
  int port_ = 0;
  std::string run_dir_;
};

// A listening TCP socket on a free loopback port; the caller closes it.
int ListenOnLoopback(int* port);

// A free TCP port on loopback at the time of the call.
int FreeLoopbackPort();

// Runs a command line to its end; its exit status, -1 when it could not run.
int RunCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace secret::testing

#endif  // SECRET_TESTING_SITE_INSTANCE_H_
