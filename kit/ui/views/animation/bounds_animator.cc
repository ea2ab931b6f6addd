/*
 * Keeps one slide animation per moving view in a map and acts as the delegate of them all. Each
 * progress callback finds its view by animation pointer, sets bounds between the stored start and
 * target, and tells the observers. When an animation ends, its entry goes and the view lands
 * exactly on the target. An entry exists only while its view is animating, so the map also answers
 * whether a view is moving.
 */
#include "ui/views/animation/bounds_animator.h"

#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "ui/gfx/animation/slide_animation.h"
#include "ui/views/view.h"

namespace views {

BoundsAnimator::BoundsAnimator(View* parent) : parent_(parent) {}

BoundsAnimator::~BoundsAnimator() {
  // Destroying the animations must not call back into a half-gone animator.
  for (auto& entry : data_)
    entry.second.animation->set_delegate(nullptr);
}

void BoundsAnimator::AnimateViewTo(View* view, const gfx::Rect& target) {
  if (!view || view->parent() != parent_)
    return;
  // Drop any running animation first, so that the new one starts at the view's present bounds with
  // the full duration.
  Remove(view);
  Data& data = data_[view];
  data.start_bounds = view->bounds();
  data.target_bounds = target;
  data.animation = std::make_unique<gfx::SlideAnimation>(this);
  data.animation->SetSlideDuration(duration_ms_);
  data.animation->SetTweenType(tween_type_);
  data.animation->Show();
}

// For a moving view only the end point changes: the start bounds and the elapsed time stay, unlike
// in AnimateViewTo, which starts over.
void BoundsAnimator::SetTargetBounds(View* view, const gfx::Rect& target) {
  auto it = data_.find(view);
  if (it == data_.end())
    AnimateViewTo(view, target);
  else
    it->second.target_bounds = target;
}

gfx::Rect BoundsAnimator::GetTargetBounds(View* view) {
  auto it = data_.find(view);
  return it == data_.end() ? view->bounds() : it->second.target_bounds;
}

bool BoundsAnimator::IsAnimating(View* view) const {
  return data_.count(view) > 0;
}

void BoundsAnimator::Cancel() {
  while (!data_.empty()) {
    auto it = data_.begin();
    View* view = it->first;
    // Copy the target out, since Remove erases the entry that holds it.
    gfx::Rect target = it->second.target_bounds;
    Remove(view);
    view->SetBoundsRect(target);
  }
  // This is sent even when nothing was animating.
  FOR_EACH_OBSERVER(BoundsAnimatorObserver, observers_, OnBoundsAnimatorDone(this));
}

// Observers are not told, even if this was the last moving view.
void BoundsAnimator::StopAnimatingView(View* view) {
  Remove(view);
}

void BoundsAnimator::Remove(View* view) {
  auto it = data_.find(view);
  if (it == data_.end())
    return;
  // Take ownership before erasing, so that the animation outlives its entry and is detached from
  // this delegate before it is destroyed on return.
  std::unique_ptr<gfx::SlideAnimation> animation = std::move(it->second.animation);
  data_.erase(it);
  animation->set_delegate(nullptr);
}

void BoundsAnimator::AddObserver(BoundsAnimatorObserver* observer) {
  observers_.AddObserver(observer);
}

void BoundsAnimator::RemoveObserver(BoundsAnimatorObserver* observer) {
  observers_.RemoveObserver(observer);
}

View* BoundsAnimator::ViewForAnimation(const gfx::Animation* animation) const {
  for (const auto& entry : data_)
    if (entry.second.animation.get() == animation)
      return entry.first;
  return nullptr;
}

void BoundsAnimator::AnimationProgressed(const gfx::Animation* animation) {
  View* view = ViewForAnimation(animation);
  if (!view)
    return;
  // The view may have left the parent: then it stops.
  if (view->parent() != parent_) {
    Remove(view);
    return;
  }
  const Data& data = data_[view];
  view->SetBoundsRect(animation->CurrentValueBetween(data.start_bounds, data.target_bounds));
  FOR_EACH_OBSERVER(BoundsAnimatorObserver, observers_, OnBoundsAnimatorProgressed(this));
}

void BoundsAnimator::AnimationEnded(const gfx::Animation* animation) {
  View* view = ViewForAnimation(animation);
  if (!view)
    return;
  // Copied because the entry is erased before the target is applied.
  gfx::Rect target = data_[view].target_bounds;
  // The animation is still on the stack: delete it only after it returns.
  auto& slot = data_[view].animation;
  slot->set_delegate(nullptr);
  base::MessageLoop* loop = base::MessageLoop::current();
  gfx::SlideAnimation* finished = slot.release();
  if (loop)
    loop->DeleteSoon(FROM_HERE, finished);
  else
    delete finished;
  // Erase before setting the bounds, so the view no longer counts as animating while they change.
  data_.erase(view);
  if (view->parent() == parent_)
    view->SetBoundsRect(target);
  if (data_.empty())
    FOR_EACH_OBSERVER(BoundsAnimatorObserver, observers_, OnBoundsAnimatorDone(this));
}

void BoundsAnimator::AnimationCanceled(const gfx::Animation* animation) {}

}  // namespace views
