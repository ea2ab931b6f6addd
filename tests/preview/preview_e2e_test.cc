// The main window's preview in the real program: it shows the current
// scene, stops drawing while the window is minimised and draws again when
// it is back, an item dragged in it moves by the dragged distance in canvas
// units, and the new place is saved with the scene for the next run. Back
// from the tray it shows the scene a hotkey switched to while it was hidden.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"

// Last: X11's macros (None, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// A 320x180 box of RGB E0 30 A0 (ABGR in libobs) at (400, 200) of the
// 1280x720 canvas.
constexpr uint32_t kBoxAbgr = 0xFFA030E0;
constexpr uint32_t kBoxRgb = 0xE030A0;
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 180;
constexpr float kBoxX = 400;
constexpr float kBoxY = 200;
// The second scene's board in the box's place: RGB 30 E0 60.
constexpr uint32_t kBoardAbgr = 0xFF60E030;
constexpr uint32_t kBoardRgb = 0x30E060;

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, false);
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
      return false;
  }
  return true;
}

// What the X server shows, as 0xRRGGBB rows.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  static Screen Capture() {
    Screen screen;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
      return screen;
    const Window root = DefaultRootWindow(display);
    screen.width = DisplayWidth(display, DefaultScreen(display));
    screen.height = DisplayHeight(display, DefaultScreen(display));
    if (XImage* image = XGetImage(display, root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap)) {
      screen.pixels.resize(static_cast<size_t>(screen.width) * screen.height);
      for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
          screen.pixels[y * screen.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      XDestroyImage(image);
    }
    XCloseDisplay(display);
    return screen;
  }

  // The smallest rectangle holding every pixel near |rgb|: left, top,
  // right, bottom (inclusive).
  std::optional<std::array<int, 4>> Find(uint32_t rgb) const {
    std::array<int, 4> box = {width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!Near(pixels[y * width + x], rgb))
          continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    if (box[2] < 0)
      return std::nullopt;
    return box;
  }

  // Whether the pixels of |box| are all near |rgb|.
  bool Shows(const std::array<int, 4>& box, uint32_t rgb) const {
    for (int y = box[1]; y <= box[3]; ++y) {
      for (int x = box[0]; x <= box[2]; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height || !Near(pixels[y * width + x], rgb))
          return false;
      }
    }
    return true;
  }

  void Save(const fs::path& path) const {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
      const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
      file.write(rgb, 3);
    }
  }
};

class PreviewTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    profile_dir_ = profile_dir();
    const char* artifacts = getenv("ORVELLE_TEST_ARTIFACTS");
    artifacts_ = artifacts && *artifacts ? fs::path(artifacts) : fs::temp_directory_path();
    artifacts_ /= "preview";
    fs::create_directories(artifacts_);
  }

  std::unique_ptr<ProgramProcess> Start() { return StartProgram(); }

  void Stop(ProgramProcess* program) {
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  }

  // With no tray to bring the window back from, closing it minimises it
  // rather than hiding it, after a box that says why; closed, the box
  // leaves the window minimised (a window manager iconifies it; a bare
  // display keeps it mapped).
  void ExpectCloseMinimisesWithoutATray(const ProgramProcess& program) {
    const std::vector<unsigned long> windows = orvelle_test::VisibleProgramWindows(program.pid());
    ASSERT_FALSE(windows.empty());
    const unsigned long main_window = windows.front();
    ASSERT_TRUE(orvelle_test::RequestClose(main_window));
    std::vector<unsigned long> shown;
    ASSERT_TRUE(WaitFor([&] { return (shown = orvelle_test::VisibleProgramWindows(program.pid())).size() >= 2; },
                        seconds(10)))
        << "no box said why the window stays\n" << home_.ReadLog();
    EXPECT_TRUE(WaitLogged(program, "No tray shows the icon: the main window is minimised rather than hidden"));
    const unsigned long box = shown.back() == main_window ? shown.front() : shown.back();
    ASSERT_TRUE(orvelle_test::RequestClose(box));
    if (orvelle_test::TestDesktop() == orvelle_test::Desktop::kBare) {
      ASSERT_TRUE(WaitFor([&] { return orvelle_test::VisibleProgramWindows(program.pid()).size() == 1; }, seconds(10)));
      EXPECT_EQ(orvelle_test::VisibleProgramWindows(program.pid()).front(), main_window);
      return;
    }
    std::string state;
    EXPECT_TRUE(WaitFor(
        [&] {
          orvelle_test::Shell("xprop -id " + std::to_string(main_window) + " WM_STATE", &state);
          return state.find("Iconic") != std::string::npos;
        },
        seconds(10)))
        << state << home_.ReadLog();
  }

  // The centre of the first icon the tray host |tray| shows.
  static std::optional<std::array<int, 2>> TrayIconCentre(pid_t tray) {
    const std::vector<unsigned long> panels = orvelle_test::VisibleProgramWindows(tray);
    if (panels.empty())
      return std::nullopt;
    return orvelle_test::TrayIconCentre(panels.front());
  }

  // The item "Box" of the saved current scene.
  nlohmann::json SavedBox() {
    const nlohmann::json collection = ReadJson(profile_dir_ / "untitled.json");
    if (!collection.is_object())
      return {};
    const std::string current = collection.value("current_scene", "");
    for (const auto& source : collection["sources"]) {
      if (source.value("id", "") != "scene" || source.value("name", "") != current)
        continue;
      for (const auto& item : source["settings"]["items"]) {
        if (item.value("name", "") == "Box")
          return item;
      }
    }
    return {};
  }

  // Puts a colour source |name| of the box's size and place, item |id|,
  // into the scene |scene| of |collection|; false without that scene.
  static bool AddColour(nlohmann::json& collection, const std::string& scene, const std::string& name, int id,
                        uint32_t abgr) {
    bool added = false;
    for (auto& source : collection["sources"]) {
      if (source.value("id", "") != "scene" || source.value("name", "") != scene)
        continue;
      source["settings"]["items"].push_back(
          {{"name", name}, {"id", id}, {"visible", true}, {"pos", {{"x", kBoxX}, {"y", kBoxY}}}});
      added = true;
    }
    if (!added)
      return false;
    collection["sources"].push_back({{"id", "color_source"},
                                     {"versioned_id", "color_source_v3"},
                                     {"name", name},
                                     {"settings", {{"color", abgr}, {"width", kBoxWidth}, {"height", kBoxHeight}}}});
    return true;
  }

  // A first run makes and saves the default collection; the box then goes
  // into its current scene and the window gets the screen's top-left.
  void PrepareProfile() {
    auto first = Start();
    ASSERT_TRUE(WaitLogged(*first, "Main message loop running", seconds(60))) << home_.ReadLog();
    Stop(first.get());

    nlohmann::json collection = ReadJson(profile_dir_ / "untitled.json");
    ASSERT_TRUE(collection.is_object());
    ASSERT_TRUE(AddColour(collection, collection.value("current_scene", ""), "Box", 200, kBoxAbgr))
        << collection.dump(1);
    std::ofstream(profile_dir_ / "untitled.json") << collection.dump();

    nlohmann::json prefs = ReadJson(profile_dir_ / "Preferences");
    ASSERT_TRUE(prefs.is_object());
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", 1280}, {"height", 780}};
    // The comment overlay would float over the preview this test measures.
    prefs["danmaku"]["show"] = false;
    std::ofstream(profile_dir_ / "Preferences") << prefs.dump();
  }

  // The profile of PrepareProfile, with a green board in the box's place
  // in the second scene, Ctrl+1 and Ctrl+2 switching between the two, and
  // "hide to the tray" the remembered answer to the window's close.
  void PrepareTrayProfile() {
    ASSERT_NO_FATAL_FAILURE(PrepareProfile());
    nlohmann::json collection = ReadJson(profile_dir_ / "untitled.json");
    ASSERT_TRUE(AddColour(collection, "Scene 2", "Board", 201, kBoardAbgr)) << collection.dump(1);
    std::ofstream(profile_dir_ / "untitled.json") << collection.dump();
    // Hotkeys are stored as (modifier flags << 16) | virtual key; 2 is Ctrl.
    EditUserPrefs([](nlohmann::json& prefs) {
      prefs["hotkey"]["scene_1"] = (2 << 16) | '1';
      prefs["hotkey"]["scene_2"] = (2 << 16) | '2';
    });
    EditPrefsFile(home_.user_data_dir() / "Global" / "Preferences", [](nlohmann::json& global) {
      global["application"]["program_exit_mode"] = 0;
      global["application"]["program_exit_style_remember"] = true;
    });
  }

  using Box = std::optional<std::array<int, 4>>;

  // Waits until the screen shows the box where |wanted| accepts it; its
  // rectangle on the screen, the last one seen when the wait timed out.
  Box WaitForBox(const std::string& shot, const std::function<bool(const Box&)>& wanted) {
    Box box;
    Screen screen;
    WaitFor(
        [&] {
          screen = Screen::Capture();
          box = screen.Find(kBoxRgb);
          return box && wanted(box);
        },
        seconds(20));
    screen.Save(artifacts_ / (shot + ".ppm"));
    return box;
  }

  void Xdo(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

  // Whether the main preview last said it draws (true) or stopped (false).
  std::optional<bool> MainPreviewDraws(const ProgramProcess& program) const {
    const std::optional<size_t> last = orvelle_test::LastLoggedOf(
        home_.ReadLog(), program.pid(), {"Preview of type 0 stops drawing", "Preview of type 0 draws again"});
    return last ? std::optional<bool>(*last == 1) : std::nullopt;
  }

  fs::path profile_dir_;
  fs::path artifacts_;
};

