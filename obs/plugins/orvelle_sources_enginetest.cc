// Our module inside a real engine: every id is registered, pictures and
// sounds come out as the settings say.
#include <gtest/gtest.h>
#include <obs.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "obs/obs_proxy/test/scoped_engine.h"
#include "tests/support/phone_sender.h"
#include "tests/support/test_x_client.h"

namespace orvelle_sources {
namespace {

using obs_proxy::test::Frame;
using obs_proxy::test::FrameGrabber;
using obs_proxy::test::MixMeter;
using obs_proxy::test::ScopedEngine;
using obs_proxy::test::TonePlayer;

// Runs the module's sources, filters and service inside a live libobs engine and checks what
// leaves it: pixels, peak levels, properties and status signals. One engine serves the whole
// suite; a test puts its sources on output channels, usually through Show(), then waits for a
// frame or level that meets a condition, and the fixture empties the channels afterwards. The
// Source and Data pointers each own one libobs reference. The tests need an X display, and the
// microphone test needs a sound server as well.
struct SourceRelease {
  void operator()(obs_source_t *source) const { obs_source_release(source); }
};
using Source = std::unique_ptr<obs_source_t, SourceRelease>;

struct DataRelease {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataRelease>;

// Text that is not valid JSON gives a null pointer rather than an error.
Data Json(const std::string &json) {
  return Data(obs_data_create_from_json(json.c_str()));
}

// The temporary settings live until the end of the full expression, so they outlast the call that
// uses them. The default "{}" sets no key and leaves the source with its own defaults.
Source Create(const char *id, const char *name, const std::string &json = "{}") {
  return Source(obs_source_create(id, name, Json(json).get(), nullptr));
}

class OrvelleSourcesEngineTest : public testing::Test {
 protected:
  // The engine is shared because libobs keeps its state in process-wide globals, so tests must
  // leave behind nothing that the next one would notice.
  static void SetUpTestSuite() { engine_ = new ScopedEngine; }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  // A fatal failure here skips the test's body, so an engine that did not start is reported by its
  // own error and not by failed pictures.
  void SetUp() override { ASSERT_TRUE(engine_->started()) << engine_->error(); }
  // The channels hold references of their own. The test's local pointers are already gone at this
  // point, so without this loop its scene would stay on the output during the next test.
  void TearDown() override {
    for (uint32_t channel = 0; channel < MAX_CHANNELS; ++channel)
      obs_set_output_source(channel, nullptr);
  }

  // Shows |sources| stacked in a new scene on channel 0.
  Source Show(std::initializer_list<obs_source_t *> sources) {
    // Items are stacked in the order given, the last on top, and start unscaled at the canvas's
    // top left corner. The tests rely on this when they use a source's own coordinates to look up
    // pixels in the frame.
    Source scene = Create("scene", "test scene");
    for (obs_source_t *source : sources)
      obs_scene_add(obs_scene_from_source(scene.get()), source);
    // The channel takes a reference too, so the scene stays on the output even if the caller drops
    // the returned pointer.
    obs_set_output_source(0, scene.get());
    return scene;
  }

