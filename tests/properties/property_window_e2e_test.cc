// The source property windows in the real program, driven from outside,
// for a colour, an image, a media file and a slide show in the scene:
// - opened from an item's row, a change shows at once where the kind
//   applies it live (the colour's width and opacity, the image's turn and
//   opacity in the preview; the media's volume row on the source, read
//   back when the window opens again; the slide show's list), and Cancel
//   or Escape gives it back;
// - OK keeps the change; a rename reaches the site as usage event 70 and
//   a name another source bears is refused;
// - added from the materials, each kind opens its window: Cancel takes
//   the new item away, OK keeps it.
// The collection saved on the way out holds exactly the confirmed values.
// A text's face (picked by typing part of its name), outline and scroll
// show at once beside its window; Cancel gives its saved settings back.
// A test camera added and confirmed, then switched to the other device,
// mirrored and lightened from its tabs, shows each change at once; Cancel
// gives back its picture and its saved source and item.
// The kinds without a window open none and say in the log what they are.
// Screenshots are kept as artifacts.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Geometry;
using orvelle_test::GeometryOf;
using orvelle_test::ProgramProcess;
using orvelle_test::Shell;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;
using orvelle_test::Point;
using orvelle_test::ScreenImage;

// Writes a |width| x |height| picture of one colour (0xRRGGBB) as a 24-bit
// BMP, which the image and slide-show sources read.
void WriteBmp(const fs::path& path, int width, int height, uint32_t rgb) {
  const int row = (width * 3 + 3) & ~3;
  const uint32_t size = 54 + row * height;
  std::vector<uint8_t> data(size, 0);
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      data[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  data[0] = 'B';
  data[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      put(54 + y * row + x * 3, rgb, 3);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, false);
}

void Pause(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

class PropertyWindowProgramTest : public orvelle_test::ProgramTest {
 protected:
  void TearDown() override {
    if (HasFailure()) {
      ScreenImage::Keep("property_window_failure");
      std::ofstream(ArtifactsDir() / "property_window_failure.log") << home_.ReadLog();
    }
    if (program_ && !program_->Wait(milliseconds(0))) {
      program_->Signal(SIGTERM);
      program_->Wait(seconds(30));
    }
  }

  void Start(std::vector<std::string> environment = {}) {
    program_ = StartProgram(home_, {}, std::move(environment));
    ASSERT_TRUE(WaitLogged(*program_, "Main message loop running", seconds(60))) << home_.ReadLog();
  }

  void Stop() {
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->Wait(seconds(30)), 0) << home_.ReadLog();
  }

  fs::path CollectionPath() const { return profile_dir() / "untitled.json"; }

  // A first run makes and saves the default collection; the window gets
  // the screen's top-left and no comment overlay.
  void PrepareWindow() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Stop());
    nlohmann::json prefs = ReadJson(profile_dir() / "Preferences");
    ASSERT_TRUE(prefs.is_object());
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", 1280}, {"height", 780}};
    prefs["danmaku"]["show"] = false;
    std::ofstream(profile_dir() / "Preferences") << prefs.dump();
  }

  // Then the scene gets one item of each kind, each with a place of its
  // own on the canvas.
  void PrepareProfile() {
    ASSERT_NO_FATAL_FAILURE(PrepareWindow());
    const fs::path pictures = home_.root() / "pictures";
    fs::create_directories(pictures);
    WriteBmp(pictures / "photo.bmp", 240, 120, 0x00FF00);
    nlohmann::json slides = nlohmann::json::array();
    for (const auto& [name, colour] : std::map<std::string, uint32_t>{
             {"1-red.bmp", 0xFF0000}, {"2-blue.bmp", 0x0000FF}, {"3-yellow.bmp", 0xFFFF00}}) {
      WriteBmp(pictures / name, 160, 90, colour);
      slides.push_back({{"value", (pictures / name).string()}, {"hidden", false}, {"selected", false}});
    }
    nlohmann::json collection = ReadJson(CollectionPath());
    ASSERT_TRUE(collection.is_object());
    const std::string current = collection.value("current_scene", "");
    const nlohmann::json items[] = {
        {{"name", "Album"}, {"id", 201}, {"visible", true}, {"pos", {{"x", 40}, {"y", 480}}}},
        {{"name", "Clip"}, {"id", 202}, {"visible", true}},
        {{"name", "Photo"}, {"id", 203}, {"visible", true}, {"pos", {{"x", 1000}, {"y", 400}}}},
        {{"name", "Box"}, {"id", 204}, {"visible", true}, {"pos", {{"x", 40}, {"y", 40}}}},
    };
    for (auto& source : collection["sources"]) {
      if (source.value("id", "") == "scene" && source.value("name", "") == current) {
        for (const nlohmann::json& item : items)
          source["settings"]["items"].push_back(item);
      }
    }
    collection["sources"].push_back({{"id", "slideshow"}, {"name", "Album"}, {"settings", {{"files", slides}}}});
    collection["sources"].push_back({{"id", "ffmpeg_source"},
                                     {"name", "Clip"},
                                     {"settings", {{"local_file", (pictures / "clip.mp4").string()}}}});
    collection["sources"].push_back(
        {{"id", "image_source"}, {"name", "Photo"}, {"settings", {{"file", (pictures / "photo.bmp").string()}}}});
    collection["sources"].push_back({{"id", "color_source"},
                                     {"versioned_id", "color_source_v3"},
                                     {"name", "Box"},
                                     {"settings", {{"color", kBoxAbgr}, {"width", 320}, {"height", 180}}}});
    std::ofstream(CollectionPath()) << collection.dump();
  }

  std::vector<unsigned long> VisibleWindows() { return orvelle_test::VisibleProgramWindows(program_->pid()); }

  // The program's visible window of that exact name, or 0.
  unsigned long WindowNamed(const std::string& name) {
    for (unsigned long id : VisibleWindows()) {
      std::string out;
      Shell("xdotool getwindowname " + std::to_string(id), &out);
      if (out.substr(0, out.find('\n')) == name)
        return id;
    }
    return 0;
  }

  // The property window titled |caption| once it shows: its place.
  std::optional<Geometry> WaitForWindow(const std::string& caption) {
    unsigned long window = 0;
    if (!WaitFor([&] { return (window = WindowNamed(caption)) != 0; }, seconds(10)))
      return std::nullopt;
    Pause(500);
    window_ = window;
    window_box_ = GeometryOf(window);
    window_open_ = true;
    return window_box_;
  }
  bool WaitWindowGone(const std::string& caption) {
    window_open_ = !WaitFor([&] { return WindowNamed(caption) == 0; }, seconds(10));
    return !window_open_;
  }

  void Xdo(const std::string& args, int settle_ms = 200) {
    EXPECT_EQ(Shell("xdotool " + args), 0) << args;
    Pause(settle_ms);
  }
  void Click(Point p) { Xdo("mousemove --sync " + p.Xy() + " click 1", 300); }
  void DoubleClick(Point p) { Xdo("mousemove --sync " + p.Xy() + " click --repeat 2 --delay 80 1", 400); }

  // Places inside the property windows, from their top-left corner.
  struct ColourWindow {
    static constexpr Point kName = {325, 71};
    static constexpr Point kWidth = {294, 153};
    // Below the line under the sizes that names their range.
    static constexpr Point kOpacityLeftEnd = {259, 253};
  };
  struct ImageWindow {
    static constexpr Point kOpacityLeftEnd = {259, 145};
    static constexpr Point kRotateRight = {297, 196};
    static constexpr Point kCancel = {377, 289};
  };
  struct MediaWindow {
    static constexpr Point kMute = {274, 112};
    // The volume slider's track runs from x 291 to 619.
    static Point Volume(double ratio) { return {291 + static_cast<int>(328 * ratio), 104}; }
    static constexpr Geometry kVolumeRow = {262, 92, 400, 32};
    // Below the line under the address that says when a file does not open.
    static constexpr Point kCancel = {391, 256};
  };
  struct AlbumWindow {
    static constexpr Point kSecondFile = {418, 188};
    static constexpr Point kDelete = {482, 112};
    static constexpr Geometry kFileList = {259, 140, 354, 148};
    static constexpr Point kSlideTimeLeftEnd = {259, 374};
    static constexpr Point kCancel = {370, 509};
  };
  struct TextWindow {
    static constexpr Point kText = {594, 149};
    static constexpr Point kFace = {317, 270};
    // The first entry of the face box's list of matches.
    static constexpr Point kFirstMatch = {317, 297};
    static constexpr Point kOutline = {265, 313};
    static constexpr Point kOutlineSizeRightEnd = {894, 347};
    static constexpr Point kScrollX = {420, 389};
    static constexpr Point kOk = {425, 532};
    static constexpr Point kCancel = {529, 532};
  };
  struct CameraForm {
    static constexpr Point kDevice = {419, 111};
    // The entries of the open device list: the default, then the cameras.
    static Point DeviceEntry(int index) { return {300, 138 + 22 * index}; }
    static constexpr Point kOk = {250, 258};
  };
  struct CameraTabs {
    static constexpr Point kDevice = {386, 152};
    static Point DeviceEntry(int index) { return {300, 179 + 22 * index}; }
    static constexpr Point kFlipHorizontal = {298, 320};
    static constexpr Point kBeautyTab = {315, 50};
    static constexpr Point kBrightnessRightEnd = {569, 228};
    static constexpr Point kCancel = {366, 463};
    static constexpr Point kConfig = {568, 152};
  };
  // The device's settings window of test camera 1: brightness, the
  // horizontal flip and the colour effects.
  struct CameraControls {
    static constexpr Point kBrightnessRightEnd = {398, 62};
    static constexpr Point kFlip = {137, 106};
    static constexpr Point kOk = {180, 226};
    static constexpr Point kCancel = {282, 226};
  };
  // The materials' picture button (its menu: slide show, image, colour)
  // and video button in the main window at (0, 0) 1280 x 780.
  static constexpr Point kPictureButton = {143, 607};
  static constexpr Point kVideoButton = {62, 691};
  static constexpr Point kTextButton = {62, 607};
  static constexpr Point kCameraButton = {224, 607};

  Point InWindow(Point p) const { return {window_box_.x + p.x, window_box_.y + p.y}; }
  Geometry InWindow(const Geometry& area) const {
    return {window_box_.x + area.x, window_box_.y + area.y, area.width, area.height};
  }

  // Opens the property window titled |caption| by a double-click on the
  // item's row, selected first (a row's first click after a window closed
  // only selects it).
  void OpenFromRow(int row, const std::string& caption) {
    Click({12, Row(row).y});
    Pause(500);
    DoubleClick(Row(row));
    ASSERT_TRUE(WaitForWindow(caption)) << "no property window " << caption << " for row " << row;
  }
  // The property window's OK by its default key, Cancel by Escape.
  void CloseWindow(const std::string& caption, const std::string& key) {
    ASSERT_TRUE(orvelle_test::GiveKeyboard(window_)) << caption << " never took the keyboard";
    Xdo("key --clearmodifiers " + key, 300);
    ASSERT_TRUE(WaitWindowGone(caption)) << key << " left the window " << caption << " open";
    Pause(500);
  }
  void ClickAndClose(Point button, const std::string& caption) {
    Click(InWindow(button));
    ASSERT_TRUE(WaitWindowGone(caption)) << "the window " << caption << " stayed";
    Pause(500);
  }

  // Replaces the text of the edit at |p| of the property window.
  void Retype(Point p, const std::string& text) {
    Click(InWindow(p));
    Xdo("key --clearmodifiers ctrl+a");
    Xdo("type --delay 40 '" + text + "'", 300);
  }

  // Clicks at |p| until a new window of the program shows. The first
  // click in the main window after a property window closed may only
  // give it the focus back.
  bool ClickForNewWindow(Point p) {
    const size_t before = VisibleWindows().size();
    for (int attempt = 0; attempt < 3; ++attempt) {
      Click(p);
      if (WaitFor([&] { return VisibleWindows().size() > before; }, seconds(3)))
        return true;
    }
    return false;
  }

  // The picture button's menu takes the keyboard once it is shown.
  void PickPictureMenuItem(int item) {
    ASSERT_TRUE(ClickForNewWindow(kPictureButton)) << "no picture menu";
    Pause(400);
    std::string keys;
    for (int i = 0; i < item; ++i)
      keys += " Down";
    Xdo("key --delay 80" + keys + " Return");
  }

  // The pixels of |area| with the pointer out of the way (on the property
  // window's caption), to tell whether a part of the window looks as
  // before.
  std::vector<uint32_t> PixelsOf(const Geometry& area) {
    Xdo("mousemove --sync " + std::to_string(window_box_.x + 20) + " " + std::to_string(window_box_.y + 10), 400);
    ScreenImage screen;
    EXPECT_TRUE(screen.Capture());
    std::vector<uint32_t> pixels;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x)
        pixels.push_back(screen.At(x, y));
    }
    return pixels;
  }

  struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
  };

  // The preview's strip right of the text window, where the text item
  // stands: its white pixels' box and the strip's pixels.
  Geometry TextStrip() const {
    const int left = window_box_.x + window_box_.width + 2;
    return {left, kPreviewTop, kPreviewRight - left, kPreviewBottom - kPreviewTop};
  }
  std::optional<Box> WhiteBox(const ScreenImage& screen) const {
    const Geometry strip = TextStrip();
    Box box{strip.x + strip.width, strip.y + strip.height, -1, -1};
    for (int y = strip.y; y < strip.y + strip.height; ++y) {
      for (int x = strip.x; x < strip.x + strip.width; ++x) {
        const uint32_t c = screen.At(x, y);
        // White: the selected item's red frame is not the text.
        if (std::min({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) < 160)
          continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
    }
    if (box.right < 0)
      return std::nullopt;
    return box;
  }
  std::vector<uint32_t> StripPixels(const ScreenImage& screen) const {
    const Geometry strip = TextStrip();
    std::vector<uint32_t> pixels;
    for (int y = strip.y; y < strip.y + strip.height; ++y) {
      for (int x = strip.x; x < strip.x + strip.width; ++x)
        pixels.push_back(screen.At(x, y));
    }
    return pixels;
  }
  // Waits until the text's box satisfies |wanted|; keeps the screen as
  // |shot|.
  bool WaitForText(const std::function<bool(const std::optional<Box>&)>& wanted, const std::string& shot,
                   std::optional<Box>* seen = nullptr) {
    std::optional<Box> box;
    const bool met = WaitFor(
        [&] {
          ScreenImage screen;
          return screen.Capture() && wanted(box = WhiteBox(screen));
        },
        seconds(15));
    ScreenImage::Keep(shot);
    if (seen)
      *seen = box;
    if (!met && box)
      ADD_FAILURE() << shot << ": the text at " << box->left << "," << box->top << " to " << box->right << ","
                    << box->bottom;
    return met;
  }
  // Whether the strip changes between two looks |ms| apart.
  bool StripMoves(int ms) {
    ScreenImage first, second;
    EXPECT_TRUE(first.Capture());
    Pause(ms);
    EXPECT_TRUE(second.Capture());
    return StripPixels(first) != StripPixels(second);
  }

  // The smallest rectangle around |rgb| on the screen, outside the
  // property window (the colour window's button shows the colour too).
  std::optional<Box> FindColour(const ScreenImage& screen, uint32_t rgb) const {
    auto near = [](uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
          return false;
      }
      return true;
    };
    const Geometry& covered = window_box_;
    Box box{screen.width(), screen.height(), -1, -1};
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        const bool inside = window_open_ && x >= covered.x && x < covered.x + covered.width && y >= covered.y &&
                            y < covered.y + covered.height;
        if (inside || !near(screen.At(x, y), rgb))
          continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
    }
    if (box.right < 0)
      return std::nullopt;
    return box;
  }

  // Waits until the preview shows |rgb| as |wanted| says (nullopt: gone);
  // keeps the screen as |shot|.
  bool WaitForColour(uint32_t rgb, const std::function<bool(const std::optional<Box>&)>& wanted,
                     const std::string& shot) {
    std::optional<Box> box;
    const bool seen = WaitFor(
        [&] {
          ScreenImage screen;
          return screen.Capture() && wanted(box = FindColour(screen, rgb));
        },
        seconds(15));
    ScreenImage::Keep(shot);
    if (!seen && box)
      ADD_FAILURE() << shot << ": the colour at " << box->left << "," << box->top << " to " << box->right << ","
                    << box->bottom;
    return seen;
  }
  static int Brightness(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }
  // Above the camera windows, in the left half of a test camera's picture
  // at the canvas's top-left corner.
  static constexpr Point kPictureLeft = {400, 110};

  // Opens the device list at |box| and picks the entry at |entry|;
  // returns once the engine has opened the device.
  void PickDevice(Point box, Point entry) {
    const int applied = TimesLogged(kDeviceApplied);
    ASSERT_TRUE(ClickForNewWindow(box)) << "the device list did not open";
    Pause(300);
    Click(entry);
    ASSERT_TRUE(WaitFor([&] { return TimesLogged(kDeviceApplied) > applied; }, seconds(15))) << home_.ReadLog();
  }
  int TimesLogged(const std::string& text) { return orvelle_test::Count(home_.ReadLog(), program_->pid(), text); }

  // Waits until the preview shows |left| left of |right| (a test camera's
  // picture); keeps the screen as |shot|.
  bool ShowsSideBySide(uint32_t left, uint32_t right, const std::string& shot) {
    std::optional<Box> on_left, on_right;
    const bool seen = WaitFor(
        [&] {
          ScreenImage screen;
          if (!screen.Capture())
            return false;
          on_left = FindColour(screen, left);
          on_right = FindColour(screen, right);
          return on_left && on_right && on_left->right < on_right->left;
        },
        seconds(15));
    ScreenImage::Keep(shot);
    return seen;
  }
  static bool SameSize(const std::optional<Box>& box, const Box& wanted) {
    return box && std::abs(box->width() - wanted.width()) <= 2 && std::abs(box->height() - wanted.height()) <= 2;
  }
  static bool SamePlace(const std::optional<Box>& box, const Box& wanted) {
    return SameSize(box, wanted) && std::abs(box->left - wanted.left) <= 2 && std::abs(box->top - wanted.top) <= 2;
  }

  std::vector<nlohmann::json> Events70() {
    const orvelle_test::SiteProcess::Response reply = site_.Admin("GET", "/admin/events?event_id=70");
    std::vector<nlohmann::json> events;
    if (reply.code() == 0)
      events = reply.data()["events"].get<std::vector<nlohmann::json>>();
    return events;
  }

  // The saved collection's sources of kind |id|: name to source.
  std::map<std::string, nlohmann::json> SavedSources(const nlohmann::json& collection, const std::string& id) {
    std::map<std::string, nlohmann::json> sources;
    for (const nlohmann::json& source : collection["sources"]) {
      if (source.value("id", "") == id)
        sources[source.value("name", "")] = source;
    }
    return sources;
  }
  // The current scene's item of that name.
  nlohmann::json SavedItem(const nlohmann::json& collection, const std::string& name) {
    for (const nlohmann::json& source : collection["sources"]) {
      if (source.value("name", "") != collection.value("current_scene", ""))
        continue;
      for (const nlohmann::json& item : source["settings"]["items"]) {
        if (item.value("name", "") == name)
          return item;
      }
    }
    return nlohmann::json();
  }

  static Point Row(int index) { return {kFirstRow.x, kFirstRow.y + index * kRowHeight}; }

  static constexpr uint32_t kBoxAbgr = 0xFFA030E0;
  static constexpr char kDeviceApplied[] = "[camera source property dialog] device changed, updated";
  // Inside the preview's edges in the main window at (0, 0) 1280 x 780.
  static constexpr int kPreviewRight = 1270;
  static constexpr int kPreviewTop = 100;
  static constexpr int kPreviewBottom = 640;
  static constexpr Point kFirstRow = {150, 124};
  static constexpr int kRowHeight = 42;

  std::unique_ptr<ProgramProcess> program_;
  unsigned long window_ = 0;
  Geometry window_box_;
  bool window_open_ = false;
};

