// The title bar's menu: the preview on another monitor, the copyable
// notice, looking for updates and the log folder. Each choice is counted
// as a usage event before it acts.
//
// UI thread only.
#pragma once

#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/rect.h"
#include "ui/views/controls/menu/menu_delegate.h"

namespace secret {
class SecretCore;
}

namespace views {
class MenuItemView;
}

// Items 50 to 100 are monitors: monitor i has id 50 + i.
constexpr int kTitleBarMenuFirstMonitorId = 50;
constexpr int kTitleBarMenuLastMonitorId = 100;

// The monitors as {left, top, width, height}, whole virtual screen, in the
// screen's order; refilled each time the menu is built.
std::vector<gfx::Rect>& TitleBarMonitorList();
void RefreshTitleBarMonitorList();

// The item text of monitor |index|.
base::string16 FormatMonitorItem(int index, const gfx::Rect& monitor);

class TitleBarMenu : public views::MenuDelegate {
 public:
  explicit TitleBarMenu(secret::SecretCore* secret_core);
  ~TitleBarMenu() override;
  TitleBarMenu(const TitleBarMenu&) = delete;
  TitleBarMenu& operator=(const TitleBarMenu&) = delete;

  // A new root with the items; the caller's runner owns it.
  views::MenuItemView* Build();

  // views::MenuDelegate:
  bool IsItemChecked(int id) const override { return false; }
  void ExecuteCommand(int id) override;

 private:
  secret::SecretCore* secret_core_;
};
