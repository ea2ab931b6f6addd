// The context menu on a comment's author in the comment history: the
// author's space page, reporting the comment, blacklisting the author and
// appointing the author a room admin. The menu handles its items itself;
// they do not go through the command system. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvelle/orvelle/orvelle_notification_details.h"
#include "ui/gfx/point.h"
#include "ui/views/controls/menu/menu_delegate.h"

namespace views {
class MenuRunner;
class View;
}  // namespace views

// The author a menu is about (the details of notification 66).
struct DanmakuUserInfo {
  int64_t user_id = 0;
  std::string user_name;  // UTF-8
  std::string text;       // the comment, UTF-8
};

namespace orvelle {
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_USER_SELECTED, DanmakuUserInfo);
}  // namespace orvelle

class DanmakuUserContextMenu : public views::MenuDelegate {
 public:
  explicit DanmakuUserContextMenu(views::View* owner);
  DanmakuUserContextMenu(const DanmakuUserContextMenu&) = delete;
  DanmakuUserContextMenu& operator=(const DanmakuUserContextMenu&) = delete;
  ~DanmakuUserContextMenu() override;

  // The address of |user_id|'s space page on the site.
  static std::string UserSpaceUrl(int64_t user_id);

  void SetUserInfo(const std::string& user_name, int64_t user_id, const std::string& text);
  const DanmakuUserInfo& user_info() const { return user_info_; }
  void RunMenuAt(views::View* source, const gfx::Point& screen_point);

  // views::MenuDelegate:
  void ExecuteCommand(int id) override;

 private:
  views::View* owner_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  DanmakuUserInfo user_info_;
};