TEST_F(PreviewTest, AnItemDraggedInThePreviewStaysWhereItWasPut) {
  PrepareProfile();
  if (HasFatalFailure())
    return;

  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main window shown")) << home_.ReadLog();
  const Box box = WaitForBox("preview_e2e_before", [](const Box& shown) {
    return shown->at(2) - shown->at(0) > 50;  // laid out, not a first tiny frame
  });
  ASSERT_TRUE(box) << "the preview never showed the box";

  // Minimised, nobody sees the preview and it stops drawing; back, it
  // draws the scene again before any change. A window manager minimises
  // the window on request (it marks it hidden and unmaps it); without one,
  // minimising is unmapping.
  const std::vector<unsigned long> windows = orvelle_test::VisibleProgramWindows(program->pid());
  ASSERT_FALSE(windows.empty());
  const std::string window = std::to_string(windows.front());
  const bool managed = orvelle_test::TestDesktop() != orvelle_test::Desktop::kBare;
  Xdo((managed ? "windowminimize --sync " : "windowunmap --sync ") + window);
  EXPECT_TRUE(WaitFor([&] { return MainPreviewDraws(*program) == false; }, seconds(20))) << home_.ReadLog();
  Xdo((managed ? "windowactivate --sync " : "windowmap --sync ") + window);
  EXPECT_TRUE(WaitFor([&] { return MainPreviewDraws(*program) == true; }, seconds(20))) << home_.ReadLog();
  EXPECT_EQ(WaitForBox("preview_e2e_shown_again", [&](const Box& shown) { return shown == box; }), box);
  // The canvas's scale on the screen, from the box's drawn width.
  const double scale = (box->at(2) - box->at(0) + 1) / static_cast<double>(kBoxWidth);
  ASSERT_GT(scale, 0.2);
  EXPECT_NEAR((box->at(3) - box->at(1) + 1) / scale, kBoxHeight, 2.5) << "the canvas keeps its aspect";

  // A press on the unselected box and a drag move it at once.
  const int x = (box->at(0) + box->at(2)) / 2;
  const int y = (box->at(1) + box->at(3)) / 2;
  Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  for (int step = 1; step <= 4; ++step)
    Xdo("mousemove --sync " + std::to_string(x + 15 * step) + " " + std::to_string(y + 10 * step));
  Xdo("mouseup 1");
  const Box moved = WaitForBox("preview_e2e_after", [&](const Box& shown) {
    return shown->at(0) >= box->at(0) + 57 && shown->at(1) >= box->at(1) + 37;  // the whole drag drawn
  });
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->at(0) - box->at(0), 60, 2);
  EXPECT_NEAR(moved->at(1) - box->at(1), 40, 2);
  Stop(program.get());

  const nlohmann::json saved = SavedBox();
  ASSERT_TRUE(saved.is_object()) << "the box is saved with the scene";
  EXPECT_NEAR(saved["pos"].value("x", 0.0), kBoxX + 60 / scale, 1.0 / scale + 0.5);
  EXPECT_NEAR(saved["pos"].value("y", 0.0), kBoxY + 40 / scale, 1.0 / scale + 0.5);

  // The next run closes to the tray, as remembered, on a display where no
  // tray shows the icon.
  EditPrefsFile(home_.user_data_dir() / "Global" / "Preferences", [](nlohmann::json& global) {
    global["application"]["program_exit_mode"] = 0;
    global["application"]["program_exit_style_remember"] = true;
  });
  auto again = Start();
  ASSERT_TRUE(WaitLogged(*again, "Main window shown")) << home_.ReadLog();
  EXPECT_EQ(WaitForBox("preview_e2e_next_run", [&](const Box& shown) { return shown == moved; }), moved);
  ExpectCloseMinimisesWithoutATray(*again);
  Stop(again.get());
}

