// The co-streaming output service's parts that need no engine: the crop
// table, the remote service's refusal of an empty address, and events that
// arrive after the service is gone.
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service_impl.h"

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"

namespace obs_proxy {
namespace {

TEST(ColiveOutputServiceTest, CropRatioToStripOffset) {
  struct Case {
    float ratio;
    std::optional<int> x;
  } cases[] = {{0.25f, 240}, {0.3f, 288}, {0.5f, 480}, {0.0f, 0}, {0.6f, std::nullopt}, {-0.1f, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(ColiveSelectedX(c.ratio), c.x) << c.ratio;

  base::MessageLoopForUI loop;
  ColiveOutputServiceImpl service;
  service.SetCropRatio(0.25f);
  EXPECT_EQ(service.selected_x(), 240);
  service.SetCropRatio(0.6f);
  EXPECT_EQ(service.selected_x(), 240);
}

TEST(ColiveOutputServiceTest, EmptyRemoteServiceIsRefused) {
  base::MessageLoopForUI loop;
  ColiveOutputServiceImpl service;
  EXPECT_FALSE(service.SetupRemoteService("", ""));
  EXPECT_EQ(service.remote_service(), nullptr);
}

TEST(ColiveOutputServiceTest, EventsReachTheCallbacksOnlyWhileTheServiceLives) {
  base::MessageLoopForUI loop;
  std::vector<std::string> seen;
  auto service = std::make_unique<ColiveOutputServiceImpl>();
  service->callbacks().on_user_joined = base::Bind([](std::vector<std::string>* seen, uint32_t uid) {
    seen->push_back("joined " + std::to_string(uid));
  }, &seen);
  service->callbacks().on_stream_published = base::Bind(
      [](std::vector<std::string>* seen, const std::string& url, int error) {
        seen->push_back("published " + url + " " + std::to_string(error));
      },
      &seen);
  std::shared_ptr<ColiveControllerEventListener> listener = service->listener();
  listener->onStreamPublished("rtmp://127.0.0.1/live", 0);
  listener->onStreamUnpublished("rtmp://127.0.0.1/live");
  listener->onUserJoined(7734002);
  base::RunLoop().RunUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"published rtmp://127.0.0.1/live 0", "joined 7734002"}));

  // The engine still holds the listener: a late event finds no service.
  listener->onUserJoined(7734003);
  service.reset();
  base::RunLoop().RunUntilIdle();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace obs_proxy
