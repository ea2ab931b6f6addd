// The flat scroll bar of OrvelleScrollView: the kit's native scroll bar
// whose visible part (OrvelleScrollBarView) paints a thin rounded track
// and thumb and shows its arrows only while the pointer is over the bar.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/scrollbar/base_scroll_bar.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_button.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"
#include "ui/views/controls/scrollbar/native_scroll_bar.h"
#include "ui/views/controls/scrollbar/native_scroll_bar_wrapper.h"

class OrvelleScrollBarView;

class OrvelleScrollBar : public views::NativeScrollBar {
 public:
  static const char kViewClassName[];

  explicit OrvelleScrollBar(bool is_horizontal);
  ~OrvelleScrollBar() override;

  // The visible part, made on the first insertion into a window.
  OrvelleScrollBarView* scroll_bar_view() const;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;

  // views::ScrollBar:
  void Update(int viewport_size, int content_size, int current_pos) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  // Handed to the visible part when it comes.
  int last_viewport_size_ = 0;
  int last_content_size_ = 0;
  int last_position_ = 0;
};

// An arrow of OrvelleScrollBarView.
class OrveleScrollBarButton : public views::BaseScrollBarButton {
 public:
  enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

  OrveleScrollBarButton(OrvelleScrollBarView* owner, Direction direction);
  ~OrveleScrollBarButton() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  OrvelleScrollBarView* owner_;
  const Direction direction_;
};

class OrveleScrollBarThumb : public views::BaseScrollBarThumb {
 public:
  explicit OrveleScrollBarThumb(OrvelleScrollBarView* owner);
  ~OrveleScrollBarThumb() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  OrvelleScrollBarView* owner_;
};

class OrvelleScrollBarView : public views::BaseScrollBar,
                             public views::ButtonListener,
                             public views::NativeScrollBarWrapper {
 public:
  static const char kViewClassName[];

  // Colours of the thumb and the arrows by button state.
  static SkColor ColorForState(views::CustomButton::ButtonState state);

  explicit OrvelleScrollBarView(OrvelleScrollBar* scroll_bar);
  ~OrvelleScrollBarView() override;

  // With auto-hide (the default) the arrows show only while the pointer is
  // over the bar.
  void set_auto_hide_arrows(bool auto_hide) { auto_hide_arrows_ = auto_hide; }
  void set_track_colors(SkColor track, SkColor hot_track) {
    track_color_ = track;
    hot_track_color_ = hot_track;
  }
  views::View* prev_button() const { return prev_button_; }
  views::View* next_button() const { return next_button_; }

  // The pointer entered or left the bar, an arrow or the thumb.
  void OnPointerEntered();
  void OnPointerExited(const ui::MouseEvent& event, const views::View* source);

  // views::View:
  void Layout() override;
  const char* GetClassName() const override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  void OnPaint(gfx::Canvas* canvas) override;

  // views::BaseScrollBar:
  gfx::Rect GetTrackBounds() const override;
  void ScrollToPosition(int position) override;
  int GetScrollIncrement(bool is_page, bool is_positive) override;
  int GetLayoutSize() const override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::NativeScrollBarWrapper:
  void Update(int viewport_size, int content_size, int current_pos) override;
  views::View* GetView() override { return this; }
  int GetPosition() const override;

 private:
  void SetArrowsVisible(bool visible);

  OrvelleScrollBar* scroll_bar_;
  OrveleScrollBarButton* prev_button_;
  OrveleScrollBarButton* next_button_;
  bool auto_hide_arrows_ = true;
  SkColor track_color_ = 0xFFFFFFFF;
  SkColor hot_track_color_ = 0xFFFFFFFF;
};
