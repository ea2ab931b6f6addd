/*
 * Runs an endless ticker as a chain of single delayed steps. New items reach UpdateItems in a
 * posted task, which rebuilds the list of lines and arms the first step; the step slides the list
 * up by one line, and the end of that slide moves the index on, or jumps back to the top, and arms
 * the next step. Update and step are bound to the same weak pointer factory, so invalidating it
 * cancels whichever is waiting. The list view is built when the ticker itself is added to a
 * parent.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/animated_notice_view.h"

#include <algorithm>
#include <cstdlib>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/cursor/cursor.h"
#include "ui/views/layout/box_layout.h"

namespace {

constexpr SkColor kLeftColor = 0xFFEED9C9;
constexpr SkColor kRightColor = 0xFFFFF280;

}  // namespace

AnimatedNoticeView::AnimatedNoticeView(AnimatedNoticeViewDelegate* delegate)
    : delegate_(delegate), bounds_animator_(this) {}

AnimatedNoticeView::~AnimatedNoticeView() {
  bounds_animator_.RemoveObserver(this);
}

scoped_refptr<base::SingleThreadTaskRunner> AnimatedNoticeView::TaskRunner() {
  return task_runner_ ? task_runner_ : base::ThreadTaskRunnerHandle::Get();
}

void AnimatedNoticeView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  if (details.child != this)
    return;
  if (details.is_add && !notice_list_view_) {
    notice_list_view_ = new views::View;
    notice_list_view_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 0));
    AddChildView(notice_list_view_);
    bounds_animator_.AddObserver(this);
  } else if (!details.is_add) {
    bounds_animator_.RemoveObserver(this);
  }
}

gfx::Size AnimatedNoticeView::GetPreferredSize() {
  if (!line_height_)
    line_height_ = kFontPrimary.GetHeight();
  // The list is as wide as its widest line. The height below is that of one line although the list
  // holds them all, so this view's bounds clip the others.
  const int width = notice_list_view_ ? notice_list_view_->GetPreferredSize().width() : 0;
  return gfx::Size(std::max(0, width), std::max(0, line_height_));
}

gfx::NativeCursor AnimatedNoticeView::GetCursor(const ui::MouseEvent& event) {
  return ui::kCursorHand;
}

bool AnimatedNoticeView::OnMousePressed(const ui::MouseEvent& event) {
  // Accepting the left press brings the matching release to this view even when the pointer has
  // left it; the hit test in OnMouseReleased then drops the click.
  return event.IsLeftMouseButton();
}

void AnimatedNoticeView::OnMouseReleased(const ui::MouseEvent& event) {
  if (event.IsLeftMouseButton() && HitTestPoint(event.location()) && delegate_)
    delegate_->OnNoticeClicked();
}

void AnimatedNoticeView::SetNoticeItems(const std::vector<NoticeItem>& items) {
  // Of several calls in a row only the last one's update runs. The bound task carries its own copy
  // of the items, so the caller's vector need not outlive this call.
  weak_factory_.InvalidateWeakPtrs();
  TaskRunner()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("AnimatedNoticeView::SetNoticeItems"),
                         base::Bind(&AnimatedNoticeView::UpdateItems, weak_factory_.GetWeakPtr(), items));
}

views::View* AnimatedNoticeView::NewLine(const NoticeItem& item) {
  auto* line = new views::View;
  line->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 0));
  auto* left = new OrvelleLabel(item.left_text);
  ApplyLabelStyleNormal(left);
  left->SetTextColor(kLeftColor);
  auto* right = new OrvelleLabel(item.right_text);
  ApplyLabelStyleNormal(right);
  right->SetTextColor(kRightColor);
  right->SetImage(GetImageSkiaNamed(IDR_LUCKY_GIFT_COIN));
  line->AddChildView(left);
  line->AddChildView(right);
  return line;
}

void AnimatedNoticeView::UpdateItems(const std::vector<NoticeItem>& items) {
  if (!notice_list_view_)
    return;
  // A step armed by an animation that ended before this update is dropped.
  weak_factory_.InvalidateWeakPtrs();
  bounds_animator_.StopAnimatingView(notice_list_view_);
  current_index_ = 0;
  items_ = items;
  notice_list_view_->RemoveAllChildViews(true);
  notice_list_view_->SetVisible(false);
  for (const NoticeItem& item : items_)
    notice_list_view_->AddChildView(NewLine(item));
  // Three items A, B, C give four children A, B, C, A; a single item gets no copy and stands
  // still.
  if (items_.size() >= 2)
    notice_list_view_->AddChildView(NewLine(items_.front()));
  notice_list_view_->SetBounds(0, 0, width(), notice_list_view_->GetPreferredSize().height());
  notice_list_view_->SetVisible(true);
  if (items_.size() >= 2)
    StartAnimate();
}

// Arms one step and leaves a waiting one in place: a second call before that step has run would
// start a second chain beside the first.
void AnimatedNoticeView::StartAnimate() {
  TaskRunner()->PostDelayedTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("AnimatedNoticeView::StartAnimate"),
                                base::Bind(&AnimatedNoticeView::ScrollStep, weak_factory_.GetWeakPtr()),
                                base::TimeDelta::FromSeconds(kStepSeconds));
}

void AnimatedNoticeView::ScrollStep() {
  if (!notice_list_view_ || !notice_list_view_->visible() || notice_list_view_->child_count() < 2)
    return;
  const int index = std::min(current_index_, notice_list_view_->child_count() - 1);
  const int dst_y = notice_list_view_->y() - notice_list_view_->child_at(index)->height();
  LOG_IF(ERROR, !(std::abs(dst_y) <= notice_list_view_->height()))
      << "Check failed: std::abs(dst_y) <= notice_list_view_->height()";
  bounds_animator_.AnimateViewTo(notice_list_view_,
                                 gfx::Rect(0, dst_y, width(), notice_list_view_->height()));
}

void AnimatedNoticeView::OnBoundsAnimatorDone(views::BoundsAnimator* animator) {
  if (!notice_list_view_ || !notice_list_view_->child_count())
    return;
  views::View* copy = notice_list_view_->child_at(notice_list_view_->child_count() - 1);
  // The last child is at the top once y has come down to its height less the list's. Three items
  // of height 20 make a list 80 high, so the limit is 20 - 80 = -60: the stops at -20 and -40
  // raise the index to 1 and 2, and the stop at -60 wraps to 0.
  if (notice_list_view_->y() > copy->height() - notice_list_view_->height()) {
    ++current_index_;
  } else {
    // The copy of the first line is at the top: the first line takes its
    // place, which looks the same.
    notice_list_view_->SetBounds(0, 0, width(), notice_list_view_->height());
    current_index_ = 0;
  }
  StartAnimate();
}
