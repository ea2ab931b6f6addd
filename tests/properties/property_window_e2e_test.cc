// The colour property window in the real program, driven from outside:
// the properties of a colour in the scene change its size and opacity in
// the preview at once and Escape gives them back; a rename through OK
// reaches the site as usage event 70; a colour added from the materials is
// removed by Cancel and kept by OK; a name another source bears shows the
// notice and changes nothing. The collection saved on the way out, and
// shown again after a restart, holds only the confirmed values.
// Screenshots are kept as artifacts.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_test.h"
#include "tests/tabarea/screen_image.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;
using tabarea_test::Point;
using tabarea_test::ScreenImage;

// A 320x180 box of RGB E0 30 A0 (ABGR in libobs) at (400, 200) of the
// 1280x720 canvas, in a main window placed at the screen's top-left.
constexpr uint32_t kBoxAbgr = 0xFFA030E0;
constexpr uint32_t kBoxRgb = 0xE030A0;
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 180;

// Places in the main window at (0, 0) 1280 x 780: the first rows of the
// scene's item list and the materials' picture button (its menu's third
// entry is the colour).
constexpr Point kFirstRow = {150, 124};
constexpr int kRowHeight = 42;
constexpr Point kPictureButton = {143, 607};

// Places in the colour property window, from its top-left corner.
constexpr Point kNameEdit = {325, 71};
constexpr Point kWidthEdit = {285, 153};
constexpr Point kSliderLeftEnd = {259, 230};
constexpr Point kCancelButton = {260, 290};

constexpr char kColourCaption[] = "颜色源";

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
};

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
      return false;
  }
  return true;
}

// The smallest rectangle around the box's colour on the screen, outside
// |covered| (the property window, whose colour button shows it too).
std::optional<Box> FindBox(const ScreenImage& screen, const Box& covered) {
  Box box{screen.width(), screen.height(), -1, -1};
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const bool inside = x >= covered.left && x <= covered.right && y >= covered.top && y <= covered.bottom;
      if (inside || !Near(screen.At(x, y), kBoxRgb))
        continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  if (box.right < 0)
    return std::nullopt;
  return box;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, false);
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  pclose(pipe);
  return out;
}

class PropertyWindowProgramTest : public orvelle_test::ProgramTest {
 protected:
  void TearDown() override {
    if (HasFailure())
      ScreenImage::Keep("property_window_failure");
    if (program_ && !program_->Wait(milliseconds(0))) {
      program_->Signal(SIGTERM);
      program_->Wait(seconds(30));
    }
  }

  void Start() {
    program_ = StartProgram();
    ASSERT_TRUE(WaitLogged(*program_, "Main message loop running", seconds(60))) << home_.ReadLog();
  }

