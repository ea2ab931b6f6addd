// The engine layer starting with our output service in it.
#include "obs/obs_proxy/core_proxy/output_services/output_service_factory.h"

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace {

TEST(OutputServiceFactoryTest, StartOBSCreatesOurServiceOnTheProfilePreferences) {
  base::MessageLoopForUI loop;
  test::PrepareEngineEnvironment();
  test::TestProxyDelegate delegate;
  test::OutputTestPreferences output_prefs;
  // The whole table is assigned first, then single keys are set on top; in the other order the
  // assignment would overwrite them.
  delegate.prefs() = output_prefs;
  delegate.prefs().Set("core.video.output_cx", 320);
  delegate.prefs().Set("core.video.output_cy", 180);
  delegate.prefs().Set("core.output.folder", delegate.profile_dir() + "/recordings");
  InstallOutputServiceFactory();
  InitializeProxy(&delegate);
  ASSERT_NO_THROW(delegate.core_proxy()->StartOBS());

  // The cast gives null for any other implementation, so the check below proves that the installed
  // factory built the service.
  auto* service = dynamic_cast<OBSOutputServiceImpl*>(delegate.core_proxy()->GetOBSOutputService());
  ASSERT_NE(nullptr, service);
  bool started = false;
  // Bound before StartRecording, whose return value only tells of an immediate refusal; the actual
  // start arrives through this callback.
  service->callbacks().on_recording_started = base::Bind([&started] { started = true; });
  ASSERT_TRUE(service->StartRecording());
  EXPECT_TRUE(test::RunUntil([&started] { return started; }, 10));
  service->StopRecording();
  // StopRecording returns no outcome, so the test waits for the outputs to let go of the engine's
  // video before it ends.
  test::RunUntil([service] { return !service->IsActive(); }, 10);
  SetOutputServiceFactories(nullptr, nullptr);
}

}  // namespace
}  // namespace obs_proxy
