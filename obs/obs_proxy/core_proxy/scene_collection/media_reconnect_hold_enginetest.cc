// A media item whose network input failed and then became a local file: its
// source lives on until the reconnect the engine had pending has run, also
// when the item goes at once and when the engine is about to stop.
#include <gtest/gtest.h>
#include <obs.h>

#include <atomic>
#include <chrono>

#include "obs/obs_proxy/core_proxy/scene_collection/media_reconnect_hold.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDelaySeconds = 2;

// Notes when the engine destroys a source. A watch that ends first (a test
// that failed) stops listening, so a later destroy writes nothing into it.
class DestroyWatch {
 public:
  explicit DestroyWatch(obs_source_t *source) : weak_(obs_source_get_weak_source(source)) {
    signal_handler_connect(obs_source_get_signal_handler(source), "destroy", &DestroyWatch::OnDestroy, this);
  }
  ~DestroyWatch() {
    if (obs_source_t *source = obs_weak_source_get_source(weak_)) {
      signal_handler_disconnect(obs_source_get_signal_handler(source), "destroy", &DestroyWatch::OnDestroy, this);
      obs_source_release(source);
    }
    obs_weak_source_release(weak_);
  }
  DestroyWatch(const DestroyWatch &) = delete;
  DestroyWatch &operator=(const DestroyWatch &) = delete;
  bool destroyed() const { return destroyed_; }
  Clock::time_point when() const { return when_; }

 private:
  static void OnDestroy(void *data, calldata_t *) {
    auto *watch = static_cast<DestroyWatch *>(data);
    watch->when_ = Clock::now();
    watch->destroyed_ = true;
  }

  obs_weak_source_t *weak_;
  std::atomic<bool> destroyed_{false};
  Clock::time_point when_;
};

class MediaReconnectHoldTest : public test::LayerEngineTest {
 protected:
  // A media item on an address where nothing listens, once the engine has
  // given it up and started its reconnect; the time it did.
  Clock::time_point AddFailedNetworkItem(const std::string &name) {
    if (!collection())
      core()->CreateDefaultSceneCollection();
    item_ = collection()->current_scene()->AddItem(SceneItemType::MediaSource, name, true);
    SourcePropertyValues &values = item_->GetPropertyValues();
    values.SetBool("is_local_file", false);
    values.SetString("input", "rtmp://127.0.0.1:1/live/a");
    values.SetInt("reconnect_delay_sec", kDelaySeconds);
    item_->Update();
    // The new settings reach the source on the engine's next video tick,
    // which a busy machine holds back: a bound against a hang.
    EXPECT_TRUE(RunUntil([&] { return test::CapturedLogContains("'" + name + "']: Disconnected. Reconnecting..."); },
                         20000))
        << "the network input did not fail";
    return Clock::now();
  }
  // Removes the item as the program does, with the volume controller that
  // holds its source.
  void RemoveItem(const std::string &name) {
    obs_source_t *source = item_->GetSource();
    collection()->current_scene()->RemoveItem(name);
    static_cast<SceneCollectionImpl *>(collection())->RemoveVolumeController(source);
  }
  void SwitchToLocalFile() {
    item_->GetPropertyValues().SetBool("is_local_file", true);
    item_->GetPropertyValues().SetString("local_file", "/nonexistent/clip.mp4");
    item_->Update();
  }

  SceneItem *item_ = nullptr;
};

TEST_F(MediaReconnectHoldTest, ASourceRemovedRightAfterLeavingAFailedNetworkInputOutlivesItsReconnect) {
  const Clock::time_point failed = AddFailedNetworkItem("clip");
  DestroyWatch watch(item_->GetSource());
  SwitchToLocalFile();
  RemoveItem("clip");
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 1u);
  // Only a bound against a hang: a busy machine runs the reconnect late.
  ASSERT_TRUE(RunUntil([&] { return watch.destroyed(); }, (kDelaySeconds + 30) * 1000));
  EXPECT_GE(watch.when() - failed, std::chrono::seconds(kDelaySeconds)) << "destroyed before its reconnect ran";
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 0u);
}

TEST_F(MediaReconnectHoldTest, AHeldSourceIsLetGoOnlyAfterItsReconnectWhenTheEngineStops) {
  const Clock::time_point failed = AddFailedNetworkItem("stream");
  DestroyWatch watch(item_->GetSource());
  SwitchToLocalFile();
  RemoveItem("stream");
  ReleaseMediaSourcesHeldForReconnect();
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 0u);
  ASSERT_TRUE(RunUntil([&] { return watch.destroyed(); }));
  EXPECT_GE(watch.when() - failed, std::chrono::seconds(kDelaySeconds)) << "destroyed before its reconnect ran";
}

TEST_F(MediaReconnectHoldTest, OnlyLeavingANetworkInputHolds) {
  AddFailedNetworkItem("other");
  item_->GetPropertyValues().SetString("input", "rtmp://127.0.0.1:1/live/b");
  item_->Update();
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 0u) << "another network input holds nothing";
  SwitchToLocalFile();
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 1u);
  item_->GetPropertyValues().SetString("local_file", "/nonexistent/other.mp4");
  item_->Update();
  EXPECT_EQ(MediaSourcesHeldForReconnect(), 1u) << "another local file holds nothing more";
  RemoveItem("other");
  ReleaseMediaSourcesHeldForReconnect();
}

}  // namespace
}  // namespace obs_proxy