constexpr uint32_t kBoxRgb = 0xE030A0;
constexpr uint32_t kPhotoRgb = 0x00FF00;
constexpr char kColourCaption[] = "颜色源";
constexpr char kImageCaption[] = "图片";
constexpr char kMediaCaption[] = "媒体源";
constexpr char kAlbumCaption[] = "幻灯片";
constexpr char kTextCaption[] = "文本";
constexpr char kCameraCaption[] = "摄像头";
constexpr char kCameraControlsCaption[] = "设备设置";
// The test cameras' two colours, left and right.
constexpr uint32_t kCamera1Left = 0xFF00FF;
constexpr uint32_t kCamera1Right = 0x00FFFF;
constexpr uint32_t kCamera2Left = 0x800080;
constexpr uint32_t kCamera2Right = 0x008080;
// Test camera 1 mirrored by its device's flip, brightness at the top.
constexpr uint32_t kCamera1BrightLeft = 0x7FFFFF;
constexpr uint32_t kCamera1BrightRight = 0xFF7FFF;
// The rows of the prepared scene, top first.
constexpr int kBoxRow = 0;
constexpr int kPhotoRow = 1;
constexpr int kClipRow = 2;
constexpr int kAlbumRow = 3;

TEST_F(PropertyWindowProgramTest, EachKindIsEditedThroughItsWindowAndCancelGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  ASSERT_NO_FATAL_FAILURE(Start());
  std::optional<Box> box, photo;
  ASSERT_TRUE(WaitForColour(kBoxRgb, [&](const std::optional<Box>& found) { return (box = found).has_value(); },
                            "property_window_start"))
      << "the colour is not in the preview";
  ASSERT_TRUE(WaitForColour(kPhotoRgb, [&](const std::optional<Box>& found) { return (photo = found).has_value(); },
                            "property_window_start"))
      << "the image is not in the preview";

  // Colour: width and opacity show at once; Escape gives both back.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kBoxRow, kColourCaption));
  ScreenImage::Keep("property_window_colour");
  // The main window takes no input meanwhile: a drag on the box in the
  // preview leaves it where it is.
  const Point grab = {(box->left + box->right) / 2, box->top + 20};
  Xdo("mousemove --sync " + grab.Xy() + " mousedown 1", 100);
  for (int step = 1; step <= 10; ++step)
    Xdo("mousemove --sync " + std::to_string(grab.x + step * 15) + " " + std::to_string(grab.y + step * 5), 40);
  Xdo("mouseup 1", 300);
  Retype(ColourWindow::kWidth, "640");
  EXPECT_TRUE(WaitForColour(
      kBoxRgb, [&](const std::optional<Box>& found) { return found && found->width() > box->width() * 3 / 2; },
      "property_window_colour_wider"))
      << "the preview did not follow the width";
  Click(InWindow(ColourWindow::kOpacityLeftEnd));
  EXPECT_TRUE(WaitForColour(kBoxRgb, [](const std::optional<Box>& found) { return !found; },
                            "property_window_colour_transparent"))
      << "the preview did not follow the opacity";
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Escape"));
  EXPECT_TRUE(WaitForColour(kBoxRgb, [&](const std::optional<Box>& found) { return SamePlace(found, *box); },
                            "property_window_colour_restored"))
      << "Escape did not give the width and opacity back, or the box moved";

  // A rename confirmed with Return reaches the site once.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kBoxRow, kColourCaption));
  Retype(ColourWindow::kName, "Backdrop");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Return"));
  ASSERT_TRUE(WaitFor([&] { return !Events70().empty(); }, seconds(10))) << "no usage event 70 at the site";
  EXPECT_EQ(Events70().size(), 1u);
  EXPECT_EQ(Events70()[0].value("text", ""), "type:ColorSource");

  // Image: a turn and the opacity show at once; Cancel gives both back.
  // A turn confirmed with OK stays.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kPhotoRow, kImageCaption));
  ScreenImage::Keep("property_window_image");
  Click(InWindow(ImageWindow::kRotateRight));
  EXPECT_TRUE(WaitForColour(
      kPhotoRgb, [](const std::optional<Box>& found) { return found && found->height() > found->width(); },
      "property_window_image_turned"))
      << "the preview did not follow the turn";
  Click(InWindow(ImageWindow::kOpacityLeftEnd));
  EXPECT_TRUE(WaitForColour(kPhotoRgb, [](const std::optional<Box>& found) { return !found; },
                            "property_window_image_transparent"))
      << "the preview did not follow the opacity";
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(ImageWindow::kCancel, kImageCaption));
  EXPECT_TRUE(WaitForColour(kPhotoRgb, [&](const std::optional<Box>& found) { return SameSize(found, *photo); },
                            "property_window_image_restored"))
      << "Cancel did not give the turn and opacity back";
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kPhotoRow, kImageCaption));
  Click(InWindow(ImageWindow::kRotateRight));
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kImageCaption, "Return"));
  EXPECT_TRUE(WaitForColour(
      kPhotoRgb, [](const std::optional<Box>& found) { return found && found->height() > found->width(); },
      "property_window_image_confirmed"));

  // Media: the volume row acts on the source at once; after Cancel the
  // row, read back from the source when the window opens again, shows
  // the volume and mute state of before. A drag unmutes; OK keeps it.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kClipRow, kMediaCaption));
  const std::vector<uint32_t> volume_row = PixelsOf(InWindow(MediaWindow::kVolumeRow));
  Click(InWindow(MediaWindow::Volume(0.3)));
  Click(InWindow(MediaWindow::kMute));
  ScreenImage::Keep("property_window_media_muted");
  EXPECT_NE(PixelsOf(InWindow(MediaWindow::kVolumeRow)), volume_row) << "the volume row did not change";
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(MediaWindow::kCancel, kMediaCaption));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kClipRow, kMediaCaption));
  EXPECT_EQ(PixelsOf(InWindow(MediaWindow::kVolumeRow)), volume_row) << "Cancel did not give the volume back";
  Click(InWindow(MediaWindow::kMute));
  Click(InWindow(MediaWindow::Volume(0.4)));
  ScreenImage::Keep("property_window_media");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kMediaCaption, "Return"));

  // Slide show: the second of three deleted, then Cancel keeps the
  // source's list; deleted again and confirmed with the shortest slide
  // time, it stays.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kAlbumRow, kAlbumCaption));
  const std::vector<uint32_t> file_list = PixelsOf(InWindow(AlbumWindow::kFileList));
  Click(InWindow(AlbumWindow::kSecondFile));
  Click(InWindow(AlbumWindow::kDelete));
  ScreenImage::Keep("property_window_album_deleted");
  EXPECT_NE(PixelsOf(InWindow(AlbumWindow::kFileList)), file_list) << "the list kept the deleted file";
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(AlbumWindow::kCancel, kAlbumCaption));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(kAlbumRow, kAlbumCaption));
  EXPECT_EQ(PixelsOf(InWindow(AlbumWindow::kFileList)), file_list) << "Cancel did not keep the source's list";
  Click(InWindow(AlbumWindow::kSecondFile));
  Click(InWindow(AlbumWindow::kDelete));
  Click(InWindow(AlbumWindow::kSlideTimeLeftEnd));
  ScreenImage::Keep("property_window_album");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kAlbumCaption, "Return"));

  // Added from the materials: a colour left with Cancel goes, one
  // confirmed stays; a media file left with Escape goes; a slide show
  // and an image confirmed stay. Each lands on top of the list.
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(3));
  ASSERT_TRUE(WaitForWindow(kColourCaption)) << "no window for the new colour";
  ScreenImage::Keep("property_window_new_colour");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Escape"));
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(3));
  ASSERT_TRUE(WaitForWindow(kColourCaption));
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Return"));
  ASSERT_TRUE(ClickForNewWindow(kVideoButton));
  ASSERT_TRUE(WaitForWindow(kMediaCaption)) << "no window for the new media file";
  ScreenImage::Keep("property_window_new_media");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kMediaCaption, "Escape"));
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(1));
  ASSERT_TRUE(WaitForWindow(kAlbumCaption)) << "no window for the new slide show";
  ScreenImage::Keep("property_window_new_album");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kAlbumCaption, "Return"));
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(2));
  ASSERT_TRUE(WaitForWindow(kImageCaption)) << "no window for the new image";
  ScreenImage::Keep("property_window_new_image");
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kImageCaption, "Return"));

  // The new colour (now the third row) cannot take the name the box
  // bears: the notice shows, the window stays, and nothing is counted.
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(2, kColourCaption));
  Retype(ColourWindow::kName, "Backdrop");
  Xdo("key --clearmodifiers Return", 800);
  ScreenImage::Keep("property_window_rename_refused");
  EXPECT_NE(WindowNamed(kColourCaption), 0u) << "a refused rename closed the window";
  // Return answers the notice; Escape then cancels the window.
  Xdo("key --clearmodifiers Return", 500);
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Escape"));
  EXPECT_EQ(Events70().size(), 1u);
  ScreenImage::Keep("property_window_end");

  ASSERT_NO_FATAL_FAILURE(Stop());
  const nlohmann::json collection = ReadJson(CollectionPath());
  ASSERT_TRUE(collection.is_object());
  const auto colours = SavedSources(collection, "color_source");
  ASSERT_EQ(colours.size(), 2u) << "the box and one new colour: " << collection.dump(1);
  ASSERT_TRUE(colours.count("Backdrop")) << collection.dump(1);
  const nlohmann::json& backdrop = colours.at("Backdrop");
  EXPECT_EQ(backdrop["settings"].value("width", 0), 320);
  EXPECT_EQ(backdrop["settings"].value("color", 0u), kBoxAbgr);
  EXPECT_FALSE(backdrop.contains("filters") && !backdrop["filters"].empty()) << backdrop.dump(1);
  EXPECT_EQ(SavedItem(collection, "Photo").value("rot", 0.0), 90.0) << collection.dump(1);
  const auto media = SavedSources(collection, "ffmpeg_source");
  ASSERT_EQ(media.size(), 1u) << "the media file added and cancelled is gone: " << collection.dump(1);
  const nlohmann::json& clip = media.begin()->second;
  EXPECT_FALSE(clip.value("muted", true)) << "a drag of the volume unmutes";
  EXPECT_GT(clip.value("volume", 1.0), 0.0);
  EXPECT_LT(clip.value("volume", 1.0), 0.9);
  const auto albums = SavedSources(collection, "slideshow");
  ASSERT_EQ(albums.size(), 2u) << collection.dump(1);
  const nlohmann::json& album = albums.at("Album")["settings"];
  ASSERT_EQ(album["files"].size(), 2u) << album.dump(1);
  EXPECT_NE(album["files"][0].value("value", "").find("1-red"), std::string::npos) << album.dump(1);
  EXPECT_NE(album["files"][1].value("value", "").find("3-yellow"), std::string::npos) << album.dump(1);
  EXPECT_EQ(album.value("slide_time", 0), 100) << album.dump(1);
  EXPECT_EQ(SavedSources(collection, "image_source").size(), 2u) << collection.dump(1);
  for (const auto& [name, source] : colours) {
    if (name != "Backdrop") {
      EXPECT_TRUE(SavedItem(collection, name).value("visible", false)) << "the confirmed colour is shown";
    }
  }
}

