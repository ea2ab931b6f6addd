// Starts a real RTMP ingest (nginx with its RTMP module, through
// scripts/ingest) for a test on a free loopback port, with its publish
// callbacks going to the site at |site_url|, and stops it.
//
//   orvelle_test::SiteProcess site;
//   orvelle_test::IngestProcess ingest(site.base_url());
//   site.SetRtmpUrl(ingest.rtmp_url());
#pragma once

#include <string>

#include "tests/support/child_process.h"

namespace orvelle_test {

class IngestProcess {
 public:
  explicit IngestProcess(const std::string& site_url);
  ~IngestProcess();
  IngestProcess(const IngestProcess&) = delete;
  IngestProcess& operator=(const IngestProcess&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // "rtmp://127.0.0.1:<port>/live/": a stream key appended is a publish URL.
  std::string rtmp_url() const { return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live/"; }
  std::string log_path() const { return dir_ + "/error.log"; }

  int Stop();

 private:
  ChildProcess process_;
  bool ok_ = false;
  std::string error_;
  std::string dir_;
  int port_ = 0;
};

}  // namespace orvelle_test
