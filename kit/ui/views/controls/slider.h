#ifndef UI_VIEWS_CONTROLS_SLIDER_H_
#define UI_VIEWS_CONTROLS_SLIDER_H_

#include "base/strings/string16.h"
#include "ui/views/view.h"

namespace views {

class Slider;

enum SliderChangeReason {
  VALUE_CHANGED_BY_USER = 0,
  VALUE_CHANGED_BY_API = 1,
};

class SliderListener {
 public:
  // Called once per change of the value, never when it stays the same.
  virtual void SliderValueChanged(Slider* sender, float value, float old_value,
                                  SliderChangeReason reason) = 0;
  // Around a drag of the thumb with the mouse.
  virtual void SliderDragStarted(Slider* sender) {}
  virtual void SliderDragEnded(Slider* sender) {}

 protected:
  virtual ~SliderListener() = default;
};

// A value from 0 to 1 picked with a thumb along a track: horizontal (value
// grows to the right) or vertical (value grows upwards). The mouse moves
// the thumb's centre to the pointer; the arrow keys step by the keyboard
// increment, Home and End go to the ends.
class Slider : public View {
 public:
  enum Orientation { HORIZONTAL, VERTICAL };

  static const char kViewClassName[];
  static constexpr float kDefaultKeyboardIncrement = 0.1f;

  Slider(SliderListener* listener, Orientation orientation);
  ~Slider() override;

  float value() const { return value_; }
  // A change by the program: clamped into 0..1, told as VALUE_CHANGED_BY_API.
  void SetValue(float value);

  void set_keyboard_increment(float increment) { keyboard_increment_ = increment; }
  float keyboard_increment() const { return keyboard_increment_; }
  Orientation orientation() const { return orientation_; }
  void SetAccessibleName(const string16& name) { accessible_name_ = name; }
  bool is_dragging() const { return dragging_; }

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;

 protected:
  // Clamps |value| into 0..1 and, when it changed, tells the listener.
  void SetValueInternal(float value, SliderChangeReason reason);
  // Moves the thumb's centre to |point| (view coordinates) as a user change.
  void MoveButtonTo(const gfx::Point& point);
  // The thumb's size; subclasses drawing their own thumb return its size so
  // that the mouse maps onto their drawing.
  virtual gfx::Size GetThumbSize() const;
  SliderListener* listener() { return listener_; }

  // View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void EndDrag();

  SliderListener* listener_;
  Orientation orientation_;
  float value_ = 0.0f;
  float keyboard_increment_ = kDefaultKeyboardIncrement;
  bool dragging_ = false;
  string16 accessible_name_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SLIDER_H_
