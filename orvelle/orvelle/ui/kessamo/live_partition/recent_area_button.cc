/*
 * Sizes a recent area's capsule to its name, but never narrower than an area button: with area
 * buttons 80 wide and a capsule 24 high, a name 40 wide gets 80 and one 100 wide gets 124.
 */
#include "orvelle/orvelle/ui/kessamo/live_partition/recent_area_button.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/tab_pane_partition_view.h"
#include "ui/gfx/font_list.h"

RecentAreaButton::RecentAreaButton(views::ButtonListener* listener) : KessamoCapsuleButton(listener, u"") {}

RecentAreaButton::~RecentAreaButton() = default;

gfx::Size RecentAreaButton::GetPreferredSize() {
  const gfx::Size capsule = KessamoCapsuleButton::GetPreferredSize();
  // The caption sits between the two half-circle ends, each half the
  // height wide.
  const int text_width = gfx::FontList(kFontPx12).GetStringWidth(text()) + capsule.height();
  return gfx::Size(std::max(GetAreaButtonSize().width(), text_width), capsule.height());
}
