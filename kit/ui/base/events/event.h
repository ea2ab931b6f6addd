#ifndef UI_BASE_EVENTS_EVENT_H_
#define UI_BASE_EVENTS_EVENT_H_

#include <cstdint>

#include "ui/base/events/event_constants.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/point.h"
#include "ui/gfx/vector2d.h"

typedef union _GdkEvent GdkEvent;

namespace ui {

class OSExchangeData;

// An input event. Handlers mark it handled to stop it from bubbling on.
class Event {
 public:
  virtual ~Event() = default;

  EventType type() const { return type_; }
  void set_type(EventType type) { type_ = type; }
  int flags() const { return flags_; }
  void set_flags(int flags) { flags_ = flags; }
  // Milliseconds on the event source's clock (GDK's server time).
  uint32_t time_stamp_ms() const { return time_stamp_ms_; }
  void set_time_stamp_ms(uint32_t ms) { time_stamp_ms_ = ms; }
  // The GDK event this one came from, or null for synthetic events. Valid
  // only while the event is being dispatched.
  const GdkEvent* native_event() const { return native_event_; }
  void set_native_event(const GdkEvent* event) { native_event_ = event; }

  bool IsShiftDown() const { return flags_ & EF_SHIFT_DOWN; }
  bool IsControlDown() const { return flags_ & EF_CONTROL_DOWN; }
  bool IsCapsLockDown() const { return flags_ & EF_CAPS_LOCK_DOWN; }
  bool IsAltDown() const { return flags_ & EF_ALT_DOWN; }

  bool IsMouseEvent() const {
    return type_ >= ET_MOUSE_PRESSED && type_ <= ET_MOUSE_EXITED;
  }
  bool IsMouseWheelEvent() const { return type_ == ET_MOUSEWHEEL; }
  bool IsKeyEvent() const {
    return type_ == ET_KEY_PRESSED || type_ == ET_KEY_RELEASED;
  }

  bool handled() const { return result_ != ER_UNHANDLED; }
  void SetHandled() { result_ = static_cast<EventResult>(result_ | ER_HANDLED); }
  void StopPropagation() {
    result_ = static_cast<EventResult>(result_ | ER_CONSUMED);
  }
  bool stopped_propagation() const { return result_ & ER_CONSUMED; }
  EventResult result() const { return result_; }

 protected:
  Event(EventType type, int flags) : type_(type), flags_(flags) {}
  Event(const Event& other) = default;
  Event& operator=(const Event& other) = default;

 private:
  EventType type_;
  int flags_;
  uint32_t time_stamp_ms_ = 0;
  const GdkEvent* native_event_ = nullptr;
  EventResult result_ = ER_UNHANDLED;
};

// An event at a point: |location| in the target's coordinates,
// |root_location| in the root view's.
class LocatedEvent : public Event {
 public:
  const gfx::Point& location() const { return location_; }
  void set_location(const gfx::Point& location) { location_ = location; }
  const gfx::Point& root_location() const { return root_location_; }
  void set_root_location(const gfx::Point& p) { root_location_ = p; }
  int x() const { return location_.x(); }
  int y() const { return location_.y(); }

  // Moves |location| from |source|'s to |target|'s coordinates; T offers
  // the kit's static ConvertPointToTarget.
  template <class T>
  void ConvertLocationToTarget(const T* source, const T* target) {
    if (target && target != source)
      T::ConvertPointToTarget(source, target, &location_);
  }

 protected:
  LocatedEvent(EventType type, const gfx::Point& location,
               const gfx::Point& root_location, int flags)
      : Event(type, flags), location_(location), root_location_(root_location) {}

 private:
  gfx::Point location_;
  gfx::Point root_location_;
};

class MouseEvent : public LocatedEvent {
 public:
  MouseEvent(EventType type, const gfx::Point& location,
             const gfx::Point& root_location, int flags)
      : LocatedEvent(type, location, root_location, flags) {
    if (type == ET_MOUSE_PRESSED || type == ET_MOUSE_RELEASED)
      SetClickCount(1);
  }

  // A copy of |model| with its location converted to |target|'s
  // coordinates.
  template <class T>
  MouseEvent(const MouseEvent& model, const T* source, const T* target)
      : MouseEvent(model) {
    ConvertLocationToTarget(source, target);
  }
  // A copy of |model| with another type and flags.
  MouseEvent(const MouseEvent& model, EventType type, int flags)
      : MouseEvent(model) {
    set_type(type);
    set_flags(flags);
  }

