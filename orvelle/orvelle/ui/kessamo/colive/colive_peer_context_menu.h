// The menu on a row of the co-streaming records: add the user to or remove
// them from the PK blacklist, open their space page, or send the peer room
// request. The presenter reports the outcomes in the co-streaming window.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/gfx/point.h"
#include "ui/views/controls/menu/menu_delegate.h"

namespace views {
class MenuRunner;
class View;
}  // namespace views

struct ColivePeerMenuParams {
  int64_t uid = 0;
  int64_t room_id = 0;
  bool blacklisted = false;
};

class ColivePeerContextMenu : public views::MenuDelegate {
 public:
  enum Command { kAddToBlacklist = 1, kRemoveFromBlacklist = 2, kOpenSpace = 3, kPeerRoom = 4 };

  explicit ColivePeerContextMenu(const ColivePeerMenuParams& params);
  ColivePeerContextMenu(const ColivePeerContextMenu&) = delete;
  ColivePeerContextMenu& operator=(const ColivePeerContextMenu&) = delete;
  ~ColivePeerContextMenu() override;

  // The items, in order, for |blacklisted|.
  static std::vector<int> ItemsFor(bool blacklisted);

  // Runs the menu at |screen_point| over |source|'s window until it closes.
  void RunMenuAt(views::View* source, const gfx::Point& screen_point);

  // views::MenuDelegate:
  void ExecuteCommand(int id) override;

 private:
  const ColivePeerMenuParams params_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
};

// Menu type 1 is the peer menu; any other type is refused.
void ShowColivePeerContextMenu(int menu_type, views::View* source, const gfx::Point& screen_point,
                               const ColivePeerMenuParams& params);