  static ScopedEngine *engine_;
};

ScopedEngine *OrvelleSourcesEngineTest::engine_ = nullptr;

TEST_F(OrvelleSourcesEngineTest, RegistersOurIds) {
  // libobs gives a null display name for an id that was not registered.
  for (const char *id : {"monitor_capture", "window_capture", "game_capture", "dshow_input", "wasapi_input_capture",
                         "wasapi_output_capture", "text_gdiplus", "forcemono_filter", "reverb_filter", "beauty_filter",
                         "meshmodel_filter", "receiver_source"})
    EXPECT_NE(obs_source_get_display_name(id), nullptr) << id;

  obs_service_t *service = obs_service_create(
      "rtmp_custom", "stream", Json(R"({"server": "rtmp://127.0.0.1/live", "key": "abc", "use_auth": false})").get(),
      nullptr);
  ASSERT_NE(service, nullptr);
  EXPECT_STREQ(obs_service_get_url(service), "rtmp://127.0.0.1/live");
  EXPECT_STREQ(obs_service_get_key(service), "abc");
  EXPECT_EQ(obs_service_get_username(service), nullptr);
  EXPECT_STREQ(obs_service_get_output_type(service), "rtmp_output");
  obs_service_release(service);
}

TEST_F(OrvelleSourcesEngineTest, CaptureWrappersFollowTheirLinuxSources) {
  Source monitor = Create("monitor_capture", "screen", R"({"monitor": 0})");
  Source camera = Create("dshow_input", "camera", R"({"video_device_id": "/dev/nonexistent"})");
  Source window = Create("window_capture", "window");
  Source scene = Show({monitor.get(), camera.get(), window.get()});
  FrameGrabber grabber;
  // Taking a frame first lets the engine run the sources before their sizes are asked for.
  ASSERT_FALSE(grabber.Next().rgba.empty());
  // The screen of the test display; a camera or window that is not there is empty.
  EXPECT_GT(obs_source_get_width(monitor.get()), 0u);
  EXPECT_GT(obs_source_get_height(monitor.get()), 0u);
  EXPECT_EQ(obs_source_get_width(camera.get()), 0u);

  obs_properties_t *props = obs_source_properties(camera.get());
  for (const char *name : {"video_device_id", "resolution", "audio_output_mode"})
    EXPECT_NE(obs_properties_get(props, name), nullptr) << name;
  obs_properties_destroy(props);
  props = obs_source_properties(monitor.get());
  obs_property_t *monitors = obs_properties_get(props, "monitor");
  ASSERT_NE(monitors, nullptr);
  EXPECT_GE(obs_property_list_item_count(monitors), 1u);
  obs_properties_destroy(props);
}

// Machines without a camera get two test cameras when asked for; each shows
// its own picture of two colours, and a device switch shows the other at once.
TEST_F(OrvelleSourcesEngineTest, TestCamerasShowTheirPicture) {
  // Set before the source is created, as the module looks for the test cameras in the environment
  // of this same process.
  setenv("ORVELLE_TEST_CAMERAS", "1", 1);
  Source camera = Create("dshow_input", "camera", R"({"video_device_id": "orvelle-test-camera-1"})");
  Source scene = Show({camera.get()});
  EXPECT_EQ(obs_source_get_width(camera.get()), 640u);
  EXPECT_EQ(obs_source_get_height(camera.get()), 360u);
  FrameGrabber grabber;
  // Builds a condition on a frame: the points (160, 180) and (480, 180), the middles of the two
  // halves of a 640x360 picture, must match their colours within 8 per channel. The colours are
  // captured by value, as the condition outlives this call.
  auto halves = [](uint32_t left, uint32_t right) {
    return [=](const Frame &frame) {
      auto is = [&](uint32_t x, uint32_t rgb) {
        const uint8_t *pixel = frame.At(x, 180);
        for (int channel = 0; channel < 3; ++channel) {
          // Channel 0 is red, so the shifts are 16, 8 and 0: for 0x40FFFF the channels compare
          // with 0x40, 0xFF and 0xFF.
          if (std::abs(pixel[channel] - static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF)) > 8)
            return false;
        }
        return true;
      };
      return is(160, left) && is(480, right);
    };
  };
  EXPECT_FALSE(grabber.WaitFor(halves(0xFF00FF, 0x00FFFF)).rgba.empty()) << "not the first camera's picture";
  // Its device's controls, listed as Video4Linux lists them, change it.
  obs_properties_t *props = obs_source_properties(camera.get());
  obs_property_t *controls = obs_properties_get(props, "device_controls");
  ASSERT_NE(controls, nullptr);
  EXPECT_NE(obs_properties_get(obs_property_group_content(controls), "Brightness"), nullptr);
  EXPECT_NE(obs_properties_get(props, "device_control_defaults"), nullptr);
  obs_properties_destroy(props);
  // The colours expected next follow from the first picture, magenta beside cyan: the flip swaps
  // the halves, and the brightness lifts the channels at 0 to 0x40 while those at 0xFF are already
  // full.
  obs_source_update(camera.get(), Json(R"({"device_controls": {"Horizontal Flip": 1, "Brightness": 192}})").get());
  EXPECT_FALSE(grabber.WaitFor(halves(0x40FFFF, 0xFF40FF)).rgba.empty()) << "the controls did not reach the picture";
  // Cleared ahead of the device switch, because the second camera is expected in its plain
  // colours.
  obs_source_update(camera.get(), Json(R"({"device_controls": {}})").get());
  obs_source_update(camera.get(), Json(R"({"video_device_id": "orvelle-test-camera-2"})").get());
  EXPECT_FALSE(grabber.WaitFor(halves(0x800080, 0x008080)).rgba.empty()) << "not the second camera's picture";
  unsetenv("ORVELLE_TEST_CAMERAS");
  // An update without keys keeps the stored device id; it just makes the source look for its
  // device again, now that the variable is gone.
  obs_source_update(camera.get(), Json("{}").get());
  // libobs puts off a video source's update until its next tick, so a frame has to pass before the
  // width is read.
  grabber.Next();
  EXPECT_EQ(obs_source_get_width(camera.get()), 0u) << "without test cameras nothing is shown";
}

// Program windows are listed as "[exe]: title" with the value
// "title:class:exe", and a capture of that value shows the window, also when
// its title has changed since it was stored, when another window covers it
// and after it moved.
TEST_F(OrvelleSourcesEngineTest, WindowCapturesListAndFollowProgramWindows) {
  orvelle_test::TestXClient client({"Arena: round 1", "ArenaGame", "00ff00", "", "320x240", "arena.bin"});
  ASSERT_TRUE(client.Start());
  Source window = Create("window_capture", "window");
  Source game = Create("game_capture", "game");
  for (obs_source_t *source : {window.get(), game.get()}) {
    SCOPED_TRACE(obs_source_get_id(source));
    obs_properties_t *props = obs_source_properties(source);
    obs_property_t *list = obs_properties_get(props, "window");
    ASSERT_NE(list, nullptr);
    bool listed = false;
    for (size_t i = 0; i < obs_property_list_item_count(list); ++i) {
      // The name and the value must match on the same item. The title itself contains a colon, so
      // the value has three colons, not two.
      listed |= std::string(obs_property_list_item_name(list, i)) == "[arena.bin]: Arena: round 1" &&
                std::string(obs_property_list_item_string(list, i)) == "Arena: round 1:ArenaGame:arena.bin";
    }
    EXPECT_TRUE(listed);
    obs_properties_destroy(props);
  }

  obs_data_t *settings = obs_data_create();
  // The stored title differs from the window's "Arena: round 1", so the match has to rest on the
  // class and the program. Cutting this value at its first colon would take " lobby" for the
  // class.
  obs_data_set_string(settings, "window", "Arena: lobby:ArenaGame:arena.bin");
  // A window placed under the pointer would show its cursor where the
  // picture is checked.
  obs_data_set_bool(settings, "cursor", false);
  obs_source_update(window.get(), settings);
  obs_data_release(settings);
  Source scene = Show({window.get()});
  FrameGrabber grabber;
  // The size is checked first, so that a small or empty frame is rejected before its pixels are
  // read. The point (160, 120) is the middle of the 320x240 window.
  const auto green = [](const Frame &frame) {
    return frame.width > 160 && frame.height > 120 && frame.At(160, 120)[1] > 240 && frame.At(160, 120)[0] < 20;
  };
  EXPECT_FALSE(grabber.WaitFor(green).rgba.empty()) << "the window's green is not captured";
  EXPECT_EQ(obs_source_get_width(window.get()), 320u);

  // At 400x300 the cover is larger than the window and is moved to the same corner, so the screen
  // shows red there. Green can then come only from the window's own contents, not from that part
  // of the screen.
  orvelle_test::TestXClient cover({"Cover", "Cover", "ff0000", "", "400x300+0+0", "cover.bin"});
  ASSERT_TRUE(cover.Start());
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(client.window()) + " 500 300").c_str()), 0);
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(cover.window()) + " 500 300").c_str()), 0);
  // Frames from before the move are green as well, so some are let pass before the next wait.
  grabber.Next(10);
  EXPECT_FALSE(grabber.WaitFor(green).rgba.empty()) << "the window is not captured once covered and moved";
  EXPECT_EQ(obs_source_get_width(window.get()), 320u);
}