  void Stop() {
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->Wait(seconds(30)), 0) << home_.ReadLog();
  }

  // A first run makes and saves the default collection; the box then goes
  // into its current scene and the window gets the screen's top-left.
  void PrepareProfile() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Stop());
    nlohmann::json collection = ReadJson(CollectionPath());
    ASSERT_TRUE(collection.is_object());
    const std::string current = collection.value("current_scene", "");
    for (auto& source : collection["sources"]) {
      if (source.value("id", "") == "scene" && source.value("name", "") == current)
        source["settings"]["items"].push_back(
            {{"name", "Box"}, {"id", 200}, {"visible", true}, {"pos", {{"x", 400}, {"y", 200}}}});
    }
    collection["sources"].push_back(
        {{"id", "color_source"},
         {"versioned_id", "color_source_v3"},
         {"name", "Box"},
         {"settings", {{"color", kBoxAbgr}, {"width", kBoxWidth}, {"height", kBoxHeight}}}});
    std::ofstream(CollectionPath()) << collection.dump();
    nlohmann::json prefs = ReadJson(profile_dir() / "Preferences");
    ASSERT_TRUE(prefs.is_object());
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", 1280}, {"height", 780}};
    std::ofstream(profile_dir() / "Preferences") << prefs.dump();
  }

  // Waits until the screen shows the box as |wanted| says (nullopt: gone).
  bool WaitForBox(const std::function<bool(const std::optional<Box>&)>& wanted, const std::string& shot) {
    std::optional<Box> box;
    const bool seen = WaitFor(
        [&] {
          ScreenImage screen;
          return screen.Capture() && wanted(box = FindBox(screen, WindowNamed(kColourCaption).empty()
                                                                      ? Box()
                                                                      : window_rect_));
        },
        seconds(15));
    ScreenImage::Keep(shot);
    if (!seen && box)
      ADD_FAILURE() << shot << ": the box at " << box->left << "," << box->top << " to " << box->right << ","
                    << box->bottom << ", the window " << window_rect_.left << "," << window_rect_.top << " to "
                    << window_rect_.right << "," << window_rect_.bottom;
    return seen;
  }

  // The program's visible window of that name, or empty.
  std::string WindowNamed(const std::string& name) {
    for (const std::string& id : VisibleWindows()) {
      std::string title = Output("xdotool getwindowname " + id);
      title.erase(std::remove(title.begin(), title.end(), '\n'), title.end());
      if (title == name)
        return id;
    }
    return std::string();
  }

  // The property window once it is shown: its id and top-left corner.
  bool WaitForPropertyWindow() {
    if (!WaitFor([&] { return !(window_ = WindowNamed(kColourCaption)).empty(); }, seconds(10)))
      return false;
    Pause(400);
    const std::string geometry = Output("xdotool getwindowgeometry --shell " + window_);
    int width = 0, height = 0;
    std::sscanf(strstr(geometry.c_str(), "X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window_origin_.x,
                &window_origin_.y, &width, &height);
    window_rect_ = {window_origin_.x, window_origin_.y, window_origin_.x + width - 1, window_origin_.y + height - 1};
    return true;
  }
  bool WaitForPropertyWindowGone() {
    return WaitFor([&] { return WindowNamed(kColourCaption).empty(); }, seconds(10));
  }

  Point InWindow(Point p) const { return {window_origin_.x + p.x, window_origin_.y + p.y}; }
  static Point Row(int index) { return {kFirstRow.x, kFirstRow.y + index * kRowHeight}; }

  void Xdo(const std::string& args, int settle_ms = 200) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    Pause(settle_ms);
  }
  static void Pause(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
  void Click(Point p) { Xdo("mousemove --sync " + p.Xy() + " click 1", 300); }
  void DoubleClick(Point p) { Xdo("mousemove --sync " + p.Xy() + " click --repeat 2 --delay 80 1", 300); }
  // Replaces the text of the edit at |p| of the property window.
  void Retype(Point p, const std::string& text) {
    Click(InWindow(p));
    Xdo("key --clearmodifiers ctrl+a type --delay 40 " + text);
  }
  // The picture button's menu takes the keyboard once it is shown.
  void AddColourFromMaterials() {
    const size_t before = VisibleWindows().size();
    Click(kPictureButton);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() > before; }, seconds(10))) << "no picture menu";
    Pause(400);
    Xdo("key --delay 80 Down Down Down Return");
  }

  std::vector<std::string> VisibleWindows() {
    std::vector<std::string> ids;
    const std::string list = Output("xdotool search --onlyvisible --pid " + std::to_string(program_->pid()));
    for (size_t start = 0, end; start < list.size(); start = end + 1) {
      end = list.find('\n', start);
      if (end == std::string::npos)
        end = list.size();
      if (end > start)
        ids.push_back(list.substr(start, end - start));
    }
    return ids;
  }

  std::vector<nlohmann::json> Events70() {
    const auto reply = site_.Admin("GET", "/admin/events?event_id=70");
    std::vector<nlohmann::json> events;
    if (reply.code() == 0)
      events = reply.data()["events"].get<std::vector<nlohmann::json>>();
    return events;
  }

  // The colour sources of the saved collection: name to settings.
  std::map<std::string, nlohmann::json> SavedColours() {
    std::map<std::string, nlohmann::json> colours;
    const nlohmann::json collection = ReadJson(CollectionPath());
    if (!collection.is_object())
      return colours;
    for (const auto& source : collection["sources"]) {
      if (source.value("id", "") == "color_source")
        colours[source.value("name", "")] = source["settings"];
    }
    return colours;
  }

  fs::path CollectionPath() const { return profile_dir() / "untitled.json"; }

  std::unique_ptr<ProgramProcess> program_;
  std::string window_;
  Point window_origin_;
  Box window_rect_;
};

