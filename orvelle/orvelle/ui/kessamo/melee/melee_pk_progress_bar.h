#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_PROGRESS_BAR_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_PROGRESS_BAR_H_

#include <cstdint>
#include <string>

#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/slide_animation.h"
#include "ui/views/view.h"

namespace views {
class Label;
}

// Where the self colour ends on a bar |width| wide: the middle when the
// scores are equal, else moved towards the leader by the smaller of the
// share offset and ln((lead + 1)^10), each side keeping at least |margin|.
int MeleeSplitPosition(int64_t self, int64_t remote, int width, int margin);

// The score as a two-coloured bar with the value names and both scores on
// it, revealed from the middle outwards when the battle starts.
class MeleePkProgressBar : public views::View, public gfx::AnimationDelegate {
 public:
  MeleePkProgressBar();
  ~MeleePkProgressBar() override;

  void SetProgress(const std::string& self_name, int64_t self, const std::string& remote_name, int64_t remote);
  void SetKillMode(bool kill_mode);
  // Plays the reveal from the start.
  void Reveal();
  // Shows the bar at once, revealed.
  void FinishReveal();

  int64_t self_score() const { return self_; }
  int64_t remote_score() const { return remote_; }
  bool kill_mode() const { return kill_mode_; }
  // The minimum width each side keeps, the same for the whole process.
  static int SideMargin();

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  // gfx::AnimationDelegate:
  void AnimationProgressed(const gfx::Animation* animation) override;
  void AnimationEnded(const gfx::Animation* animation) override;

  views::Label* self_name_ = nullptr;
  views::Label* self_score_label_ = nullptr;
  views::Label* remote_score_label_ = nullptr;
  views::Label* remote_name_ = nullptr;
  int64_t self_ = 0;
  int64_t remote_ = 0;
  bool kill_mode_ = false;
  gfx::SlideAnimation reveal_;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_PROGRESS_BAR_H_
