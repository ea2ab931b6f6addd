#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "base/bind.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"

namespace obs_proxy {
namespace test {

TablePreferences::TablePreferences() {
  values_ = {
      {"core.audio.bit_rate", "128"},
      {"core.video.bit_rate", "1500"},
      {"core.video.bit_rate_control", "CBR"},
      {"core.video.fps_common", "30"},
      {"core.video.output_cx", "1280"},
      {"core.video.output_cy", "720"},
      {"core.output.stream.video_encoder", "x264"},
      {"core.output.stream.video_quality_mode", "2"},
      {"core.output.record.video_encoder", "x264"},
      {"core.output.record.video_quality", "stream"},
      {"core.output.reconnect", "true"},
      {"core.output.retry_delay", "3"},
      {"core.output.max_retries", "10"},
      {"core.output.delay", "false"},
      {"core.output.delay_sec", "20"},
      {"core.output.delay_preserve", "true"},
      {"core.output.folder", "."},
      {"core.output.recording_format", "flv"},
  };
}

std::string TablePreferences::Lookup(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end())
    throw std::out_of_range("unregistered preference " + key);
  return it->second;
}

int TablePreferences::GetInteger(const std::string& key) const {
  return std::stoi(Lookup(key));
}

bool TablePreferences::GetBoolean(const std::string& key) const {
  return Lookup(key) == "true";
}

std::string TablePreferences::GetString(const std::string& key) const {
  return Lookup(key);
}

std::string TablePreferences::GetFilePath(const std::string& key) const {
  return Lookup(key);
}

std::string MakeTestRunDir(const std::string& test_name) {
  namespace fs = std::filesystem;
  const char* run_root = getenv("ORVELLE_TEST_RUN_DIR");
  fs::path dir = fs::path(run_root && *run_root ? run_root : fs::temp_directory_path().string()) /
                 ("outputs-" + std::to_string(getpid()) + "-" + test_name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

bool RunUntil(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    base::RunLoop run_loop;
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                         base::TimeDelta::FromMilliseconds(20));
    run_loop.Run();
  }
  return done();
}

}  // namespace test
}  // namespace obs_proxy
