// A kit text field inside the program's rounded border, with inner
// insets and an optional view before or after it (an icon, a button). The
// border lights up while the field has focus or the mouse is over it.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/view.h"

namespace views {
class TextfieldController;
}

class OrvelleTextfieldView : public views::View, public views::FocusChangeListener {
 public:
  enum SidePosition { kSideNone = 0, kSideRight = 1, kSideLeft = 2 };

  OrvelleTextfieldView(views::View* side_view, int side_position,
                       views::Textfield::StyleFlags style);
  explicit OrvelleTextfieldView(views::Textfield::StyleFlags style);
  ~OrvelleTextfieldView() override;

  views::Textfield* textfield() const { return textfield_; }
  views::View* side_view() const { return side_view_; }

  void SetController(views::TextfieldController* controller);
  void SetTextColor(SkColor color);
  void SetBackgroundColor(SkColor color);
  void SetFont(const gfx::Font& font);
  void SetPlaceholderText(const base::string16& text);
  void SetPlaceholderColor(SkColor color);
  void SetBorderColors(SkColor normal, SkColor highlighted);
  void SetHorizontalInsets(int left, int right);
  // Replaces (and deletes) the text field.
  void SetTextfield(views::Textfield* textfield);
  // The colour the border is drawn in now.
  SkColor GetCurrentBorderColor() const;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;

  // views::FocusChangeListener:
  void OnWillChangeFocus(views::View* focused_before, views::View* focused_now) override {}
  void OnDidChangeFocus(views::View* focused_before, views::View* focused_now) override;

 protected:
  // views::View:
  void OnEnabledChanged() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  void RegisterFocusListener();
  void UnregisterFocusListener();
  void PrepareTextfield();

  views::Textfield* textfield_;
  views::View* side_view_ = nullptr;
  views::Textfield::StyleFlags style_;
  int side_position_ = kSideNone;
  // The focus manager this view listens to, null when none.
  views::FocusManager* focus_manager_ = nullptr;
  bool draw_border_ = true;
  bool hovered_ = false;
  SkColor highlighted_border_color_ = 0xFF5BCCF9;
  SkColor border_color_ = 0xFFEEEEEE;
  int inset_top_ = 2;
  int inset_left_ = 2;
  int inset_bottom_ = 2;
  int inset_right_ = 2;
  int configured_inset_left_ = 2;
  int configured_inset_right_ = 2;
};