// A scene switched by its hotkey while the window is in the tray is what the
// preview shows the moment the tray icon brings the window back, and a
// switch while it is shown again draws at once.
TEST_F(PreviewTest, BackFromTheTrayThePreviewShowsTheSceneSwitchedWhileHidden) {
  ASSERT_NO_FATAL_FAILURE(PrepareTrayProfile());
  orvelle_test::ChildProcess tray;
  ASSERT_TRUE(tray.Start({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                          "120", "--height", "32"},
                         {}, (artifacts_ / "trayer.out").string(), (artifacts_ / "trayer.err").string()));

  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main window shown")) << home_.ReadLog();
  const Box box = WaitForBox("preview_e2e_tray_before", [](const Box& shown) { return shown->at(2) - shown->at(0) > 50; });
  ASSERT_TRUE(box) << "the preview never showed the box";
  std::optional<std::array<int, 2>> icon;
  ASSERT_TRUE(WaitFor([&] { return (icon = TrayIconCentre(tray.pid())).has_value(); }, seconds(20)))
      << "no tray icon";

  const std::vector<unsigned long> windows = orvelle_test::VisibleProgramWindows(program->pid());
  ASSERT_FALSE(windows.empty());
  const unsigned long main_window = windows.front();
  ASSERT_TRUE(orvelle_test::RequestClose(main_window));
  auto main_window_shown = [&] {
    const std::vector<unsigned long> shown = orvelle_test::VisibleProgramWindows(program->pid());
    return std::find(shown.begin(), shown.end(), main_window) != shown.end();
  };
  ASSERT_TRUE(WaitFor([&] { return !main_window_shown(); }, seconds(20)))
      << "the window did not go to the tray\n" << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return MainPreviewDraws(*program) == false; }, seconds(20))) << home_.ReadLog();

  // The program reads the key and the click below in this order. The
  // switch's notice may lie over the preview for a moment.
  Xdo("key ctrl+2");
  Xdo("mousemove --sync " + std::to_string(icon->at(0)) + " " + std::to_string(icon->at(1)) + " click 1");
  ASSERT_TRUE(WaitFor(main_window_shown, seconds(20)))
      << "the tray icon did not bring the window back\n" << home_.ReadLog();
  Screen screen;
  EXPECT_TRUE(WaitFor([&] { return (screen = Screen::Capture()).Shows(*box, kBoardRgb); }, seconds(20)))
      << "back from the tray, the preview does not show the second scene\n" << home_.ReadLog();
  screen.Save(artifacts_ / "preview_e2e_tray_back.ppm");

  Xdo("key ctrl+1");
  EXPECT_TRUE(WaitFor([&] { return (screen = Screen::Capture()).Shows(*box, kBoxRgb); }, seconds(20)))
      << "shown again, the preview does not follow a switch";
  screen.Save(artifacts_ / "preview_e2e_tray_switched.ppm");
  Stop(program.get());
}

}  // namespace
