/*
 * Runs the ingest script in a temp folder of its own. The constructor does all the starting and
 * waits until the port accepts connections or three tries have failed, so callers check ok_ before
 * using the port. The destructor stops the process before it removes the folder that the process
 * writes to.
 */
#include "tests/support/ingest_process.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/site_process.h"

namespace orvelle_test {

IngestProcess::IngestProcess(const std::string& site_url) {
  dir_ = MakeTempDir("ingest");
  if (dir_.empty()) {
    error_ = "cannot make a temp folder";
    return;
  }
  // The port is probed free, then taken by nginx; another process may grab
  // it in between, so a failed start tries a new port.
  for (int attempt = 0; attempt < 3 && !ok_; ++attempt) {
    port_ = PickFreePort();
    std::vector<std::string> argv = {"/bin/bash", SourceDir() + "/scripts/ingest", "run", dir_,
                                     std::to_string(port_)};
    if (!process_.Start(argv, {{"ORVELLE_SITE_URL", site_url}}, dir_ + "/ingest.out", dir_ + "/ingest.err")) {
      error_ = "cannot start scripts/ingest";
      return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process_.IsRunning() && std::chrono::steady_clock::now() < deadline && !PortAccepts(port_))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Both must hold: a port that answers after our process exited belongs to another one.
    ok_ = process_.IsRunning() && PortAccepts(port_);
    if (!ok_) {
      // A later successful try leaves this text in place, so ok_ decides, not an empty error_.
      error_ = "nginx did not start: " + ReadFile(dir_ + "/ingest.err") + ReadFile(log_path());
      process_.Stop();
    }
  }
}

IngestProcess::~IngestProcess() {
  Stop();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

int IngestProcess::Stop() {
  return process_.Stop();
}

}  // namespace orvelle_test