// A text added from the materials, its text typed into its window and
// confirmed, stands at the canvas's right edge, beside its window. Opened
// from its row: a face picked by typing part of its name, the outline and
// a horizontal scroll each show at once; Cancel gives back the look and
// the settings saved before, without the scroll filter the edit added.
TEST_F(PropertyWindowProgramTest, TextLookFollowsTheWindowAndCancelGivesTheSettingsBack) {
  ASSERT_NO_FATAL_FAILURE(PrepareWindow());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(ClickForNewWindow(kTextButton)) << "no window for the new text";
  ASSERT_TRUE(WaitForWindow(kTextCaption));
  Click(InWindow(TextWindow::kText));
  Xdo("key --clearmodifiers ctrl+a BackSpace");
  Xdo("type --delay 40 'Orvelle'", 300);
  ScreenImage::Keep("property_window_new_text");
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(TextWindow::kOk, kTextCaption));
  ASSERT_NO_FATAL_FAILURE(Stop());

  nlohmann::json collection = ReadJson(CollectionPath());
  ASSERT_TRUE(collection.is_object());
  const auto texts = SavedSources(collection, "text_gdiplus");
  ASSERT_EQ(texts.size(), 1u) << collection.dump(1);
  const std::string name = texts.begin()->first;
  const nlohmann::json saved = texts.begin()->second;
  EXPECT_EQ(saved["settings"].value("text", ""), "Orvelle") << saved.dump(1);
  for (auto& source : collection["sources"]) {
    if (source.value("name", "") != collection.value("current_scene", ""))
      continue;
    for (auto& item : source["settings"]["items"]) {
      if (item.value("name", "") == name)
        item["pos"] = {{"x", 1100}, {"y", 300}};
    }
  }
  std::ofstream(CollectionPath()) << collection.dump();

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(0, kTextCaption));
  std::optional<Box> plain, mono, outlined;
  ASSERT_TRUE(WaitForText([&](const std::optional<Box>& found) { return found.has_value(); },
                          "property_window_text", &plain))
      << "the text is not in the preview beside its window";

  // Part of a face's name lists the matching faces; the first is taken.
  Click(InWindow(TextWindow::kFace));
  Xdo("key --clearmodifiers ctrl+a");
  Xdo("type --delay 60 'Sans Mono'", 600);
  ScreenImage::Keep("property_window_text_faces");
  Click(InWindow(TextWindow::kFirstMatch));
  EXPECT_TRUE(WaitForText(
      [&](const std::optional<Box>& found) { return found && std::abs(found->width() - plain->width()) > 4; },
      "property_window_text_face", &mono))
      << "the preview did not follow the face";

  // The outline at its widest makes the text bigger all round.
  Click(InWindow(TextWindow::kOutline));
  Click(InWindow(TextWindow::kOutlineSizeRightEnd));
  EXPECT_TRUE(WaitForText(
      [&](const std::optional<Box>& found) {
        return found && mono && found->width() > mono->width() + 8 && found->height() > mono->height() + 8;
      },
      "property_window_text_outline", &outlined))
      << "the preview did not follow the outline";

  // A horizontal scroll moves the text.
  EXPECT_FALSE(StripMoves(400)) << "the text moved before it scrolls";
  Click(InWindow(TextWindow::kScrollX));
  EXPECT_TRUE(WaitFor([&] { return StripMoves(300); }, seconds(10))) << "the preview did not follow the scroll";
  ScreenImage::Keep("property_window_text_scroll");

  ASSERT_NO_FATAL_FAILURE(ClickAndClose(TextWindow::kCancel, kTextCaption));
  EXPECT_TRUE(WaitForText([&](const std::optional<Box>& found) { return SamePlace(found, *plain); },
                          "property_window_text_restored"))
      << "Cancel did not give the look back";
  EXPECT_FALSE(StripMoves(400)) << "the text still scrolls";
  ASSERT_NO_FATAL_FAILURE(Stop());
  const auto after = SavedSources(ReadJson(CollectionPath()), "text_gdiplus");
  ASSERT_EQ(after.count(name), 1u);
  EXPECT_EQ(after.at(name), saved) << "before: " << saved.dump(1) << "\nafter: " << after.at(name).dump(1);
}

