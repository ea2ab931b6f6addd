// What drawing the cursor into a window capture costs each frame: the
// pointer's place asked over the window and the cursor's image fetched only
// when the display tells it changed (window_cursor.h), against asking for
// the image every frame. Run on a display (scripts/bench starts one) with a
// 64x64 cursor on a window under the pointer. Figures per frame: the time
// the capture's thread waits (the X server's round trip included), as a
// share of a frame's time at 60 frames a second, and the capture's own CPU
// time, as a share of one core.
// The pointer is asked for and waited on at once here; the capture sends
// the question ahead of its frame's other requests, so it waits less.
// Goal: below 1 % of a core, and below fetching the image each frame.
//
//   window_cursor_bench [frames (5000)]
#include <time.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/load_average.h"
#include "obs/plugins/window_cursor.h"

namespace {

constexpr int kFps = 60;
constexpr uint16_t kCursorSize = 64;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A mapped window with a large two-colour cursor on it, the pointer over it.
xcb_window_t MakeWindow(xcb_connection_t *connection, xcb_screen_t *screen) {
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t background = screen->white_pixel;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 240, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
  const xcb_pixmap_t shape = xcb_generate_id(connection);
  xcb_create_pixmap(connection, 1, shape, window, kCursorSize, kCursorSize);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const uint32_t ones = 1;
  xcb_create_gc(connection, gc, shape, XCB_GC_FOREGROUND, &ones);
  const xcb_rectangle_t whole{0, 0, kCursorSize, kCursorSize};
  xcb_poly_fill_rectangle(connection, shape, gc, 1, &whole);
  const xcb_cursor_t cursor = xcb_generate_id(connection);
  xcb_create_cursor(connection, cursor, shape, shape, 0xffff, 0, 0xffff, 0, 0xffff, 0xffff, 8, 8);
  xcb_change_window_attributes(connection, window, XCB_CW_CURSOR, &cursor);
  xcb_map_window(connection, window);
  xcb_warp_pointer(connection, XCB_NONE, window, 0, 0, 0, 0, 100, 80);
  xcb_free_gc(connection, gc);
  xcb_free_pixmap(connection, shape);
  xcb_free_cursor(connection, cursor);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  return window;
}

struct Figures {
  double wait_us;
  double cpu_us;
};

Figures Measure(int frames, const std::function<void()> &frame) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = CpuSeconds();
  for (int i = 0; i < frames; ++i)
    frame();
  const double cpu = CpuSeconds() - cpu_start;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return {wall.count() * 1e6 / frames, cpu * 1e6 / frames};
}

void Print(const char *what, const Figures &figures) {
  std::printf("%-30s %7.2f us waited (%5.3f %% of a frame)  %7.2f us CPU (%5.3f %% of a core) at %d fps\n", what,
              figures.wait_us, figures.wait_us * kFps / 1e4, figures.cpu_us, figures.cpu_us * kFps / 1e4, kFps);
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 5000;
  std::printf("load average before: %s (8 cores)\n", bench::LoadAverage().c_str());
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = MakeWindow(connection, screen);
  orvelle_sources::CursorFollower follower;
  if (!follower.Start(connection, screen->root)) {
    std::fprintf(stderr, "the display lacks XFixes\n");
    return 1;
  }
  size_t fetched = 0;
  const Figures followed = Measure(frames, [&] {
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
      follower.HandleEvent(event);
      std::free(event);
    }
    int32_t x = 0, y = 0;
    follower.AskPointer(window);
    follower.TakePointer(&x, &y);
    fetched += follower.TakeChangedImage() != nullptr;
  });
  const Figures every_frame = Measure(frames, [&] {
    std::free(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr));
    std::free(xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr));
  });
  std::printf("%d frames, a %ux%u cursor; the image fetched %zu times while followed\n", frames, kCursorSize,
              kCursorSize, fetched);
  Print("followed (pointer each frame)", followed);
  Print("image fetched every frame", every_frame);
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  xcb_disconnect(connection);
  return 0;
}
