// A short notice over the tab area's pane: shown for three seconds, then
// faded out in ten steps of 100 ms. One toast at a time: a new one closes
// the one before. It follows the pane when the main window moves. UI
// thread only.
#pragma once

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

class OrvelleLabel;
class TabAreaView;

// Kinds the callers use: 0 success (green, tick), 1 failure (red, cross);
// any other kind is green without an icon. Shows nothing while there is
// no tab area in a window.
void ShowTabAreaToast(int kind, const base::string16& text);

class TabAreaToastView : public views::WidgetDelegateView, public views::WidgetObserver {
 public:
  static constexpr int kFadeStep = 25;
  static constexpr int kShowMs = 3000;
  static constexpr int kFadeStepMs = 100;

  TabAreaToastView(int kind, const base::string16& text, TabAreaView* tab_area);
  ~TabAreaToastView() override;

  // The toast on screen, or null.
  static TabAreaToastView* current();

  int alpha() const { return alpha_; }
  SkColor background_color() const { return background_color_; }
  bool has_icon() const { return !icon_.isNull(); }
  OrvelleLabel* label() const { return label_; }
  const base::OneShotTimer& fade_timer() const { return fade_timer_; }

  // One step of the fade; the timer runs it, tests may too.
  void FadeOut();
  // Places the toast's window over the pane, keeping its size.
  void Reposition();

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // views::WidgetDelegate:
  void DeleteDelegate() override;

  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
  void OnWidgetDestroying(views::Widget* widget) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  int TextHeight(int width);
  void StopObservingMainWindow();

  TabAreaView* tab_area_;
  views::Widget* main_widget_ = nullptr;
  gfx::ImageSkia icon_;
  SkColor background_color_;
  OrvelleLabel* label_;
  int alpha_ = 255;
  base::OneShotTimer fade_timer_;
  base::WeakPtrFactory<TabAreaToastView> weak_factory_{this};
};
