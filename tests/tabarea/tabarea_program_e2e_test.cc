// The tab area in the real program, driven by the pointer and the keyboard
// from outside: a colour, a text (its text typed into its property window)
// and an image added from the materials (a camera added and cancelled), a
// row dragged to the top, one item hidden, one deleted with the Delete key
// and the real confirmation box, the scene switched by the header's menu
// and back by its hotkey; a phone receiver added last, paired by a phone
// stand-in pushing to the address its window's QR code holds, then paired
// anew through its properties opened from its row.
// The collection the program saves on its way out holds exactly that.
// Screenshots are kept as artifacts.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/phone_sender.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;
using orvelle_test::Point;
using orvelle_test::ScreenImage;

// Where the tab area's parts sit, found on the screen: the scenes header's
// underline spans the first half of the column and ends at the menu arrow;
// the pane's white gives the column's width; the materials' separator line
// gives the grid of material buttons. The offsets below are those of the
// tab area's own layout at scale 1.
struct TabAreaLayout {
  int left = 0;
  int width = 0;
  int underline_right = 0;
  int pane_top = 0;     // just under the header row
  int separator_y = 0;  // the line above the materials' title

  static constexpr int kItemHeight = 42;
  // The order buttons' row above the item list: 5 + button + 5.
  static constexpr int kListTopOffset = 30;
  // Material buttons are 76 px wide, the outer ones 24 px from the edges.
  static constexpr int kMaterialEdgeToCentre = 24 + 76 / 2;
  static constexpr int kMaterialRowOffset[3] = {79, 165, 249};

  Point Row(int index) const {
    return {left + width / 2, pane_top + kListTopOffset + kItemHeight * index + kItemHeight / 2};
  }
  Point RowMargin(int index) const { return {left + 12, Row(index).y}; }
  // The row's show button, left of its name.
  Point ShowButton(int index) const { return {left + 32, Row(index).y}; }
  Point Material(int kind) const {
    const int columns[3] = {kMaterialEdgeToCentre, width / 2, width - kMaterialEdgeToCentre};
    return {left + columns[kind % 3], separator_y + kMaterialRowOffset[kind / 3]};
  }
  Point SceneArrow() const { return {underline_right - 6, pane_top - 20}; }
};

constexpr unsigned kControl = 0x2;
constexpr unsigned kVkF5 = 0x74;
constexpr int kTextKind = 3;
constexpr int kPictureKind = 4;
constexpr int kCameraKind = 5;
constexpr int kPhoneKind = 7;
constexpr char kPhoneCaption[] = "用手机扫码投屏";

class TabAreaProgramTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The first scene's hotkey, Ctrl+F5, as the settings store it: the
    // modifier flags above the virtual key. The comment overlay stays
    // closed: at its first place, above every window, it covers the right
    // part of the property windows centred on the main one.
    fs::create_directories(ProfileDir());
    std::ofstream(ProfileDir() / "Preferences") << nlohmann::json{{"hotkey", {{"scene_1", (kControl << 16) | kVkF5}}},
                                                                  {"kessamo", {{"novice_guide_show", false}}},
                                                                  {"danmaku", {{"show", false}}}};
  }

  void TearDown() override {
    if (HasFailure())
      ScreenImage::Keep("tabarea_program_failure");
  }

  void StartToTabArea() {
    // One default route, on loopback: the phone's address in the code.
    const fs::path routes = ProfileDir() / "route";
    std::ofstream(routes) << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                          << "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    program_ = StartProgram(home_, {}, {"ORVELLE_ROUTE_FILE=" + routes.string()});
    ASSERT_TRUE(WaitLogged(*program_, "Main message loop running", seconds(40))) << home_.ReadLog();
    ASSERT_TRUE(WaitFor([&] { return FindLayout(); }, seconds(20))) << "no tab area on the screen";
  }

  // The layout is found once the tab area is painted: the underline is a
  // short white run inside the header's band, the separator a line across
  // the pane's white below it.
  bool FindLayout() {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    const std::optional<orvelle_test::HeaderUnderline> underline = orvelle_test::FindHeaderUnderline(screen);
    if (!underline)
      return false;
    const int x = underline->left;
    int top = underline->y + 2;
    while (top < screen.height() && !screen.IsWhite(x + 5, top))
      ++top;
    layout_.left = x;
    layout_.underline_right = underline->right;
    layout_.pane_top = top;
    int right = x;
    while (right < screen.width() && screen.IsWhite(right, top + 2))
      ++right;
    layout_.width = right - x;
    return layout_.width > 2 * (underline->right - x) - 4 && FindSeparator(screen);
  }

  bool FindSeparator(const ScreenImage& screen) {
    const int middle = layout_.left + layout_.width / 2;
    for (int y = layout_.pane_top + 40; y < screen.height(); ++y) {
      const uint32_t colour = screen.At(middle, y);
      if (colour != 0xFFFFFF && screen.At(layout_.left + 30, y) == colour &&
          screen.At(layout_.left + layout_.width - 35, y) == colour) {
        layout_.separator_y = y;
        return true;
      }
    }
    return false;
  }

  // Opens the menu of the control at |at| and picks its |item|-th entry
  // (from 1) with the keyboard once the menu's window is shown.
  void PickMenuItem(Point at, int item) {
    std::string keys;
    for (int i = 0; i < item; ++i)
      keys += " Down";
    ASSERT_NO_FATAL_FAILURE(ActOnNewWindow([&] { Click(at); }, "key --delay 80" + keys + " Return"));
  }
  void PickPictureMenuItem(int item) { PickMenuItem(layout_.Material(kPictureKind), item); }

  // Runs |action|, which opens a window of the program (a menu, a question
  // box), and types |keys| into that window once it is shown; returns when
  // it has gone. Tooltips come and go meanwhile, so the new window is told
  // apart by its id.
  void ActOnNewWindow(const std::function<void()>& action, const std::string& keys, bool focus = false,
                      const std::string& screenshot = "") {
    const std::vector<std::string> before = VisibleWindows();
    action();
    std::string opened;
    ASSERT_TRUE(WaitFor([&] { return !(opened = NewWindow(before)).empty(); }, seconds(5))) << "no window opened";
    Pause(300);
    if (!screenshot.empty())
      ScreenImage::Keep(screenshot);
    // Menus take the keyboard themselves; a box needs the focus.
    if (focus)
      ASSERT_TRUE(orvelle_test::GiveKeyboard(std::stoul(opened))) << "the new window never took the keyboard";
    Xdo(keys);
    ASSERT_TRUE(WaitFor([&] { return !Shown(opened); }, seconds(5))) << "the window stayed";
    Pause(300);
  }

  // The property window of an item just added, known by its caption:
  // focused, Return presses its OK, Escape cancels it.
  void ConfirmPropertyWindow(const std::string& caption, const std::string& key = "Return") {
    std::string window;
    ASSERT_TRUE(WaitFor([&] { return !(window = WindowNamed(caption)).empty(); }, seconds(5)))
        << "no property window " << caption;
    Pause(300);
    ASSERT_TRUE(orvelle_test::GiveKeyboard(std::stoul(window))) << caption << " never took the keyboard";
    Xdo("key " + key);
    ASSERT_TRUE(WaitFor([&] { return !Shown(window); }, seconds(5))) << "the window stayed";
    Pause(300);
  }

  // The text window of an item just added: the text box, the second box
  // under the caption, keeps every key it gets, so |text| replaces its
  // text there and OK, the filled blue button low in the window, is
  // clicked.
  void TypeTextAndConfirm(const std::string& caption, const std::string& text) {
    std::string window;
    ASSERT_TRUE(WaitFor([&] { return !(window = WindowNamed(caption)).empty(); }, seconds(5)))
        << "no property window " << caption;
    Pause(300);
    std::optional<Point> text_box;
    ASSERT_TRUE(WaitFor([&] { return (text_box = FindSecondBox(window)).has_value(); }, seconds(5)))
        << "no text box in the text window";
    Click(*text_box);
    Xdo("key ctrl+a BackSpace");
    Xdo("type --delay 40 '" + text + "'", 300);
    ScreenImage::Keep("tabarea_program_text_properties");
    std::optional<Point> ok;
    ASSERT_TRUE(WaitFor([&] { return (ok = FindDefaultButton(window)).has_value(); }, seconds(5)))
        << "no OK button in the text window";
    Click(*ok);
    ASSERT_TRUE(WaitFor([&] { return !Shown(window); }, seconds(5)))
        << "the window stayed; OK clicked at " << ok->Xy();
    Pause(300);
  }

  // The text of the QR code on the screen, read by zbarimg from the
  // screenshot kept as |name|; empty when none is readable.
  static std::string ScreenQRCode(const std::string& name) {
    ScreenImage::Keep(name);
    return orvelle_test::ReadQRCode(ArtifactsDir() / (name + ".png"));
  }

  // One of the six pure hues a colour bar has (0 red, 1 yellow, 2 green,
  // 3 cyan, 4 blue, 5 magenta), known by which channels are bright and
  // which dark; none for black, white, grey and mixed shades.
  static std::optional<int> PureHue(uint32_t colour) {
    int bright = 0;
    for (int shift : {16, 8, 0}) {
      const int channel = colour >> shift & 0xFF;
      if (channel > 60 && channel < 190)
        return std::nullopt;
      bright = bright << 1 | (channel >= 190);
    }
    // Red, green, blue as bits 4, 2, 1.
    static const std::map<int, int> kHues = {{4, 0}, {6, 1}, {2, 2}, {3, 3}, {1, 4}, {5, 5}};
    const auto hue = kHues.find(bright);
    if (hue == kHues.end())
      return std::nullopt;
    return hue->second;
  }

  // The test picture's colour bars in the preview's top-left corner, right
  // of the tab area, where a new item lands: an empty preview is black. The
  // bars are told by their hues, four of the six at least: a property
  // window still over the corner brings only the blue of its title bar.
  bool PreviewShowsColourBars() {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    std::map<int, int> pixels_of_hue;
    const int left = layout_.left + layout_.width + 8;
    for (int y = layout_.pane_top + 20; y < layout_.pane_top + 100; y += 2) {
      for (int x = left; x < left + 140; x += 2) {
        if (const std::optional<int> hue = PureHue(screen.At(x, y)))
          ++pixels_of_hue[*hue];
      }
    }
    return std::count_if(pixels_of_hue.begin(), pixels_of_hue.end(),
                         [](const auto& hue) { return hue.second >= 20; }) >= 4;
  }

  // Whether the X window |window| is shown: asked of the window itself, as
  // a closed one is unmapped at once and destroyed soon after.
  static bool Shown(const std::string& window) {
    std::string info;
    return orvelle_test::Shell("xwininfo -id " + window, &info) == 0 &&
           info.find("Map State: IsViewable") != std::string::npos;
  }

  // Whether the site has |times| events |event_id| with |text|, or more.
  bool EventCounted(int event_id, const std::string& text, int times = 1) {
    return WaitFor(
        [&] {
          const nlohmann::json data = site_.Admin("GET", "/admin/events?event_id=" + std::to_string(event_id)).data();
          int count = 0;
          for (const auto& event : data["events"])
            count += event.value("text", "") == text;
          return count >= times;
        },
        seconds(30));
  }

  // Pairs a phone through the open phone window |window|: the code is read
  // from the screen (kept as |shot|), a phone pushing to |refused| (the
  // scanned address with a guessed key when empty) gets nowhere while the
  // window waits, and a phone pushing to the scanned address ends the
  // window as OK does and shows in the preview. |url|: the scanned address.
  void PairPhone(const std::string& window, const std::string& shot, std::string refused, std::string* url) {
    ASSERT_TRUE(WaitFor([&] { return !(*url = ScreenQRCode(shot)).empty(); }, seconds(10)))
        << "no readable code on the screen";
    ASSERT_EQ(url->rfind("rtmp://127.0.0.1:", 0), 0u) << *url;
    if (refused.empty())
      refused = url->substr(0, url->rfind('/') + 1) + "guessed";
    const std::string phone_log = (ArtifactsDir() / (shot + ".log")).string();
    orvelle_test::PhoneSender stranger(refused, 2, phone_log);
    EXPECT_NE(stranger.WaitForExit(20000), 0) << "a phone with another key got in";
    EXPECT_TRUE(Shown(window)) << "the window waits for the right phone";
    EXPECT_FALSE(PreviewShowsColourBars()) << "a picture before the right phone pushed";
    orvelle_test::PhoneSender phone(*url, 60, phone_log);
    ASSERT_TRUE(phone.started());
    ASSERT_TRUE(WaitFor([&] { return !Shown(window); }, seconds(30)))
        << "the pairing did not end the window";
    EXPECT_TRUE(WaitFor([&] { return PreviewShowsColourBars(); }, seconds(10))) << "the phone's picture is not shown";
    ScreenImage::Keep(shot + "_paired");
    phone.Stop();
  }

  struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
  };
  static std::optional<WindowBox> Geometry(const std::string& window) {
    WindowBox box;
    FILE* pipe = popen(("xdotool getwindowgeometry --shell " + window).c_str(), "r");
    if (!pipe)
      return std::nullopt;
    char line[128];
    while (fgets(line, sizeof line, pipe)) {
      sscanf(line, "X=%d", &box.x);
      sscanf(line, "Y=%d", &box.y);
      sscanf(line, "WIDTH=%d", &box.width);
      sscanf(line, "HEIGHT=%d", &box.height);
    }
    pclose(pipe);
    if (box.width <= 0)
      return std::nullopt;
    return box;
  }

  // Down a column at three quarters of |window|'s width, past the caption:
  // the name box's two borders, then the second box's; its middle.
  std::optional<Point> FindSecondBox(const std::string& window) {
    const std::optional<WindowBox> box = Geometry(window);
    ScreenImage screen;
    if (!box || !screen.Capture())
      return std::nullopt;
    const int column = box->x + box->width * 3 / 4;
    int row = box->y;
    while (row < box->y + box->height && !screen.IsWhite(column, row))
      ++row;
    std::vector<int> borders;
    for (; row < box->y + box->height && borders.size() < 4; ++row) {
      if (!screen.IsWhite(column, row) && screen.IsWhite(column, row - 1))
        borders.push_back(row);
    }
    if (borders.size() < 4 || borders[3] - borders[2] < 40)
      return std::nullopt;
    return Point{column, (borders[2] + borders[3]) / 2};
  }

  // Over the lowest run of the default button's blue in the lower half of
  // |window|.
  std::optional<Point> FindDefaultButton(const std::string& window) {
    const std::optional<WindowBox> box = Geometry(window);
    ScreenImage screen;
    if (!box || !screen.Capture())
      return std::nullopt;
    const int x = box->x, y = box->y, width = box->width, height = box->height;
    constexpr uint32_t kDefaultBlue = 0x0EBEFF;
    for (int row = y + height - 1; row > y + height / 2; --row) {
      // The first unbroken run: Cancel's outline is of the same blue.
      int first = x;
      while (first < x + width && screen.At(first, row) != kDefaultBlue)
        ++first;
      int last = first;
      while (last + 1 < x + width && screen.At(last + 1, row) == kDefaultBlue)
        ++last;
      if (last - first > 20)
        return Point{(first + last) / 2, row - 8};
    }
    return std::nullopt;
  }

  // The program's visible window of that exact name, or empty.
  std::string WindowNamed(const std::string& name) {
    for (const std::string& id : VisibleWindows()) {
      FILE* pipe = popen(("xdotool getwindowname " + id + " 2>/dev/null").c_str(), "r");
      if (!pipe)
        continue;
      char line[256] = {};
      const bool read = fgets(line, sizeof line, pipe) != nullptr;
      pclose(pipe);
      if (read && std::string(line, strcspn(line, "\n")) == name)
        return id;
    }
    return std::string();
  }

  std::string NewWindow(const std::vector<std::string>& before) {
    for (const std::string& id : VisibleWindows()) {
      if (!Contains(before, id))
        return id;
    }
    return std::string();
  }
  static bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  // The program's mapped windows (menus and boxes are windows of their own).
  std::vector<std::string> VisibleWindows() {
    std::vector<std::string> ids;
    for (unsigned long id : orvelle_test::VisibleProgramWindows(program_->pid()))
      ids.push_back(std::to_string(id));
    return ids;
  }


  // A row paints its eye button at its left; an empty place is white.
  bool RowShown(int index) {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    const Point row = layout_.Row(index);
    for (int x = layout_.left + 24; x < layout_.left + 44; ++x) {
      for (int y = row.y - 6; y <= row.y + 6; ++y) {
        if (screen.At(x, y) != screen.At(layout_.left + 4, row.y))
          return true;
      }
    }
    return false;
  }

  struct SavedCollection {
    std::string current_scene;
    std::string text;  // of "文字 1"
    // "Scene 1"'s items top first: name, kind of source, shown.
    std::vector<std::tuple<std::string, std::string, bool>> scene1_items;
  };

  SavedCollection ReadSavedCollection() {
    SavedCollection result;
    std::ifstream file(SavedCollectionPath());
    const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
    if (!saved.is_object())
      return result;
    result.current_scene = saved.value("current_scene", "");
    std::map<std::string, std::string> kinds;
    for (const nlohmann::json& source : saved["sources"]) {
      kinds[source.value("name", "")] = source.value("id", "");
      if (source["name"] == "文字 1")
        result.text = source["settings"].value("text", "");
    }
    for (const nlohmann::json& source : saved["sources"]) {
      if (source["name"] != "Scene 1")
        continue;
      for (const nlohmann::json& item : source["settings"]["items"]) {
        const std::string name = item.value("name", "");
        result.scene1_items.insert(result.scene1_items.begin(), {name, kinds[name], item.value("visible", false)});
      }
    }
    return result;
  }

  void Xdo(const std::string& args, int settle_ms = 150) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    Pause(settle_ms);
  }
  static void Pause(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
  void Click(Point p) { Xdo("mousemove " + p.Xy() + " click 1", 300); }

  fs::path ProfileDir() const { return profile_dir(); }
  fs::path SavedCollectionPath() const { return ProfileDir() / "untitled.json"; }

  std::unique_ptr<ProgramProcess> program_;
  TabAreaLayout layout_;
};

