#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_theme_common.h"

#include <algorithm>
#include <iterator>

#include "base/logging.h"

namespace {

constexpr int kThemeCount = 3;

// Row = role, column = theme.
constexpr uint32_t kColors[][kThemeCount] = {
    {0xFFFFFFFF, 0xFF74D7FF, 0xFF666666},  // 0 quality strip values
    {0xFFEBEBEB, 0xFF74D7FF, 0xFF666666},  // 1 quality strip titles
    {0xFF151515, 0xFF151515, 0xFFFFFFFF},  // 2 pane and splitter background
    {0xFF272727, 0xFF272727, 0xFFF5F5F5},  // 3 top bar background
    {0xFF272727, 0xFF272727, 0xFFF5F5F5},  // 4 window and splitter border
    {0xFF4C2532, 0xFF4C2532, 0xFFFFE3EC},  // 5 guard 2 box fill
    {0xFF9D385A, 0xFF9D385A, 0xFFFF257A},  // 6 guard 2 box outline
    {0xFF272D58, 0xFF272D58, 0xFFD6DBFC},  // 7 guard 1 box fill
    {0xFF72367C, 0xFF72367C, 0xFFB93EC2},  // 8 guard 1 box outline
    {0xFFFFFFFF, 0xFF0EBEFF, 0xFF4A4A4A},  // 9 item text
    // The light theme's texts are dark enough to read on its white panes.
    {0xFFADBCD9, 0xFFADBCD9, 0xFF5F6B75},  // 10 names and detail lines
    {0xFFEF8E00, 0xFFEF8E00, 0xFFEF8E00},  // 11 flag of kinds 0, 5, 6
    {0xFFFB7299, 0xFFFB7299, 0xFFFB7299},  // 12 flag of kind 4
    {0xFFD749FF, 0xFFD749FF, 0xFFD749FF},  // 13 guard level 1
    {0xFFE91E63, 0xFFE91E63, 0xFFE91E63},  // 14 guard level 2
    {0xFF5F9BFF, 0xFF5F9BFF, 0xFF5F9BFF},  // 15 guard level 3
    {0xFFFFB100, 0xFF5BD0FF, 0xFF9A6700},  // 16 welcome messages
    {0xFFCF7D3B, 0xFF74D7FF, 0xFFFF7D7D},  // 17
    {0xFFFFDB79, 0xFF50E3C2, 0xFFFF7D4E},  // 18
    {0xFFFFA5A5, 0xFFFFA5E0, 0xFFC2185B},  // 19 system messages
    {0xFFD48FFF, 0xFFD48FFF, 0xFF8E24AA},  // 20 room notices
};

}  // namespace

uint32_t GetDanmakuQinaThemeColor(int theme, int role) {
  if (theme < 0 || theme >= kThemeCount) {
    DCHECK(theme >= 0 && theme < kThemeCount);
    return 0;
  }
  if (role < 0 || role >= static_cast<int>(std::size(kColors))) {
    DCHECK(role >= 0 && role <= 20);
    NOTREACHED();
    return 0;
  }
  return kColors[role][theme];
}

int GetDanmakuQinaBackgroundAlpha(int theme, int opacity) {
  const int alpha = std::clamp(opacity, 0, 255);
  return theme == kDanmakuQinaLightTheme ? std::max(alpha, kDanmakuQinaLightThemeMinAlpha) : alpha;
}

uint32_t GetDanmakuQinaWorthColor(int theme, bool gold) {
  if (theme == kDanmakuQinaLightTheme)
    return gold ? 0xFFA86200 : 0xFF2F6FB0;
  return gold ? 0xFFFCA622 : 0xFFADD2F6;
}
