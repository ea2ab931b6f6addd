// A one-line ticker: two-part lines (a text and an amount) that scroll
// upwards one line every 3 seconds, endlessly, and a click that its
// delegate hears. With two or more lines a copy of the first stands at the
// end, so that the wrap from the last line back to the first is a jump
// between two identical pictures. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/single_thread_task_runner.h"
#include "base/strings/string16.h"
#include "ui/views/animation/bounds_animator.h"
#include "ui/views/view.h"

struct NoticeItem {
  base::string16 left_text;
  base::string16 right_text;
};

class AnimatedNoticeViewDelegate {
 public:
  virtual ~AnimatedNoticeViewDelegate() = default;
  virtual void OnNoticeClicked() = 0;
};

class AnimatedNoticeView : public views::View, public views::BoundsAnimatorObserver {
 public:
  static constexpr int kStepSeconds = 3;

  // |delegate| may be null.
  explicit AnimatedNoticeView(AnimatedNoticeViewDelegate* delegate);
  ~AnimatedNoticeView() override;
  AnimatedNoticeView(const AnimatedNoticeView&) = delete;
  AnimatedNoticeView& operator=(const AnimatedNoticeView&) = delete;

  // Replaces the lines in a posted task; cancels a pending update and a
  // waiting scroll step.
  void SetNoticeItems(const std::vector<NoticeItem>& items);
  // The next scroll step in 3 seconds.
  void StartAnimate();

  // Where the delayed steps are posted; the current thread's by default.
  void set_task_runner_for_testing(scoped_refptr<base::SingleThreadTaskRunner> runner) {
    task_runner_ = std::move(runner);
  }
  views::View* notice_list_view() { return notice_list_view_; }
  views::BoundsAnimator* bounds_animator() { return &bounds_animator_; }
  int current_index() const { return current_index_; }
  const std::vector<NoticeItem>& items() const { return items_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;

  // views::BoundsAnimatorObserver:
  void OnBoundsAnimatorProgressed(views::BoundsAnimator* animator) override {}
  void OnBoundsAnimatorDone(views::BoundsAnimator* animator) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void UpdateItems(const std::vector<NoticeItem>& items);
  void ScrollStep();
  views::View* NewLine(const NoticeItem& item);
  scoped_refptr<base::SingleThreadTaskRunner> TaskRunner();

  AnimatedNoticeViewDelegate* delegate_;
  int current_index_ = 0;
  int line_height_ = 0;
  std::vector<NoticeItem> items_;
  views::View* notice_list_view_ = nullptr;
  views::BoundsAnimator bounds_animator_;
  scoped_refptr<base::SingleThreadTaskRunner> task_runner_;
  base::WeakPtrFactory<AnimatedNoticeView> weak_factory_{this};
};