TEST_F(TabAreaProgramTest, MaterialsRowsAndSceneSwitchesReachTheSavedCollection) {
  ASSERT_NO_FATAL_FAILURE(StartToTabArea());
  ScreenImage::Keep("tabarea_program_start");

  // Added top first: each new item lands on top of the list. The colour
  // and the image open their property windows, confirmed with Return.
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(3));  // colour
  ASSERT_NO_FATAL_FAILURE(ConfirmPropertyWindow("颜色源"));
  Click(layout_.Material(kTextKind));
  ASSERT_NO_FATAL_FAILURE(TypeTextAndConfirm("文本", "Hello stream"));
  // A camera's add form left with Escape takes the new item away again.
  Click(layout_.Material(kCameraKind));
  ASSERT_NO_FATAL_FAILURE(ConfirmPropertyWindow("摄像头", "Escape"));
  ASSERT_NO_FATAL_FAILURE(PickPictureMenuItem(2));  // image
  ASSERT_NO_FATAL_FAILURE(ConfirmPropertyWindow("图片"));
  ASSERT_TRUE(WaitFor([&] { return RowShown(2); }, seconds(5))) << "three rows expected";
  ScreenImage::Keep("tabarea_program_added");

  // The bottom row (the colour) is dragged to the top, row by row.
  const Point from = layout_.Row(2);
  const Point to = layout_.Row(0);
  Xdo("mousemove " + from.Xy() + " mousedown 1");
  for (int y = from.y; y >= to.y - 10; y -= 6)
    Xdo("mousemove " + std::to_string(from.x) + " " + std::to_string(y), 40);
  Xdo("mouseup 1", 300);

  // The middle row (now the image) is hidden with its show button, which
  // the row shows while the pointer is over it.
  Xdo("mousemove " + layout_.Row(1).Xy(), 300);
  Click(layout_.ShowButton(1));

  // The top row (the colour) is deleted with the Delete key; the program
  // asks first, and Return answers the box's default, OK. The row is
  // clicked beside its name: a click on a selected row's name renames it.
  Click(layout_.RowMargin(0));
  ASSERT_NO_FATAL_FAILURE(ActOnNewWindow([&] { Xdo("key Delete"); }, "key Return", true,
                                         "tabarea_program_question"));
  ASSERT_TRUE(WaitFor([&] { return !RowShown(2); }, seconds(5))) << "the deleted row stayed";
  ScreenImage::Keep("tabarea_program_result");

  // The header's arrow opens the scene menu; the second entry is Scene 2,
  // whose list is empty.
  ASSERT_NO_FATAL_FAILURE(PickMenuItem(layout_.SceneArrow(), 2));
  ASSERT_TRUE(WaitFor([&] { return !RowShown(0); }, seconds(5))) << "the pane of Scene 2 is not shown";
  ScreenImage::Keep("tabarea_program_scene2");

  // The first scene's hotkey brings its list back.
  Xdo("key ctrl+F5");
  ASSERT_TRUE(WaitFor([&] { return RowShown(1) && !RowShown(2); }, seconds(5))) << "the hotkey did not switch back";

  // The phone: its window shows the code of the loopback address; a wrong
  // key gets nowhere, the scanned address pairs, and the pairing closes the
  // window as OK does.
  Click(layout_.Material(kPhoneKind));
  std::string phone_window;
  ASSERT_TRUE(WaitFor([&] { return !(phone_window = WindowNamed(kPhoneCaption)).empty(); }, seconds(5)))
      << "no phone window";
  std::string first_url;
  ASSERT_NO_FATAL_FAILURE(PairPhone(phone_window, "tabarea_program_phone_code", "", &first_url));
  ASSERT_TRUE(WaitFor([&] { return RowShown(2); }, seconds(5))) << "the phone's row is missing";
  EXPECT_TRUE(EventCounted(67, "mobile:all"));

  // The phone's properties, opened from its row (selected first), pair
  // anew under a new key: the phone of the first pairing no longer gets in.
  Click(layout_.RowMargin(0));
  Pause(500);
  Xdo("mousemove " + layout_.Row(0).Xy() + " click --repeat 2 --delay 80 1", 400);
  ASSERT_TRUE(WaitFor([&] { return !(phone_window = WindowNamed(kPhoneCaption)).empty(); }, seconds(5)))
      << "no phone window from the phone's row";
  std::string second_url;
  ASSERT_NO_FATAL_FAILURE(PairPhone(phone_window, "tabarea_program_phone_properties", first_url, &second_url));
  EXPECT_NE(second_url, first_url) << "the same key again";
  EXPECT_TRUE(EventCounted(67, "mobile:all", 2));

  program_->Signal(SIGTERM);
  ASSERT_EQ(program_->Wait(seconds(30)), 0) << home_.ReadLog();
  const SavedCollection saved = ReadSavedCollection();
  EXPECT_EQ(saved.current_scene, "Scene 1");
  // New items are named in the program's own texts.
  const std::vector<std::tuple<std::string, std::string, bool>> expected = {{"手机投屏 1", "receiver_source", true},
                                                                             {"图片 1", "image_source", false},
                                                                             {"文字 1", "text_gdiplus", true}};
  EXPECT_EQ(saved.scene1_items, expected);
  EXPECT_EQ(saved.text, "Hello stream");
}

}  // namespace