// A large cursor of two colours side by side over its upper half, its lower
// half clear, its point at (8, 8), defined
// on a window through a display connection of its own, which also moves the
// pointer.
class TwoColourCursor {
 public:
  static constexpr uint16_t kSize = 64;
  static constexpr uint16_t kHot = 8;

  // xcb_connect() returns a connection object even when it fails, so the destructor can disconnect
  // in either case; open() tells whether the connection is usable.
  TwoColourCursor() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~TwoColourCursor() { xcb_disconnect(connection_); }
  bool open() const { return !xcb_connection_has_error(connection_); }

  // |left| on the cursor's left half, |right| on its right one (0xRRGGBB).
  void Define(xcb_window_t window, uint32_t left, uint32_t right) {
    // A core X cursor is made of two one-bit pixmaps: the mask says where it is drawn, and the
    // shape picks the foreground colour for 1 and the background colour for 0. Setting the shape's
    // left half and the mask's upper half gives the two colours side by side above a clear half.
    const xcb_pixmap_t shape = xcb_generate_id(connection_), mask = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 1, shape, window, kSize, kSize);
    xcb_create_pixmap(connection_, 1, mask, window, kSize, kSize);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    const uint32_t zero = 0, one = 1;
    xcb_create_gc(connection_, gc, shape, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t whole{0, 0, kSize, kSize}, left_half{0, 0, kSize / 2, kSize},
        upper_half{0, 0, kSize, kSize / 2};
    // A new pixmap's contents are undefined, so both are filled with 0 before the ones are drawn.
    // One graphics context serves both, as they share depth and screen.
    xcb_poly_fill_rectangle(connection_, shape, gc, 1, &whole);
    xcb_poly_fill_rectangle(connection_, mask, gc, 1, &whole);
    xcb_change_gc(connection_, gc, XCB_GC_FOREGROUND, &one);
    xcb_poly_fill_rectangle(connection_, shape, gc, 1, &left_half);
    xcb_poly_fill_rectangle(connection_, mask, gc, 1, &upper_half);
    const xcb_cursor_t cursor = xcb_generate_id(connection_);
    xcb_create_cursor(connection_, cursor, shape, mask, Channel(left, 16), Channel(left, 8), Channel(left, 0),
                      Channel(right, 16), Channel(right, 8), Channel(right, 0), kHot, kHot);
    xcb_change_window_attributes(connection_, window, XCB_CW_CURSOR, &cursor);
    // The server keeps the cursor for as long as the window uses it, so the ids can be given up at
    // once.
    xcb_free_cursor(connection_, cursor);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, shape);
    xcb_free_pixmap(connection_, mask);
    Sync();
  }
  // Puts the pointer at (|x|, |y|) of |window|.
  void MovePointer(xcb_window_t window, int16_t x, int16_t y) {
    // With no source window the pointer moves unconditionally, and the position counts from the
    // window's corner. It may lie outside the window, as the negative x used below does.
    xcb_warp_pointer(connection_, XCB_NONE, window, 0, 0, 0, 0, x, y);
    Sync();
  }

 private:
  // X takes 16 bits per colour channel; multiplying by 0x101 repeats the byte, so 0xff becomes
  // 0xffff and 0x40 becomes 0x4040.
  static uint16_t Channel(uint32_t rgb, int shift) { return static_cast<uint16_t>(((rgb >> shift) & 0xff) * 0x101); }
  // A round trip: the server handles a connection's requests in order, so once this reply is here
  // the earlier ones have taken effect. The reply is allocated for the caller, hence the free.
  void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

  xcb_connection_t *connection_;
};

