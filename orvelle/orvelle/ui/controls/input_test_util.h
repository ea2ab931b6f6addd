// Program windows under the test display, typed into and clicked with
// xdotool while the UI loop keeps running.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "ui/gfx/point.h"

namespace views {
class Widget;
}

class InputWindowTest : public ProgramWindowTest {
 protected:
  void TearDown() override;

  // Types |text| (UTF-8). Characters outside the keyboard layout get spare
  // keys of their own first: xdotool would map them only for the moment
  // of the press, and GTK, reading the keyboard map late, could see the key
  // after the mapping is gone.
  void Type(const std::string& text);
  // Presses the xdotool key names in |keys| ("Down Down Return").
  void Keys(const std::string& keys);
  // Moves the pointer in from outside |widget| and clicks at |screen_point|;
  // |widget| keeps the keyboard.
  void ClickAt(const gfx::Point& screen_point, views::Widget* widget);
  // Runs xdotool with |args| while the UI loop runs (XdoToolWhileRunning);
  // fails the test when it does not end.
  void RunXdoTool(std::vector<std::string> args);

 private:
  void MapCharacters(const std::string& text);
  static std::vector<int> FreeKeycodes();

  std::map<char16_t, int> mapped_;
  std::vector<int> free_keycodes_;
};