TEST_F(PropertyWindowProgramTest, EditRenameAddAndCancelThroughTheColourWindow) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  ASSERT_NO_FATAL_FAILURE(Start());
  std::optional<Box> shown;
  ASSERT_TRUE(WaitForBox([&](const std::optional<Box>& box) { return (shown = box).has_value(); },
                         "property_window_start"))
      << "the box is not in the preview";

  // The box's row opens its window; width and opacity show at once.
  DoubleClick(Row(0));
  ASSERT_TRUE(WaitForPropertyWindow()) << "no property window";
  ScreenImage::Keep("property_window_colour");
  Retype(kWidthEdit, "640");
  EXPECT_TRUE(WaitForBox([&](const std::optional<Box>& box) { return box && box->width() > shown->width() * 3 / 2; },
                         "property_window_wider"))
      << "the preview did not follow the width";
  Click(InWindow(kSliderLeftEnd));
  EXPECT_TRUE(WaitForBox([](const std::optional<Box>& box) { return !box; }, "property_window_transparent"))
      << "the preview did not follow the opacity";
  // Escape gives both back.
  Xdo("key Escape");
  ASSERT_TRUE(WaitForPropertyWindowGone()) << "Escape left the window open";
  EXPECT_TRUE(WaitForBox([&](const std::optional<Box>& box) { return box && box->width() == shown->width(); },
                         "property_window_restored"));

  // A rename confirmed with Return reaches the site once.
  DoubleClick(Row(0));
  ASSERT_TRUE(WaitForPropertyWindow());
  Retype(kNameEdit, "Backdrop");
  Xdo("key Return");
  ASSERT_TRUE(WaitForPropertyWindowGone()) << "OK left the window open";
  ASSERT_TRUE(WaitFor([&] { return !Events70().empty(); }, seconds(10))) << "no usage event 70 at the site";
  EXPECT_EQ(Events70().size(), 1u);
  EXPECT_EQ(Events70()[0].value("text", ""), "type:ColorSource");

  // A colour from the materials: Cancel removes it, OK keeps it.
  ASSERT_NO_FATAL_FAILURE(AddColourFromMaterials());
  ASSERT_TRUE(WaitForPropertyWindow()) << "no window for the new colour";
  ScreenImage::Keep("property_window_new_colour");
  Click(InWindow(kCancelButton));
  ASSERT_TRUE(WaitForPropertyWindowGone());
  ASSERT_NO_FATAL_FAILURE(AddColourFromMaterials());
  ASSERT_TRUE(WaitForPropertyWindow());
  Xdo("key Return");
  ASSERT_TRUE(WaitForPropertyWindowGone());

  // The new colour (the top row) cannot take the name the box bears.
  DoubleClick(Row(0));
  ASSERT_TRUE(WaitForPropertyWindow());
  Retype(kNameEdit, "Backdrop");
  Xdo("key Return", 800);
  ScreenImage::Keep("property_window_rename_refused");
  EXPECT_FALSE(WindowNamed(kColourCaption).empty()) << "a refused rename closed the window";
  // Return answers the notice; Escape then cancels the window.
  Xdo("key Return", 500);
  Xdo("windowfocus --sync " + window_ + " key Escape");
  ASSERT_TRUE(WaitForPropertyWindowGone());
  EXPECT_EQ(Events70().size(), 1u);

  ASSERT_NO_FATAL_FAILURE(Stop());
  const std::map<std::string, nlohmann::json> colours = SavedColours();
  ASSERT_EQ(colours.size(), 2u) << "the box and one new colour";
  ASSERT_TRUE(colours.count("Backdrop"));
  EXPECT_EQ(colours.at("Backdrop").value("width", 0), kBoxWidth);
  EXPECT_FALSE(colours.count("Box"));

  // After a restart the preview shows the box as it was confirmed.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(WaitForBox([&](const std::optional<Box>& box) { return box && box->width() == shown->width(); },
                         "property_window_restart"));
}

}  // namespace