// A point outside the frame counts as no match, so the function can be used on frames of any size,
// also empty ones. Each channel may differ by up to 24.
bool IsColour(const Frame &frame, uint32_t x, uint32_t y, uint32_t rgb) {
  if (x >= frame.width || y >= frame.height)
    return false;
  const uint8_t *pixel = frame.At(x, y);
  for (int channel = 0; channel < 3; ++channel) {
    if (std::abs(pixel[channel] - static_cast<int>((rgb >> (16 - 8 * channel)) & 0xff)) > 24)
      return false;
  }
  return true;
}

// With the choice on, both captures draw the cursor the window shows where
// the pointer is over it, cut to the window's picture, and follow the
// pointer and the cursor's changes; off, and while the pointer is elsewhere,
// the window's picture alone.
TEST_F(OrvelleSourcesEngineTest, WindowCapturesDrawTheCursorOverTheWindow) {
  constexpr int kWait = 10000;
  constexpr uint32_t kGreen = 0x00ff00, kMagenta = 0xff00ff, kCyan = 0x00ffff, kBlack = 0x000000;
  orvelle_test::TestXClient client({"Pointer board", "PointerBoard", "00ff00", "", "320x240+200+100", "board.bin"});
  ASSERT_TRUE(client.Start());
  TwoColourCursor cursor;
  ASSERT_TRUE(cursor.open());
  const int hot = TwoColourCursor::kHot, half = TwoColourCursor::kSize / 2;

  // The colours seen left of the cursor, on its two halves, and through its
  // clear lower half (the window's own, as left of it), when the pointer is
  // at (x, y) of the window.
  struct Expected {
    uint32_t left, first_half, second_half;
  };
  // With the pointer at (100, 80) the hot spot puts the cursor's corner at (92, 72). The points
  // checked are (88, 90) just left of it, (108, 90) and (140, 90) on its two coloured halves, and
  // (108, 120) in its clear lower half.
  auto shows = [&](int x, int y, Expected want) {
    return [=](const Frame &frame) {
      return IsColour(frame, x - hot - 4, y + 10, want.left) &&
             IsColour(frame, x - hot + half / 2, y + 10, want.first_half) &&
             IsColour(frame, x - hot + half + half / 2, y + 10, want.second_half) &&
             IsColour(frame, x - hot + half / 2, y - hot + half + half / 2, want.left);
    };
  };
  const Expected drawn{kGreen, kMagenta, kCyan}, plain{kGreen, kGreen, kGreen};

  struct Kind {
    // The two captures store the same choice under different keys, so each kind brings its own.
    const char *id;
    const char *cursor_key;
  } kinds[] = {{"window_capture", "cursor"}, {"game_capture", "capture_cursor"}};
  for (const Kind &kind : kinds) {
    SCOPED_TRACE(kind.id);
    cursor.Define(client.window(), kMagenta, kCyan);
    cursor.MovePointer(client.window(), 100, 80);
    // No cursor key is set here, so the first check covers the default.
    Source capture = Create(kind.id, "capture", R"({"window": ")" + client.Spec() + R"("})");
    Source scene = Show({capture.get()});
    FrameGrabber grabber;
    EXPECT_FALSE(grabber.WaitFor(shows(100, 80, drawn), kWait).rgba.empty()) << "on by default";

    cursor.MovePointer(client.window(), 200, 150);
    EXPECT_FALSE(grabber.WaitFor(shows(200, 150, drawn), kWait).rgba.empty()) << "the cursor does not follow the pointer";
    // The cursor now spans x 192 to 255 and y 142 to 205, clear of the points checked around (100,
    // 80), so these must be green again.
    EXPECT_TRUE(shows(100, 80, plain)(grabber.Next())) << "the cursor stays behind";

    // The pointer stays where it is, so a change in the picture can come only from the new cursor.
    cursor.Define(client.window(), kCyan, kMagenta);
    EXPECT_FALSE(grabber.WaitFor(shows(200, 150, {kGreen, kCyan, kMagenta}), kWait).rgba.empty())
        << "a changed cursor is not followed";
    cursor.Define(client.window(), kMagenta, kCyan);

    // At the window's corner the cursor is cut to the picture; the canvas
    // beside the window stays black.
    cursor.MovePointer(client.window(), 300, 100);
    Frame corner = grabber.WaitFor([](const Frame &frame) { return IsColour(frame, 300, 110, kMagenta); }, kWait);
    ASSERT_FALSE(corner.rgba.empty());
    // At (300, 100) the cursor spans x 292 to 355, while the window ends at 320. Uncut, it would
    // show cyan at (330, 110); the canvas beside the window is black.
    EXPECT_TRUE(IsColour(corner, 330, 110, kBlack)) << "drawn beyond the window";

    // A point outside the window shows no cursor, even where the cursor's
    // picture would reach into it.
    cursor.MovePointer(client.window(), -4, 100);
    // With the pointer at x = -4 the cursor's picture spans x -12 to 51, so drawing it would put
    // cyan at (20, 110).
    EXPECT_FALSE(grabber.WaitFor([](const Frame &frame) { return IsColour(frame, 20, 110, kGreen); }, kWait).rgba.empty())
        << "a cursor beside the window is drawn into it";

    cursor.MovePointer(client.window(), 100, 80);
    ASSERT_FALSE(grabber.WaitFor(shows(100, 80, drawn), kWait).rgba.empty());
    // The update holds a single key and is merged into the settings, so the capture keeps its
    // window. The pointer has not moved, which leaves the choice as the sole difference.
    obs_source_update(capture.get(), Json(std::string(R"({")") + kind.cursor_key + R"(": false})").get());
    EXPECT_FALSE(grabber.WaitFor(shows(100, 80, plain), kWait).rgba.empty()) << "turned off, the cursor is still drawn";
    obs_source_update(capture.get(), Json(std::string(R"({")") + kind.cursor_key + R"(": true})").get());
    EXPECT_FALSE(grabber.WaitFor(shows(100, 80, drawn), kWait).rgba.empty()) << "turned on again, no cursor";
  }
}

TEST_F(OrvelleSourcesEngineTest, TextIsDrawnInItsColour) {
  // Colours are stored as ABGR: 4294901760 is 0xFFFF0000, opaque blue.
  Source background = Create("color_source_v3", "blue", R"({"color": 4294901760, "width": 640, "height": 360})");
  Source text = Create("text_gdiplus", "text",
                       R"({"text": "我今天没吃药", "font": {"face": "Noto Sans CJK SC", "size": 80},
                           "color": 65535, "opacity": 100})");  // ABGR: yellow
  ASSERT_GT(obs_source_get_width(text.get()), 200u);
  ASSERT_GT(obs_source_get_height(text.get()), 60u);
  Source scene = Show({background.get(), text.get()});
  FrameGrabber grabber;
  Frame frame = grabber.Next();
  ASSERT_EQ(frame.width, 640u);
  // Far from the text, so the plain blue background must show: little red and much blue.
  const uint8_t *corner = frame.At(630, 350);
  EXPECT_LT(corner[0], 10);
  EXPECT_GT(corner[2], 245);
  // Counts the nearly pure yellow pixels within the text's box. Blended edge pixels do not count,
  // and the glyphs cover just a part of the box, so the limit is far below the box's area of at
  // least 200 by 60 pixels.
  int yellow = 0;
  const uint32_t w = obs_source_get_width(text.get()), h = obs_source_get_height(text.get());
  for (uint32_t y = 0; y < h && y < frame.height; ++y)
    for (uint32_t x = 0; x < w && x < frame.width; ++x)
      if (frame.At(x, y)[0] > 240 && frame.At(x, y)[1] > 240 && frame.At(x, y)[2] < 20)
        ++yellow;
  EXPECT_GT(yellow, 500);
}

TEST_F(OrvelleSourcesEngineTest, VideoFiltersChangeThePicture) {
  // 4286611584 is 0xFF808080, a mid grey. Its channels are equal, so the checks below can look at
  // red alone.
  Source grey = Create("color_source_v3", "grey", R"({"color": 4286611584, "width": 640, "height": 360})");
  Source scene = Show({grey.get()});
  FrameGrabber grabber;
  const uint8_t before = grabber.Next().At(320, 300)[0];
  // Turns a test on one red value into a condition on a whole frame, for the point (x, y).
  auto red_at = [](uint32_t x, uint32_t y, auto test) {
    return [=](const Frame &frame) { return test(frame.At(x, y)[0]); };
  };

  Source beauty = Create("beauty_filter", "beauty", R"({"lighten_level": 100})");
  obs_source_filter_add(grey.get(), beauty.get());
  EXPECT_FALSE(grabber.WaitFor(red_at(320, 300, [&](uint8_t red) { return red > before + 20; })).rgba.empty());
  // Waiting for the old grey to return makes sure that the next filter starts from an unchanged
  // picture.
  obs_source_filter_remove(grey.get(), beauty.get());
  EXPECT_FALSE(grabber.WaitFor(red_at(320, 300, [&](uint8_t red) { return red == before; })).rgba.empty());

  // The sticker is drawn around (0.5, 0.25) of the picture once the camera
  // (here the colour source) names one; the rest stays as it was.
  Source sticker = Create("meshmodel_filter", "meshmodel");
  obs_source_filter_add(grey.get(), sticker.get());
  // The point is the sticker's default centre, 0.5 * 640 and 0.25 * 360. No index is set yet, so
  // the filter must leave it grey.
  EXPECT_EQ(grabber.Next().At(320, 90)[0], before);
  // The index goes into the settings of the source and not of the filter, which reads them from
  // its parent.
  obs_source_update(grey.get(), Json(R"({"face_sticker_index": 1})").get());
  Frame with_sticker = grabber.WaitFor(red_at(320, 90, [&](uint8_t red) { return red != before; }));
  ASSERT_FALSE(with_sticker.rgba.empty());
  // With the default size the sticker's square reaches from (224, -6) to (416, 186), so this point
  // lies well outside it.
  EXPECT_EQ(with_sticker.At(20, 340)[0], before);
  obs_source_filter_remove(grey.get(), sticker.get());
}

// The microphone stand-in hears the default source, which the test sound
// server fills from "micsink".
TEST_F(OrvelleSourcesEngineTest, MicrophoneCaptureAndAudioFilters) {
  Source mic = Create("wasapi_input_capture", "Mic/Aux", R"({"device_id": "default"})");
  // Channel 3 carries just the microphone, which leaves channel 0 free of sound for this test.
  obs_set_output_source(3, mic.get());
  TonePlayer tone("micsink", 0.25, 0.0, 1000);  // -12 dBFS on the left only
  ASSERT_TRUE(tone.running());
  MixMeter meter;
  // Levels are peaks in dBFS. An amplitude of 0.25 gives 20 * log10(0.25) = -12.04.
  auto near = [](float db, float want) { return std::fabs(db - want) < 0.5f; };
  MixMeter::Peaks plain = meter.WaitFor([&](const auto &p) { return near(p.left, -12.04f); });
  EXPECT_NEAR(plain.left, -12.04, 0.5);
  EXPECT_LT(plain.right, -40);

  Source mono = Create("forcemono_filter", "forcemono_filter", R"({"mode": "forcemono_leftonly"})");
  obs_source_filter_add(mic.get(), mono.get());
  // Waits on the right side, since the left one is at this level before the filter works too.
  MixMeter::Peaks left_only = meter.WaitFor([&](const auto &p) { return near(p.right, -12.04f); });
  EXPECT_NEAR(left_only.left, -12.04, 0.5);
  EXPECT_NEAR(left_only.right, -12.04, 0.5);
  obs_source_update(mono.get(), Json(R"({"mode": "forcemono_mix"})").get());
  // Mixing averages the tone with the silent right side: 0.25 / 2 = 0.125, or -18.06 dBFS, on both
  // sides.
  MixMeter::Peaks mixed = meter.WaitFor([&](const auto &p) { return near(p.right, -18.06f); });
  EXPECT_NEAR(mixed.left, -18.06, 0.5);
  EXPECT_NEAR(mixed.right, -18.06, 0.5);
  obs_source_filter_remove(mic.get(), mono.get());

  // With the dry and wet levels at 0 the filter would silence the sound if it ran, so an unchanged
  // left side shows that it is really disabled.
  Source reverb = Create("reverb_filter", "reverb_filter", R"({"enabled": false, "dry-level": 0, "wet-level": 0})");
  obs_source_filter_add(mic.get(), reverb.get());
  // Silence on the right also shows that the mono filter, which filled that side, no longer has an
  // effect.
  MixMeter::Peaks untouched = meter.WaitFor([&](const auto &p) { return p.right < -40; });
  EXPECT_NEAR(untouched.left, -12.04, 0.5);  // disabled: the sound passes as it is
  // The update is merged into the earlier settings, so both levels stay at 0.
  obs_source_update(reverb.get(), Json(R"({"enabled": true})").get());
  EXPECT_LT(meter.WaitFor([](const auto &p) { return p.Max() < -60; }).Max(), -60);  // neither dry nor wet
  obs_source_update(reverb.get(), Json(R"({"enabled": true, "dry-level": 0, "wet-level": 1, "room-size": 0.8})").get());
  // The room sounds, and spreads to the silent side.
  MixMeter::Peaks wet = meter.WaitFor([](const auto &p) { return p.right > -40; });
  EXPECT_GT(wet.Max(), -40);
  EXPECT_GT(wet.right, -40);
  obs_source_filter_remove(mic.get(), reverb.get());
}

// The statuses a receiver source reports, in order.
class ReceiverStatuses {
 public:
  explicit ReceiverStatuses(obs_source_t *source) : source_(source) {
    // Statuses sent before this point are missed, so the object has to exist before the event it
    // should see. The source is not owned and must outlive it, as the destructor disconnects from
    // it.
    signal_handler_connect(obs_source_get_signal_handler(source_), "screen_cast_receiver_status", &OnStatus, this);
  }
  ~ReceiverStatuses() {
    signal_handler_disconnect(obs_source_get_signal_handler(source_), "screen_cast_receiver_status", &OnStatus, this);
  }
  // Waits until |status| was reported after the first |after| statuses.
  bool WaitFor(int status, size_t after, int timeout_ms = 20000) {
    std::unique_lock<std::mutex> hold(lock_);
    // The condition is checked before the first wait, so a status that came between taking |after|
    // and this call is found too. A timeout gives false.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [&] {
      for (size_t i = after; i < seen_.size(); ++i) {
        if (seen_[i] == status)
          return true;
      }
      return false;
    });
  }
  // Returns a copy taken under the lock, so the caller can walk it while further statuses arrive.
  std::vector<int> seen() {
    std::lock_guard<std::mutex> hold(lock_);
    return seen_;
  }

 private:
  // libobs calls a plain function with a data pointer, so the object comes back through |data|.
  // The lock is held because the signal may arrive on another thread than the waiting one.
  static void OnStatus(void *data, calldata_t *call) {
    auto *self = static_cast<ReceiverStatuses *>(data);
    std::lock_guard<std::mutex> hold(self->lock_);
    self->seen_.push_back(static_cast<int>(calldata_int(call, "rtmp_status")));
    self->changed_.notify_all();
  }

  obs_source_t *source_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int> seen_;
};

