// "browser_source" inside a real engine, with GTK's loop running on the
// test thread as the program's UI thread runs it: the page's colour
// reaches the output, the custom style sheet applies, and a click sent
// through libobs reaches the page.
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
  void TearDown() override { obs_set_output_source(0, nullptr); }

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
};

ScopedEngine *BrowserSourceEngineTest::engine_ = nullptr;

TEST_F(BrowserSourceEngineTest, ThePageReachesTheOutputTakesItsStyleSheetAndItsClicks) {
  obs_data_t *settings = obs_data_create();
  obs_data_set_string(settings, "url", kGreenPage);
  obs_data_set_int(settings, "width", 320);
  obs_data_set_int(settings, "height", 240);
  Source browser(obs_source_create("browser_source", "page", settings, nullptr));
  ASSERT_TRUE(browser);
  Source scene(obs_source_create("scene", "scene", nullptr, nullptr));
  obs_scene_add(obs_scene_from_source(scene.get()), browser.get());
  obs_set_output_source(0, scene.get());
  FrameGrabber grabber;

  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }))
      << "the page's green reaches the output";

  obs_data_set_string(settings, "css", "body { background: #0000ff !important; }");
  obs_source_update(browser.get(), settings);
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 0, 255); }))
      << "the style sheet applies";

  obs_data_set_string(settings, "css", "");
  obs_source_update(browser.get(), settings);
  ASSERT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 0, 255, 0); }));
  obs_mouse_event click = {};
  click.x = 50;
  click.y = 50;
  obs_source_send_mouse_click(browser.get(), &click, MOUSE_LEFT, false, 1);
  obs_source_send_mouse_click(browser.get(), &click, MOUSE_LEFT, true, 1);
  EXPECT_TRUE(WaitForFrame(&grabber, [](const Frame &f) { return Near(f.At(100, 100), 255, 0, 0); }))
      << "the click reaches the page";
  obs_data_release(settings);
}

}  // namespace
}  // namespace orvelle_sources
