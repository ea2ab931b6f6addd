#ifndef UI_VIEWS_BUBBLE_BUBBLE_DELEGATE_H_
#define UI_VIEWS_BUBBLE_BUBBLE_DELEGATE_H_

#include <memory>

#include "base/memory/weak_ptr.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/views/bubble/bubble_border.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

namespace gfx {
class SlideAnimation;
}

namespace views {

class BubbleFrameView;

// The contents and behaviour of a bubble: a pop-up pointing with its arrow
// at an anchor view (or an anchor rectangle in screen coordinates). The
// bubble lives in its own widget, made by CreateBubble, whose frame is a
// BubbleFrameView; it deletes itself with that widget.
//
// The bubble window is an override-redirect pop-up, which the window system
// never focuses. Shown with Show() (not ShowInactive()) and not focusless,
// the bubble takes the keyboard, so Escape reaches it; it counts as
// deactivated when a mouse button goes down anywhere outside it or when
// another grab takes the input away.
//
// Use on the UI thread only.
class BubbleDelegateView : public WidgetDelegateView,
                           public gfx::AnimationDelegate,
                           public WidgetObserver {
 public:
  static const char kViewClassName[];
  static constexpr int kDefaultFadeDurationMs = 200;

  BubbleDelegateView();
  BubbleDelegateView(View* anchor_view, BubbleBorder::Arrow arrow);
  ~BubbleDelegateView() override;

  // Makes the widget of |bubble_delegate| (sized and placed, not shown).
  static Widget* CreateBubble(BubbleDelegateView* bubble_delegate);

  // Behaviour ---------------------------------------------------------------
  bool close_on_esc() const { return close_on_esc_; }
  void set_close_on_esc(bool close_on_esc) { close_on_esc_ = close_on_esc; }
  bool close_on_deactivate() const { return close_on_deactivate_; }
  void set_close_on_deactivate(bool close) { close_on_deactivate_ = close; }
  // A focusless bubble never takes the keyboard.
  bool use_focusless() const { return use_focusless_; }
  void set_use_focusless(bool focusless) { use_focusless_ = focusless; }
  // False lets clicks through the bubble (set before CreateBubble).
  bool accept_events() const { return accept_events_; }
  void set_accept_events(bool accept) { accept_events_ = accept; }
  bool adjust_if_offscreen() const { return adjust_if_offscreen_; }
  void set_adjust_if_offscreen(bool adjust) { adjust_if_offscreen_ = adjust; }
  // The window the bubble stays above; by default the anchor's window.
  gfx::NativeView parent_window() const { return parent_window_; }
  void set_parent_window(gfx::NativeView window) { parent_window_ = window; }

  // Anchor and placement ----------------------------------------------------
  View* GetAnchorView() const { return anchor_view_; }
  Widget* anchor_widget() const { return anchor_widget_; }
  // Used when there is no anchor view (screen coordinates).
  const gfx::Rect& anchor_rect() const { return anchor_rect_; }
  void SetAnchorRect(const gfx::Rect& rect);
  // Shrinks the anchor view's rectangle before the bubble points at it.
  void set_anchor_view_insets(const gfx::Insets& insets) { anchor_view_insets_ = insets; }
  // The rectangle the arrow points at, in screen coordinates.
  virtual gfx::Rect GetAnchorRect();

  BubbleBorder::Arrow arrow() const { return arrow_; }
  void set_arrow(BubbleBorder::Arrow arrow) { arrow_ = arrow; }
  BubbleBorder::Shadow shadow() const { return shadow_; }
  void set_shadow(BubbleBorder::Shadow shadow) { shadow_ = shadow; }
  void SetAlignment(BubbleBorder::BubbleAlignment alignment);
  void SetArrowPaintType(BubbleBorder::ArrowPaintType paint_type);

  // Look --------------------------------------------------------------------
  SkColor color() const { return color_; }
  void set_color(SkColor color);
  bool color_explicitly_set() const { return color_explicitly_set_; }
  // Between the border and the contents.
  const gfx::Insets& margins() const { return margins_; }
  void set_margins(const gfx::Insets& margins) { margins_ = margins; }

  // Sizes and places the widget for the contents and the anchor.
  void SizeToContents();
  BubbleFrameView* GetBubbleFrameView() const;

  // Fades the bubble in (showing it) or out (closing it at the end). The
  // fade is seen only where a compositor blends windows.
  void StartFade(bool fade_in);
  // Stops a fade and makes the bubble opaque.
  void ResetFade();

  // WidgetDelegate:
  bool CanActivate() const override { return !use_focusless_; }
  View* GetContentsView() override { return this; }
  NonClientFrameView* CreateNonClientFrameView(Widget* widget) override;

  // WidgetObserver:
  void OnWidgetDestroying(Widget* widget) override;
  void OnWidgetVisibilityChanged(Widget* widget, bool visible) override;
  void OnWidgetBoundsChanged(Widget* widget, const gfx::Rect& new_bounds) override;

  // View:
  const char* GetClassName() const override;
  bool AcceleratorPressed(const ui::Accelerator& accelerator) override;

  // Whether the bubble holds the keyboard.
  bool IsActive() const { return keyboard_grabbed_; }

 protected:
  // Called by CreateBubble before the widget exists: build the contents.
  virtual void Init() {}
  virtual int GetFadeDuration() { return kDefaultFadeDurationMs; }
  void SetAnchorView(View* anchor_view);

  // View:
  void OnNativeThemeChanged(const ui::NativeTheme* theme) override;

 private:
  // gfx::AnimationDelegate:
  void AnimationEnded(const gfx::Animation* animation) override;
  void AnimationProgressed(const gfx::Animation* animation) override;

  gfx::Rect GetBubbleBounds();
  void TakeKeyboard();
  void ReleaseKeyboard();
  // Another window took the input: lets the keyboard go, and closes the
  // bubble when it should.
  void OnDeactivated();
  // A mouse button went down in |window| at |screen_point| while the bubble
  // held the keyboard.
  void OnPressInWindow(gfx::NativeWindow window, const gfx::Point& screen_point);
  friend struct BubbleGtkHooks;

  View* anchor_view_ = nullptr;
  Widget* anchor_widget_ = nullptr;
  gfx::Rect anchor_rect_;
  gfx::Insets anchor_view_insets_;
  BubbleBorder::Arrow arrow_ = BubbleBorder::TOP_LEFT;
  BubbleBorder::Shadow shadow_ = BubbleBorder::NO_SHADOW;
  BubbleBorder::BubbleAlignment alignment_ = BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR;
  BubbleBorder::ArrowPaintType arrow_paint_type_ = BubbleBorder::PAINT_NORMAL;
  SkColor color_;
  bool color_explicitly_set_ = false;
  gfx::Insets margins_{6, 6, 6, 6};
  gfx::NativeView parent_window_ = nullptr;
  bool close_on_esc_ = true;
  bool close_on_deactivate_ = true;
  bool use_focusless_ = false;
  bool accept_events_ = true;
  bool adjust_if_offscreen_ = true;

  std::unique_ptr<gfx::SlideAnimation> fade_animation_;
  bool fading_in_ = false;

  bool keyboard_grabbed_ = false;
  unsigned long press_hook_id_ = 0;
  unsigned long grab_broken_handler_ = 0;
  unsigned long grabbed_event_handler_ = 0;

  base::WeakPtrFactory<BubbleDelegateView> weak_factory_{this};
};

}  // namespace views

#endif  // UI_VIEWS_BUBBLE_BUBBLE_DELEGATE_H_