std::string RenewPairingKey(obs_source_t *source) {
  calldata_t call;
  calldata_init(&call);
  std::string key;
  // An unknown procedure gives an empty key. The text lives in the call's own memory, so it is
  // copied before that is freed.
  if (proc_handler_call(obs_source_get_proc_handler(source), "renew_pairing_key", &call))
    key = calldata_string(&call, "key") ? calldata_string(&call, "key") : "";
  calldata_free(&call);
  return key;
}

// A phone publishing with the pairing key shows its picture and sound; one
// with another key or application is refused and shows nothing; when the
// phone stops, the source listens again on the same port.
TEST_F(OrvelleSourcesEngineTest, ReceiverShowsOnlyThePairedPhone) {
  Source receiver = Create("receiver_source", "phone");
  ASSERT_NE(receiver, nullptr);
  // This is the source's own settings object and not a snapshot, so the search for the key below
  // sees what was stored after this line.
  Data settings(obs_source_get_settings(receiver.get()));
  const int port = static_cast<int>(obs_data_get_int(settings.get(), "rtmp_port"));
  ASSERT_GT(port, 0) << "a free port is stored at creation";
  ReceiverStatuses statuses(receiver.get());
  const std::string key = RenewPairingKey(receiver.get());
  ASSERT_EQ(key.size(), 32u);
  EXPECT_NE(RenewPairingKey(receiver.get()), key) << "each pairing gets its own key";
  // The last key drawn is the one that counts. The first, in |key|, has been replaced twice and
  // serves below as a wrong key of the right form.
  const std::string paired = RenewPairingKey(receiver.get());
  EXPECT_EQ(std::string(obs_data_get_json(settings.get())).find(paired), std::string::npos)
      << "the key is not stored with the settings";
  Source scene = Show({receiver.get()});
  FrameGrabber grabber;
  const std::string base = "rtmp://127.0.0.1:" + std::to_string(port);
  const std::string log = obs_proxy::test::MakeTestDirectory("receiver") + "/phone.log";

  // Each address has one thing wrong: the first the key, the second the application name. Either
  // must be enough for a refusal.
  for (const std::string &wrong : {base + "/kessamo/" + key, base + "/live/" + paired}) {
    orvelle_test::PhoneSender intruder(wrong, 2, log);
    ASSERT_TRUE(intruder.started());
    // The sender ends with an error when the publishing is refused, so exit code 0 would mean that
    // it got through.
    EXPECT_NE(intruder.WaitForExit(20000), 0) << wrong;
  }
  EXPECT_TRUE(engine_->LogContains("[receiver_source] refused a publisher"));
  // Neither 1, connected, nor 0, picture flowing, may have been reported for a refused sender.
  for (int status : statuses.seen())
    EXPECT_EQ(status, 2);
  EXPECT_EQ(obs_source_get_width(receiver.get()), 0u) << "a refused phone shows nothing";

  orvelle_test::PhoneSender phone(base + "/kessamo/" + paired, 60, log);
  ASSERT_TRUE(phone.started());
  // Counting from the start is enough for both waits, as the loop above found nothing but 2 so
  // far.
  ASSERT_TRUE(statuses.WaitFor(1, 0)) << "connected";
  ASSERT_TRUE(statuses.WaitFor(0, 0)) << "the picture flows";
  // testsrc2 is colourful all over; an empty receiver leaves the canvas black.
  const Frame shown = grabber.WaitFor([](const Frame &frame) {
    const uint8_t *pixel = frame.At(100, 100);
    return pixel[0] + pixel[1] + pixel[2] > 60;
  }, 10000);
  EXPECT_FALSE(shown.rgba.empty());
  EXPECT_EQ(obs_source_get_width(receiver.get()), 320u);
  MixMeter meter;
  EXPECT_GT(meter.WaitFor([](const MixMeter::Peaks &p) { return p.Max() > -30; }, 10000).Max(), -30)
      << "the tone is heard";

  // Taken before the phone stops, because a 2 may already be in the list from earlier; just one
  // reported later shows that the source listens again.
  const size_t before_stop = statuses.seen().size();
  phone.Stop();
  ASSERT_TRUE(statuses.WaitFor(2, before_stop)) << "listening again";
  EXPECT_FALSE(grabber.WaitFor([](const Frame &frame) {
    const uint8_t *pixel = frame.At(100, 100);
    return pixel[0] + pixel[1] + pixel[2] == 0;
  }, 10000).rgba.empty()) << "the picture goes with the phone";
  // The port must be the stored one still, so that a phone can come back to the same address.
  Data again(obs_source_get_settings(receiver.get()));
  EXPECT_EQ(obs_data_get_int(again.get(), "rtmp_port"), port);
}

}  // namespace
}  // namespace orvelle_sources
