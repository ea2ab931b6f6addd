#ifndef UI_VIEWS_CONTROLS_LINK_H_
#define UI_VIEWS_CONTROLS_LINK_H_

#include "ui/views/controls/label.h"

namespace views {

class LinkListener;

// A label that acts as a hyperlink: underlined, focusable, a hand cursor,
// and a click (press and release on it with the left button, or Enter and
// Space) tells the listener once.
class Link : public Label {
 public:
  static const char kViewClassName[];
  static constexpr SkColor kDefaultEnabledColor = 0xFF2A5DB0;
  static constexpr SkColor kDefaultPressedColor = 0xFFC83232;

  Link();
  explicit Link(const string16& title);
  ~Link() override;

  void set_listener(LinkListener* listener) { listener_ = listener; }
  LinkListener* listener() { return listener_; }

  void SetUnderline(bool underline);
  void SetPressedColor(SkColor color);
  bool pressed() const { return pressed_; }

  // Label:
  void SetFont(const gfx::Font& font) override;
  void SetEnabledColor(SkColor color) override;

  // View:
  const char* GetClassName() const override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) override;

 protected:
  void OnEnabledChanged() override;

 private:
  void Init();
  void SetPressed(bool pressed);
  void RecalculateFont();

  LinkListener* listener_ = nullptr;
  bool pressed_ = false;
  bool underline_ = true;
  SkColor requested_enabled_color_ = kDefaultEnabledColor;
  SkColor requested_pressed_color_ = kDefaultPressedColor;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_LINK_H_