// Items of the kinds without a property window, loaded with the
// collection: a nested scene, a microphone and a source whose id the
// program does not know. Their rows open nothing; the log says what each
// is, and the colour's window still opens after them.
TEST_F(PropertyWindowProgramTest, KindsWithoutAWindowSayWhatTheyAreAndLeaveTheRestWorking) {
  ASSERT_NO_FATAL_FAILURE(PrepareWindow());
  nlohmann::json collection = ReadJson(CollectionPath());
  ASSERT_TRUE(collection.is_object());
  const std::string current = collection.value("current_scene", "");
  for (auto& source : collection["sources"]) {
    if (source.value("id", "") == "scene" && source.value("name", "") == current) {
      for (const char* name : {"Box", "Mystery", "Mic", "Nested"})
        source["settings"]["items"].push_back({{"name", name}, {"visible", true}});
    }
  }
  collection["sources"].push_back({{"id", "scene"}, {"name", "Nested"}, {"settings", {{"items", nlohmann::json::array()}}}});
  collection["sources"].push_back(
      {{"id", "wasapi_input_capture"}, {"name", "Mic"}, {"settings", {{"device_id", "default"}}}});
  collection["sources"].push_back({{"id", "orvelle_test_unheard_of"}, {"name", "Mystery"}, {"settings", {}}});
  collection["sources"].push_back({{"id", "color_source"},
                                   {"versioned_id", "color_source_v3"},
                                   {"name", "Box"},
                                   {"settings", {{"color", kBoxAbgr}, {"width", 320}, {"height", 180}}}});
  std::ofstream(CollectionPath()) << collection.dump();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForColour(kBoxRgb, [](const std::optional<Box>& found) { return found.has_value(); },
                            "property_window_kinds_start"));

  struct Case {
    int row;
    const char* name;
    const char* kind;
    int type;
  };
  const Case cases[] = {
      {0, "Nested", "a nested scene", 4},
      {1, "Mic", "an audio input capture", 10},
      {2, "Mystery", "a source of a kind this program does not know", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string said = std::string("IDC_SCENEITEM_PROPERTIES: \"") + c.name + "\" is " + c.kind +
                             ", a kind without a property window";
    const size_t windows = VisibleWindows().size();
    Click({12, Row(c.row).y});
    Pause(500);
    DoubleClick(Row(c.row));
    EXPECT_TRUE(WaitFor([&] { return TimesLogged(said) == 1; }, seconds(10))) << home_.ReadLog();
    EXPECT_EQ(TimesLogged("unexpected source property type = " + std::to_string(c.type) + ", name = " + c.name),
              1);
    Pause(500);
    EXPECT_EQ(VisibleWindows().size(), windows) << "a window opened";
  }
  EXPECT_EQ(TimesLogged("is not part of this build"), 0);
  ScreenImage::Keep("property_window_kinds");
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(3, kColourCaption));
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kColourCaption, "Escape"));
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The test cameras' pictures stand at the canvas's top-left corner, seen
// above the camera windows.
TEST_F(PropertyWindowProgramTest, CameraDeviceAndTabsActLiveAndCancelGivesThemBack) {
  ASSERT_NO_FATAL_FAILURE(PrepareWindow());
  const std::vector<std::string> cameras = {"ORVELLE_TEST_CAMERAS=1"};
  ASSERT_NO_FATAL_FAILURE(Start(cameras));
  // The new camera stays hidden until OK; the device switch reaches the
  // engine meanwhile.
  ASSERT_TRUE(ClickForNewWindow(kCameraButton)) << "no window for the new camera";
  ASSERT_TRUE(WaitForWindow(kCameraCaption));
  ASSERT_NO_FATAL_FAILURE(PickDevice(InWindow(CameraForm::kDevice), InWindow(CameraForm::DeviceEntry(1))));
  ScreenImage::Keep("property_window_new_camera");
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(CameraForm::kOk, kCameraCaption));
  EXPECT_TRUE(ShowsSideBySide(kCamera1Left, kCamera1Right, "property_window_new_camera_shown"))
      << "the preview does not show the first camera";
  ASSERT_NO_FATAL_FAILURE(Stop());
  const nlohmann::json collection = ReadJson(CollectionPath());
  const auto saved = SavedSources(collection, "dshow_input");
  ASSERT_EQ(saved.size(), 1u) << collection.dump(1);
  const std::string name = saved.begin()->first;
  EXPECT_EQ(saved.begin()->second["settings"].value("video_device_id", ""), "orvelle-test-camera-1");
  const nlohmann::json saved_item = SavedItem(collection, name);

  // The settings tab switches the device and mirrors the picture at once.
  ASSERT_NO_FATAL_FAILURE(Start(cameras));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(0, kCameraCaption));
  EXPECT_TRUE(ShowsSideBySide(kCamera1Left, kCamera1Right, "property_window_camera_tabs"));
  ASSERT_NO_FATAL_FAILURE(PickDevice(InWindow(CameraTabs::kDevice), InWindow(CameraTabs::DeviceEntry(2))));
  EXPECT_TRUE(ShowsSideBySide(kCamera2Left, kCamera2Right, "property_window_camera_switched"))
      << "the preview did not follow the device";
  Click(InWindow(CameraTabs::kFlipHorizontal));
  EXPECT_TRUE(ShowsSideBySide(kCamera2Right, kCamera2Left, "property_window_camera_mirrored"))
      << "the preview did not follow the mirroring";
  // The beauty tab's brightness at its top lightens the picture at once.
  Click(InWindow(CameraTabs::kBeautyTab));
  Click(InWindow(CameraTabs::kBrightnessRightEnd));
  EXPECT_TRUE(WaitFor(
      [&] {
        ScreenImage screen;
        return screen.Capture() && !FindColour(screen, kCamera2Left) && !FindColour(screen, kCamera2Right) &&
               Brightness(screen.At(kPictureLeft.x, kPictureLeft.y)) > Brightness(kCamera2Right) + 60;
      },
      seconds(15)))
      << "the preview did not follow the brightness";
  ScreenImage::Keep("property_window_camera_beauty");

  // Cancel gives back the first camera, unmirrored, and saves nothing.
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(CameraTabs::kCancel, kCameraCaption));
  EXPECT_TRUE(ShowsSideBySide(kCamera1Left, kCamera1Right, "property_window_camera_restored"))
      << "Cancel did not give the camera back";
  ASSERT_NO_FATAL_FAILURE(Stop());
  const nlohmann::json after = ReadJson(CollectionPath());
  EXPECT_EQ(SavedSources(after, "dshow_input"), saved) << after.dump(1);
  EXPECT_EQ(SavedItem(after, name), saved_item) << after.dump(1);
}

