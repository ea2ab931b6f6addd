// A test suite against the engine layer itself: one UI message loop, a
// TestProxyDelegate, and the engine started through CoreProxy::StartOBS
// once per suite (libobs is shut down after the suite).
#ifndef OBS_OBS_PROXY_TEST_LAYER_ENGINE_TEST_H_
#define OBS_OBS_PROXY_TEST_LAYER_ENGINE_TEST_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/test/test_proxy_delegate.h"

namespace obs_proxy {

class SceneCollection;

namespace test {

class LayerEngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static CoreProxy *core() { return delegate_->core_proxy(); }
  static TestProxyDelegate *delegate() { return delegate_; }
  static SceneCollection *collection() { return core()->GetSceneCollection(); }

  // Runs posted tasks until |done| holds or |timeout_ms| passes.
  static bool RunUntil(const std::function<bool()> &done, int timeout_ms = 3000);
  // Runs posted tasks for |duration_ms|.
  static void RunFor(int duration_ms);

  static std::string start_error_;

 private:
  static base::MessageLoop *loop_;
  static TestProxyDelegate *delegate_;
};

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_TEST_LAYER_ENGINE_TEST_H_