  bool IsLeftMouseButton() const { return flags() & EF_LEFT_MOUSE_BUTTON; }
  bool IsMiddleMouseButton() const { return flags() & EF_MIDDLE_MOUSE_BUTTON; }
  bool IsRightMouseButton() const { return flags() & EF_RIGHT_MOUSE_BUTTON; }
  bool IsOnlyLeftMouseButton() const {
    return (flags() & kButtonMask) == EF_LEFT_MOUSE_BUTTON;
  }
  bool IsOnlyMiddleMouseButton() const {
    return (flags() & kButtonMask) == EF_MIDDLE_MOUSE_BUTTON;
  }
  bool IsOnlyRightMouseButton() const {
    return (flags() & kButtonMask) == EF_RIGHT_MOUSE_BUTTON;
  }
  bool IsAnyButton() const { return flags() & kButtonMask; }

  // 1, 2 or 3 for presses and releases; 0 for other events.
  int GetClickCount() const;
  void SetClickCount(int click_count);

  // The button that changed state (press and release).
  int changed_button_flags() const { return changed_button_flags_; }
  void set_changed_button_flags(int flags) { changed_button_flags_ = flags; }

  static constexpr int kButtonMask =
      EF_LEFT_MOUSE_BUTTON | EF_MIDDLE_MOUSE_BUTTON | EF_RIGHT_MOUSE_BUTTON;

 private:
  int changed_button_flags_ = 0;
};

// A wheel turn; one notch is kWheelDelta, positive away from the user.
class MouseWheelEvent : public MouseEvent {
 public:
  static constexpr int kWheelDelta = 120;

  MouseWheelEvent(const gfx::Vector2d& offset, const gfx::Point& location,
                  const gfx::Point& root_location, int flags)
      : MouseEvent(ET_MOUSEWHEEL, location, root_location, flags), offset_(offset) {}
  template <class T>
  MouseWheelEvent(const MouseWheelEvent& model, const T* source, const T* target)
      : MouseWheelEvent(model) {
    ConvertLocationToTarget(source, target);
  }

  const gfx::Vector2d& offset() const { return offset_; }
  int x_offset() const { return offset_.x(); }
  int y_offset() const { return offset_.y(); }

 private:
  gfx::Vector2d offset_;
};

// A key press or release. A character event (|is_char|) carries the typed
// character instead of a key.
class KeyEvent : public Event {
 public:
  KeyEvent(EventType type, KeyboardCode key_code, int flags, bool is_char)
      : Event(type, flags), key_code_(key_code), is_char_(is_char) {}

  KeyboardCode key_code() const { return key_code_; }
  bool is_char() const { return is_char_; }
  // The UTF-16 character the key types, 0 when none.
  char16_t GetCharacter() const { return character_; }
  void set_character(char16_t character) { character_ = character; }
  // The X hardware keycode (0 for synthetic events).
  unsigned hardware_keycode() const { return hardware_keycode_; }
  void set_hardware_keycode(unsigned keycode) { hardware_keycode_ = keycode; }

 private:
  KeyboardCode key_code_;
  bool is_char_;
  char16_t character_ = 0;
  unsigned hardware_keycode_ = 0;
};

// A drag over or a drop onto a view.
class DropTargetEvent : public LocatedEvent {
 public:
  DropTargetEvent(const OSExchangeData& data, const gfx::Point& location,
                  const gfx::Point& root_location, int source_operations)
      : LocatedEvent(ET_DROP_TARGET_EVENT, location, root_location, 0),
        data_(data),
        source_operations_(source_operations) {}

  const OSExchangeData& data() const { return data_; }
  int source_operations() const { return source_operations_; }

 private:
  const OSExchangeData& data_;
  int source_operations_;
};

// Receives events; every method is optional.
class EventHandler {
 public:
  virtual ~EventHandler() = default;
  virtual void OnKeyEvent(KeyEvent* event) {}
  virtual void OnMouseEvent(MouseEvent* event) {}
};

}  // namespace ui

#endif  // UI_BASE_EVENTS_EVENT_H_
