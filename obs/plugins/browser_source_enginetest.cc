// "browser_source" inside a real engine, with GTK's loop running on the
// test thread as the program's UI thread runs it: the page's colour
// reaches the output, the custom style sheet applies, and a click sent
// through libobs reaches the page; a page talks to the program through
// "obsstudio".
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <obs.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "obs/obs_proxy/test/scoped_engine.h"

namespace orvelle_sources {
namespace {

using obs_proxy::test::Frame;
using obs_proxy::test::FrameGrabber;
using obs_proxy::test::ScopedEngine;

struct SourceRelease {
  void operator()(obs_source_t *source) const { obs_source_release(source); }
};
using Source = std::unique_ptr<obs_source_t, SourceRelease>;

// A page that turns red when clicked.
constexpr char kGreenPage[] =
    "data:text/html,<html><body style='margin:0;background:%2300ff00;height:100vh' "
    "onclick='document.body.style.background=\"%23ff0000\"'></body></html>";

// Red until "obsstudio" answers both queries (ids 1 and 2) as the program
// stands (not streaming, scene "scene"): then green; blue once it has been
// hidden and shown again.
constexpr char kObsStudioPage[] =
    "data:text/html,<html><body style='margin:0;background:%23ff0000;height:100vh'><script>"
    "function paint(c){document.body.style.background=c;}var hidden=false;"
    "if(window.obsstudio%26%26obsstudio.pluginVersion==='2.1.5'){"
    "obsstudio.onVisibilityChange=function(v){if(!v)hidden=true;else if(hidden)paint('%230000ff');};"
    "obsstudio.getStatus(function(s){if(s.streaming===false%26%26s.recording===false)"
    "obsstudio.getCurrentScene(function(c){if(c.name==='scene'%26%26c.width>0)paint('%2300ff00');});});}"
    "</script></body></html>";

bool Near(const uint8_t *rgba, int r, int g, int b) {
  return std::abs(rgba[0] - r) < 24 && std::abs(rgba[1] - g) < 24 && std::abs(rgba[2] - b) < 24;
}

class BrowserSourceEngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    engine_ = new ScopedEngine;
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(engine_->started()) << engine_->error(); }
  void TearDown() override {
    obs_set_output_source(0, nullptr);
    if (settings_)
      obs_data_release(settings_);
  }

  // A 320 x 240 source of |url| in the scene "scene" on the output; the
  // scene's item of it.
  obs_sceneitem_t *ShowPage(const char *url) {
    settings_ = obs_data_create();
    obs_data_set_string(settings_, "url", url);
    obs_data_set_int(settings_, "width", 320);
    obs_data_set_int(settings_, "height", 240);
    browser_.reset(obs_source_create("browser_source", "page", settings_, nullptr));
    if (!browser_)
      return nullptr;
    scene_.reset(obs_source_create("scene", "scene", nullptr, nullptr));
    obs_sceneitem_t *item = obs_scene_add(obs_scene_from_source(scene_.get()), browser_.get());
    obs_set_output_source(0, scene_.get());
    return item;
  }

  // Pumps GTK's loop until a frame of the output matches.
  bool WaitForFrame(FrameGrabber *grabber, const std::function<bool(const Frame &)> &match, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      Frame frame = grabber->Next(1, 50);
      if (frame.width > 0 && match(frame))
        return true;
    }
    return false;
  }

  static ScopedEngine *engine_;
  obs_data_t *settings_ = nullptr;
  Source browser_;
  Source scene_;
};

ScopedEngine *BrowserSourceEngineTest::engine_ = nullptr;

TEST_F(BrowserSourceEngineTest, ThePageReachesTheOutputTakesItsStyleSheetAndItsClicks) {
  ASSERT_TRUE(ShowPage(kGreenPage));
  obs_data_t *settings = settings_;
  obs_source_t *browser = browser_.get();
  FrameGrabber grabber;

  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }))
      << "the page's green reaches the output";

  obs_data_set_string(settings, "css", "body { background: #0000ff !important; }");
  obs_source_update(browser, settings);
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 0, 255); }))
      << "the style sheet applies";

  obs_data_set_string(settings, "css", "");
  obs_source_update(browser, settings);
  ASSERT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }));
  obs_mouse_event click = {};
  click.x = 50;
  click.y = 50;
  obs_source_send_mouse_click(browser, &click, MOUSE_LEFT, false, 1);
  obs_source_send_mouse_click(browser, &click, MOUSE_LEFT, true, 1);
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 255, 0, 0); }))
      << "the click reaches the page";
}

TEST_F(BrowserSourceEngineTest, APageAsksObsStudioAndHearsWhenItIsHiddenAndShown) {
  obs_sceneitem_t *item = ShowPage(kObsStudioPage);
  ASSERT_TRUE(item);
  FrameGrabber grabber;

  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }))
      << "the page got both answers";

  obs_sceneitem_set_visible(item, false);
  ASSERT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 0, 0); }))
      << "the hidden item leaves the output";
  obs_sceneitem_set_visible(item, true);
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 0, 255); }))
      << "the page heard it was hidden, then shown";
}

// The stream's QP meter runs beside the stream alone: a page never takes
// it for a recording.
TEST_F(BrowserSourceEngineTest, TheQpMeterIsNoRecordingToAPage) {
  obs_encoder_t *encoder = obs_video_encoder_create("obs_x264", "meter_test_h264", nullptr, nullptr);
  ASSERT_TRUE(encoder);
  obs_encoder_set_video(encoder, obs_get_video());
  obs_output_t *meter = obs_output_create("h264_qp_meter", "meter_test", nullptr, nullptr);
  ASSERT_TRUE(meter);
  obs_output_set_video_encoder(meter, encoder);
  ASSERT_TRUE(obs_output_start(meter));

  ASSERT_TRUE(ShowPage(kObsStudioPage));
  FrameGrabber grabber;
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }))
      << "the page was told of a recording or a stream";

  obs_output_stop(meter);
  obs_output_release(meter);
  obs_encoder_release(encoder);
}

}  // namespace
}  // namespace orvelle_sources
