#ifndef UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_H_
#define UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_H_

#include <cstddef>
#include <optional>
#include <string>

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/native/native_view_host.h"

typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _cairo cairo_t;

namespace views {

class TextfieldController;

// A single-line text field. The editing itself is a real GtkEntry hosted
// over the view, so input methods, the clipboard, selection and caret
// behave as everywhere else on the desktop; the view keeps the kit's
// interface and look (colours, font, border, margins, placeholder) and
// routes the entry's keys through OnKeyEvent and the controller first.
//
// An obscured field shows mask characters and never hands its text to a
// clipboard: copy, cut and the primary selection are refused.
//
// Views are not thread safe: use them on the UI thread only.
class Textfield : public NativeViewHost {
 public:
  enum StyleFlags {
    STYLE_DEFAULT = 0,
    STYLE_OBSCURED = 1 << 0,
  };

  static const char kViewClassName[];
  // Left and right margin between the border and the text.
  static constexpr int kTextPadding = 3;
  static constexpr char32_t kDefaultObscuredCharacter = U'\u2022';

  Textfield();
  explicit Textfield(StyleFlags style);
  ~Textfield() override;

  // Controller --------------------------------------------------------------
  void SetController(TextfieldController* controller) { controller_ = controller; }
  TextfieldController* GetController() const { return controller_; }

  // Style -------------------------------------------------------------------
  StyleFlags style() const { return style_; }
  bool IsObscured() const { return style_ & STYLE_OBSCURED; }
  void SetObscured(bool obscured);
  void set_obscured_character(char32_t c);
  bool read_only() const { return read_only_; }
  void SetReadOnly(bool read_only);

  // Text --------------------------------------------------------------------
  const base::string16& text() const { return text_; }
  // Replaces the text (cut to the maximum length) and puts the caret at
  // its end. The controller hears the change.
  void SetText(const base::string16& text);
  void AppendText(const base::string16& text);
  // The number of characters the user may enter; 0 for no limit.
  void SetMaxLength(size_t max_length);
  size_t max_length() const { return max_length_; }

  // Selection ---------------------------------------------------------------
  // |reversed| leaves the caret at the start of the text.
  void SelectAll(bool reversed);
  void ClearSelection();
  bool HasSelection() const;
  base::string16 GetSelectedText() const;

  // Look --------------------------------------------------------------------
  SkColor GetTextColor() const;
  void SetTextColor(SkColor color);
  void UseDefaultTextColor();
  SkColor GetBackgroundColor() const;
  void SetBackgroundColor(SkColor color);
  void UseDefaultBackgroundColor();
  const gfx::Font& font() const { return font_; }
  void SetFont(const gfx::Font& font);
  void SetHorizontalMargins(int left, int right);
  void SetVerticalMargins(int top, int bottom);
  // Drops the 1-pixel frame (the owner draws its own).
  void RemoveBorder();
  bool draw_border() const { return draw_border_; }
  void SetCursorEnabled(bool enabled);

  // Shown in the placeholder colour while the text is empty.
  void set_placeholder_text(const base::string16& text);
  virtual base::string16 GetPlaceholderText() const { return placeholder_text_; }
  SkColor placeholder_text_color() const { return placeholder_text_color_; }
  void set_placeholder_text_color(SkColor color);

  // The preferred width, in average characters.
  void set_default_width_in_chars(int chars) { default_width_in_chars_ = chars; }
  void SetAccessibleName(const base::string16& name);

  // View:
  gfx::Size GetPreferredSize() override;
  int GetBaseline() const override;
  const char* GetClassName() const override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnKeyReleased(const ui::KeyEvent& event) override;

 protected:
  // View:
  void OnEnabledChanged() override;

  // The hosted entry, for subclasses and tests.
  GtkWidget* entry() const { return entry_; }

 private:
  void UpdateStyle();
  std::string BuildCss() const;
  void OnEntryChanged();
  void NotifyContentsChanged();

  static void OnChanged(GtkWidget* entry, Textfield* self);
  static int OnKey(GtkWidget* entry, GdkEventKey* event, Textfield* self);
  static void OnCopy(GtkWidget* entry, Textfield* self);
  static void OnCut(GtkWidget* entry, Textfield* self);
  // The password must never reach a clipboard.
  void RefuseClipboardIfObscured(const char* signal);
  static int OnDrawAfter(GtkWidget* entry, cairo_t* cr, Textfield* self);

  GtkWidget* entry_ = nullptr;
  GtkCssProvider* css_ = nullptr;
  TextfieldController* controller_ = nullptr;
  StyleFlags style_ = STYLE_DEFAULT;
  bool read_only_ = false;
  base::string16 text_;
  size_t max_length_ = 0;
  // Set while SetText replaces the entry's text: GTK tells of the removal
  // and the insertion apart, the controller hears only the result.
  bool setting_text_ = false;
  std::optional<SkColor> text_color_;
  std::optional<SkColor> background_color_;
  gfx::Font font_;
  int margin_left_ = kTextPadding;
  int margin_right_ = kTextPadding;
  int margin_top_ = 0;
  int margin_bottom_ = 0;
  bool draw_border_ = true;
  bool cursor_enabled_ = true;
  base::string16 placeholder_text_;
  SkColor placeholder_text_color_ = SkColorSetRGB(0x99, 0x99, 0x99);
  int default_width_in_chars_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_H_
