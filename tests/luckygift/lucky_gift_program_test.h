// The lucky gift walks' start-up: the real program against the local
// site, the program's windows found with xdotool, the room's entry and
// award messages set through the admin API.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace lucky_gift_test {

using Rect = orvelle_test::ScreenWindow;

class LuckyGiftProgramTest : public orvelle_test::ProgramTest {
 protected:
  LuckyGiftProgramTest() : ProgramTest({.comment_overlay = false}) {}

  std::string Run(const std::vector<std::string>& argv) { return tools().Run(argv); }
  void Screenshot(const std::string& name) { tools().Screenshot(name); }
  void Click(int x, int y, const char* button = "1") { tools().Click(x, y, button); }
  orvelle_test::DesktopTools tools() const { return orvelle_test::DesktopTools(ArtifactsDir()); }

  // The program's visible windows of at least 200 x 200 (not the frames'
  // shadows).
  std::vector<Rect> Windows() { return tools().VisibleWindows({"--class", "Tarkami_Kessamo"}, 200, 200); }

  // The window that is new since |before|; the smallest when a shadow
  // came up with it.
  std::optional<Rect> NewWindow(const std::vector<Rect>& before) {
    return orvelle_test::DesktopTools::SmallestNewWindow(Windows(), before);
  }

  // How many pixels of |area| differ between two pictures of the screen.
  static int DifferingPixels(const orvelle_test::ScreenImage& a, const orvelle_test::ScreenImage& b,
                             const Rect& area) {
    int differing = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x)
        differing += a.At(x, y) != b.At(x, y);
    }
    return differing;
  }

  int SiteCount(const std::string& path) {
    const std::string log = orvelle_test::ReadFile(site_.log_path());
    int count = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1))
      ++count;
    return count;
  }

  // The room's lucky gift entry, with a magenta icon the test finds on the
  // screen.
  void SetEntry(int status, const std::string& url) {
    const std::string icon = (std::filesystem::path(site_.data_dir()) / "static" / "lucky_probe.png").string();
    std::filesystem::create_directories(std::filesystem::path(icon).parent_path());
    Run({"/usr/bin/convert", "-size", "32x32", "xc:#ff00ff", icon});
    ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(site_.demo_room_id()),
                          {{"battle", false},
                           {"lucky_gift", {{"status", status}, {"url", url}, {"title", "幸运礼物"},
                                           {"icon", site_.base_url() + "/static/files/lucky_probe.png"}}}})
                  .code(),
              0);
  }

  void PushBox(int pc_status, const std::string& page = "/page/lucky-gift/award") {
    const std::string room = std::to_string(site_.demo_room_id());
    nlohmann::json box = {{"cmd", "ROOM_BOX_MASTER"},
                          {"data",
                           {{"type", 3},
                            {"h5_url", site_.base_url() + page + "?pc_ui=290,320,ffffff,0"},
                            {"data",
                             {{"gift_name", "幸运盒子"}, {"coin", "520"}, {"user_uname", "幸运观众"},
                              {"gift_icon", site_.base_url() + "/static/gift/2.jpg"}, {"start_time", "20:00"},
                              {"end_time", "20:05"}, {"pc_status", pc_status}}}}}};
    ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + room + "/command", box).code(), 0);
  }

};

}  // namespace lucky_gift_test
