/*
 * Reports no width and the height of one kFontPx14 line, so the view claims no horizontal room.
 */
#include "orvelle/orvelle/ui/kessamo/status_bar/animate_notice_view.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"

AnimateNoticeView::AnimateNoticeView() = default;

AnimateNoticeView::~AnimateNoticeView() = default;

gfx::Size AnimateNoticeView::GetPreferredSize() {
  return gfx::Size(0, kFontPx14.GetHeight());
}
