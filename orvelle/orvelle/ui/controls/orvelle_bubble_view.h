// The program's bubble: a pop-up pointing at an anchor view, white with a
// soft shadow and the program's own arrow, showing a text or a contents
// view, closing on Escape and when it loses activation, and able to fade
// out after a delay. OrvelleBubbleBorder is its geometry and painting.
// UI thread only.
#pragma once

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/views/bubble/bubble_border.h"
#include "ui/views/bubble/bubble_delegate.h"

class OrvelleLabel;

class OrvelleBubbleBorder : public views::BubbleBorder {
 public:
  static constexpr int kInset = 10;
  static constexpr int kShadowInset = 9;
  static constexpr int kArrowLength = 16;
  static constexpr int kArrowDepth = 8;
  static constexpr int kMinArrowOffset = 23;

  OrvelleBubbleBorder(Arrow arrow, Shadow shadow, SkColor color);

  // views::BubbleBorder:
  gfx::Rect GetBounds(const gfx::Rect& anchor_rect, const gfx::Size& contents_size) const override;
  int GetArrowOffset(const gfx::Size& border_size) const override;
  void Paint(const views::View& view, gfx::Canvas* canvas) override;
  gfx::Insets GetInsets() const override;
  gfx::Size GetMinimumSize() const override;

 private:
  gfx::Size GetBubbleSize(const gfx::Size& contents_size) const;
};

class OrvelleBubbleView : public views::BubbleDelegateView {
 public:
  static constexpr SkColor kDefaultTextColor = 0xFF303030;

  OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow,
                    views::View* contents);
  OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow);
  OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow,
                    const base::string16& text);
  ~OrvelleBubbleView() override;

  void SetColor(SkColor color);
  void SetTextColor(SkColor color);
  void SetFont(const gfx::Font& font);
  // Fades in or out after |delay_ms|, taking |duration_ms| (negative: 0).
  // Nothing happens if the bubble is gone by then.
  void StartFade(bool fade_in, int delay_ms, int duration_ms);

  const OrvelleLabel* label() const { return label_; }

  // views::WidgetDelegate:
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

 protected:
  // views::BubbleDelegateView:
  int GetFadeDuration() override;
  // The bubble keeps its own colours whatever the system theme.
  void OnNativeThemeChanged(const ui::NativeTheme* theme) override {}

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Init(views::View* contents, const base::string16& text);
  void RunFade(bool fade_in);

  base::string16 text_;
  SkColor text_color_ = kDefaultTextColor;
  gfx::Font font_;
  OrvelleLabel* label_ = nullptr;
  views::View* contents_ = nullptr;
  int fade_duration_ms_ = kDefaultFadeDurationMs;
  base::WeakPtrFactory<OrvelleBubbleView> weak_factory_{this};
};
