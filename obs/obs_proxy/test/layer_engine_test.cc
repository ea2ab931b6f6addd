/*
 * Brings up one engine, with its message loop and delegate, for a whole suite and pumps that loop
 * so tests can wait for posted work. SetUpTestSuite records a failed start in start_error_, and
 * SetUp then fails each test with that message. TearDownTestSuite deletes the delegate before the
 * loop.
 */
#include "obs/obs_proxy/test/layer_engine_test.h"

#include <obs.h>

#include <chrono>
#include <thread>

#include "base/run_loop.h"
#include "obs/obs_proxy/core_proxy/core/engine_platform.h"
#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace test {

base::MessageLoop *LayerEngineTest::loop_ = nullptr;
TestProxyDelegate *LayerEngineTest::delegate_ = nullptr;
std::string LayerEngineTest::start_error_;

void LayerEngineTest::SetUpTestSuite() {
  PrepareEngineEnvironment();
  ClearCapturedLog();
  InstallLogCapture();
  loop_ = new base::MessageLoop(base::MessageLoop::TYPE_UI);
  delegate_ = new TestProxyDelegate;
  InitializeProxy(delegate_);
  start_error_.clear();
  try {
    core()->StartOBS();
  } catch (const std::exception &error) {
    start_error_ = error.what();
  }
}

void LayerEngineTest::TearDownTestSuite() {
  delegate_->ResetCoreProxy();
  // The output channels hold references to their sources, so they are emptied before obs_shutdown.
  for (uint32_t channel = 0; channel < MAX_CHANNELS; ++channel)
    obs_set_output_source(channel, nullptr);
  obs_shutdown();
  DisconnectEnginePlatform();
  delete delegate_;
  delegate_ = nullptr;
  delete loop_;
  loop_ = nullptr;
  base_set_log_handler(nullptr, nullptr);
}

void LayerEngineTest::SetUp() {
  ASSERT_TRUE(start_error_.empty()) << start_error_;
}

// |done| is checked before the deadline, so a condition that already holds succeeds even with a
// zero timeout.
bool LayerEngineTest::RunUntil(const std::function<bool()> &done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    base::RunLoop().RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void LayerEngineTest::RunFor(int duration_ms) {
  RunUntil([] { return false; }, duration_ms);
}

}  // namespace test
}  // namespace obs_proxy