// A test camera in the scene, its device's settings window opened from
// the configure button of its tabs: the flip and the brightness show in
// the preview at once; Cancel gives the picture and the saved settings
// back, OK keeps them, also across the property window's Cancel and a
// restart of the program.
TEST_F(PropertyWindowProgramTest, CameraDeviceControlsActLiveCancelGivesThemBackOkKeepsThem) {
  ASSERT_NO_FATAL_FAILURE(PrepareWindow());
  nlohmann::json collection = ReadJson(CollectionPath());
  ASSERT_TRUE(collection.is_object());
  for (auto& source : collection["sources"]) {
    if (source.value("id", "") == "scene" && source.value("name", "") == collection.value("current_scene", ""))
      source["settings"]["items"].push_back({{"name", "Camera"}, {"visible", true}});
  }
  collection["sources"].push_back(
      {{"id", "dshow_input"}, {"name", "Camera"}, {"settings", {{"video_device_id", "orvelle-test-camera-1"}}}});
  std::ofstream(CollectionPath()) << collection.dump();
  const std::vector<std::string> cameras = {"ORVELLE_TEST_CAMERAS=1"};

  // Cancel: the picture and the source's settings as before.
  ASSERT_NO_FATAL_FAILURE(Start(cameras));
  ASSERT_TRUE(ShowsSideBySide(kCamera1Left, kCamera1Right, "camera_controls_start"));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(0, kCameraCaption));
  const Geometry property_window = window_box_;
  auto open_controls = [&] {
    window_box_ = property_window;
    Click(InWindow(CameraTabs::kConfig));
    ASSERT_TRUE(WaitForWindow(kCameraControlsCaption)) << "no device settings window";
  };
  auto change_controls = [&](const std::string& shot) {
    Click(InWindow(CameraControls::kFlip));
    EXPECT_TRUE(ShowsSideBySide(kCamera1Right, kCamera1Left, shot + "_flipped"))
        << "the preview did not follow the device's flip";
    Click(InWindow(CameraControls::kBrightnessRightEnd));
    EXPECT_TRUE(ShowsSideBySide(kCamera1BrightLeft, kCamera1BrightRight, shot + "_brighter"))
        << "the preview did not follow the device's brightness";
  };
  ASSERT_NO_FATAL_FAILURE(open_controls());
  ScreenImage::Keep("camera_controls_window");
  change_controls("camera_controls_cancelled");
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(CameraControls::kCancel, kCameraControlsCaption));
  EXPECT_TRUE(ShowsSideBySide(kCamera1Left, kCamera1Right, "camera_controls_cancelled"))
      << "Cancel did not give the picture back";
  EXPECT_NE(WindowNamed(kCameraCaption), 0u) << "the property window closed with it";
  window_box_ = property_window;
  window_ = WindowNamed(kCameraCaption);
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kCameraCaption, "Escape"));
  ASSERT_NO_FATAL_FAILURE(Stop());
  const nlohmann::json before = ReadJson(CollectionPath());
  const auto cancelled = SavedSources(before, "dshow_input");
  ASSERT_EQ(cancelled.count("Camera"), 1u) << before.dump(1);
  const nlohmann::json& settings = cancelled.at("Camera")["settings"];
  EXPECT_EQ(settings.value("video_device_id", ""), "orvelle-test-camera-1");
  EXPECT_FALSE(settings.contains("device_control_defaults")) << settings.dump(1);
  // Controls the window moved are written back with the values they had.
  const nlohmann::json written = settings.value("device_controls", nlohmann::json::object());
  for (const auto& [name, value] : written.items())
    EXPECT_EQ(value, name == "Brightness" ? 128 : 0) << settings.dump(1);

  // OK keeps both, the property window's Cancel does not undo them, and
  // they come back with the program.
  ASSERT_NO_FATAL_FAILURE(Start(cameras));
  ASSERT_NO_FATAL_FAILURE(OpenFromRow(0, kCameraCaption));
  ASSERT_NO_FATAL_FAILURE(open_controls());
  change_controls("camera_controls_confirmed");
  ASSERT_NO_FATAL_FAILURE(ClickAndClose(CameraControls::kOk, kCameraControlsCaption));
  window_box_ = property_window;
  window_ = WindowNamed(kCameraCaption);
  ASSERT_NO_FATAL_FAILURE(CloseWindow(kCameraCaption, "Escape"));
  EXPECT_TRUE(ShowsSideBySide(kCamera1BrightLeft, kCamera1BrightRight, "camera_controls_kept"));
  ASSERT_NO_FATAL_FAILURE(Stop());
  const nlohmann::json after = ReadJson(CollectionPath());
  const nlohmann::json kept = SavedSources(after, "dshow_input").at("Camera")["settings"]["device_controls"];
  EXPECT_GE(kept.value("Brightness", 0), 248) << "the slider's right end: " << kept.dump(1);
  EXPECT_EQ(kept.value("Horizontal Flip", 0), 1) << kept.dump(1);
  ASSERT_NO_FATAL_FAILURE(Start(cameras));
  EXPECT_TRUE(ShowsSideBySide(kCamera1BrightLeft, kCamera1BrightRight, "camera_controls_restarted"))
      << "the device's settings did not come back with the program";
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
