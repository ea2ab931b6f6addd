/*
 * Drives the window under test with real X input by running xdotool. Characters outside ASCII are
 * first bound to unused keycodes with xmodmap; mapped_ remembers the bindings so that TearDown can
 * undo them.
 */
#include "orvelle/orvelle/ui/controls/input_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "base/strings/utf_string_conversions.h"
#include "ui/views/widget/widget.h"

// The keyboard map belongs to the X server and outlives the test, so each binding is emptied
// again.
void InputWindowTest::TearDown() {
  for (const auto& [ch, keycode] : mapped_)
    std::system(("xmodmap -e 'keycode " + std::to_string(keycode) + " ='").c_str());
  mapped_.clear();
  ProgramWindowTest::TearDown();
}

void InputWindowTest::Type(const std::string& text) {
  MapCharacters(text);
  RunXdoTool({"type", "--delay", "60", text});
}

void InputWindowTest::Keys(const std::string& keys) {
  std::vector<std::string> args = {"key", "--delay", "60"};
  std::istringstream names(keys);
  for (std::string name; names >> name;)
    args.push_back(name);
  RunXdoTool(args);
}

void InputWindowTest::ClickAt(const gfx::Point& screen_point, views::Widget* widget) {
  // With --sync xdotool waits for the pointer to move, so it goes to a far point first and the
  // second move is a real one.
  RunXdoTool({"mousemove", "--sync", "1000", "700", "mousemove", "--sync",
              std::to_string(screen_point.x()), std::to_string(screen_point.y())});
  // Without a window manager the keyboard follows the pointer unless a
  // window is given it.
  if (widget)
    RunXdoTool({"windowfocus", "--sync", WindowXid(widget->GetNativeWindow())});
  RunXdoTool({"click", "1"});
  RunFor(100);
}

void InputWindowTest::RunXdoTool(std::vector<std::string> args) {
  ASSERT_NE(-1, XdoToolWhileRunning(std::move(args)));
}

void InputWindowTest::MapCharacters(const std::string& text) {
  bool mapped = false;
  for (char16_t ch : base::UTF8ToUTF16(text)) {
    // ASCII needs no binding, and a character bound earlier in the test keeps its keycode.
    if (ch < 0x80 || mapped_.count(ch))
      continue;
    if (free_keycodes_.empty())
      free_keycodes_ = FreeKeycodes();
    ASSERT_FALSE(free_keycodes_.empty());
    int keycode = free_keycodes_.back();
    free_keycodes_.pop_back();
    char command[96];
    std::snprintf(command, sizeof(command), "xmodmap -e 'keycode %d = U%04X'", keycode,
                  static_cast<unsigned>(ch));
    ASSERT_EQ(0, std::system(command));
    mapped_[ch] = keycode;
    mapped = true;
  }
  // Gives the new keyboard map time to arrive before typing starts.
  if (mapped)
    RunFor(150);
}

// static
std::vector<int> InputWindowTest::FreeKeycodes() {
  std::vector<int> keycodes;
  FILE* pipe = popen("xmodmap -pke", "r");
  char line[512];
  while (pipe && std::fgets(line, sizeof(line), pipe)) {
    int keycode = 0;
    char rest[8] = "";
    // A result of 1 means a number with no key name after it: "keycode 8 =" counts as free,
    // "keycode 9 = Escape" reads two values and doesn't.
    if (std::sscanf(line, "keycode %d = %7s", &keycode, rest) == 1)
      keycodes.push_back(keycode);
  }
  if (pipe)
    pclose(pipe);
  return keycodes;
}
