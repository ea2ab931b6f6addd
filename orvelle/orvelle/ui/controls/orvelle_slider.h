// The program's value slider: the kit's slider (value 0..1, listener,
// arrow keys) drawn as a thin two-coloured bar with a thumb image, plus
// stepping with the mouse wheel while the pointer is over it.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/slider.h"

class OrvelleSlider : public views::Slider {
 public:
  // Where the bar and the thumb sit across the slider.
  enum BarAlignment { kAlignStart = 0, kAlignCenter = 1, kAlignEnd = 2 };

  OrvelleSlider(views::SliderListener* listener, Orientation orientation, int bar_alignment);
  ~OrvelleSlider() override;

  void SetColors(int thickness, SkColor fill, SkColor track, bool repaint);
  // All three images are needed.
  void SetThumbImages(const gfx::ImageSkia* normal, const gfx::ImageSkia* hovered,
                      const gfx::ImageSkia* disabled);
  void set_wheel_step(float step) { wheel_step_ = step; }
  float wheel_step() const { return wheel_step_; }
  void set_keyboard_enabled(bool enabled) { keyboard_enabled_ = enabled; }
  void set_wheel_enabled(bool enabled) { wheel_enabled_ = enabled; }
  // Along the axis; 0 keeps the kit's length.
  void set_preferred_length(int length) { preferred_length_ = length; }
  void set_contents_insets(const gfx::Insets& insets) { contents_insets_ = insets; }

  // The track area: the contents bounds minus the contents insets.
  gfx::Rect GetContentsBoundsInsets() const;
  const gfx::ImageSkia& current_thumb() const { return current_thumb_; }

  // views::Slider:
  gfx::Size GetPreferredSize() override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;

 protected:
  // views::Slider:
  void OnEnabledChanged() override;
  void OnPaint(gfx::Canvas* canvas) override;
  gfx::Size GetThumbSize() const override;

 private:
  void SetCurrentThumb(const gfx::ImageSkia& image);

  int bar_alignment_;
  gfx::ImageSkia current_thumb_;
  gfx::ImageSkia thumb_normal_;
  gfx::ImageSkia thumb_hovered_;
  gfx::ImageSkia thumb_disabled_;
  float wheel_step_ = 0.01f;
  bool keyboard_enabled_ = true;
  bool wheel_enabled_ = true;
  int preferred_length_ = 0;
  int bar_thickness_ = 2;
  SkColor fill_color_ = 0xFF4FC1E9;
  SkColor track_color_ = 0xFFDDDDDD;
  gfx::Insets contents_insets_;
  bool hovered_ = false;
};
