#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_MATCHING_WINDOW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_MATCHING_WINDOW_H_

#include "orvelle/orvelle/kessamo/melee/melee_ui_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class KessamoSequenceAnimationView;
class MeleeTextImageButton;

namespace views {
class Label;
}

// The window that shows the site looking for an opponent: an animation,
// the time spent and a cancel button; after a time-out it offers to match
// again. It closes itself on every other battle status. At most one.
class MeleeMatchingMainView : public OrvelleWidgetDelegate,
                              public FrameHitTestDelegate,
                              public kessamo::MeleeUIObserver,
                              public views::ButtonListener {
 public:
  MeleeMatchingMainView();
  ~MeleeMatchingMainView() override;

  static MeleeMatchingMainView* current();

  views::Label* time_label() { return time_label_; }
  views::Label* text_label() { return text_label_; }
  MeleeTextImageButton* button_a() { return button_a_; }
  MeleeTextImageButton* button_b() { return button_b_; }
  bool timed_out() const { return timed_out_; }
  KessamoSequenceAnimationView* animation() { return animation_; }

  // kessamo::MeleeUIObserver:
  void OnMeleeStatusChanged(int status) override;
  void OnMeleeStartMatchingFailed() override;
  void OnMeleeCancelMatchingFailed() override;
  void OnMeleeMatchingTimeout() override;
  void OnMeleeCountdown(int kind, int seconds) override;

  // views::WidgetDelegate:
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  void ShowMatchingPage();
  void ShowTimeoutPage();
  void Close();

  KessamoSequenceAnimationView* animation_ = nullptr;
  views::Label* time_label_ = nullptr;
  views::Label* text_label_ = nullptr;
  MeleeTextImageButton* button_a_ = nullptr;
  MeleeTextImageButton* button_b_ = nullptr;
  bool timed_out_ = false;
  bool observing_ = false;
};

// Opens the matching window over the main window, or activates it.
void ShowMeleeMatchingWindow();

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_MATCHING_WINDOW_H_
