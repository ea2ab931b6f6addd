// The program's text box: a real GTK edit (a GtkEntry, or a GtkTextView
// when multi-line) hosted over the view, so that typing, the caret,
// selection, input methods and the clipboard behave as everywhere on the
// desktop. The view adds what the native control lacks: a rounded border
// with hover and focus colours, a placeholder, colours, a number-only
// input filter, an optional side view and inner view, and a controller
// that hears every text change and may veto the window's messages.
//
// The placeholder is real text in the control: it is written while the
// edit is empty and unfocused, and GetText returns it then.
//
// Nothing native exists until the view is in a widget; setters before that
// only store their values. Views are not thread safe: use them on the UI
// thread only.
#pragma once

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/native_edit_message.h"
#include "orvelle/orvelle/ui/controls/number_input_filter.h"
#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkCssProvider GtkCssProvider;

namespace views {
class NativeViewHost;
}

class TarkamiNativeEditController;

class TarkamiNativeEditView : public views::View {
 public:
  static const char kViewClassName[];

  enum SidePosition { kSideRight = 1, kSideLeft = 2, kSideBottom = 3 };
  // Space between the text area and a side or inner view.
  static constexpr int kSideSpacing = 6;
  enum VerticalAlignment { kAlignTop = 0, kAlignCenter = 1, kAlignBottom = 2 };
  enum TextAlignment { kTextLeft = 0, kTextCenter = 1, kTextRight = 2 };

  TarkamiNativeEditView();
  TarkamiNativeEditView(views::View* side_view, int side_position);
  ~TarkamiNativeEditView() override;

  void set_controller(TarkamiNativeEditController* controller) { controller_ = controller; }
  TarkamiNativeEditController* controller() const { return controller_; }

  // Text and selection -------------------------------------------------------
  void SetText(const base::string16& text);
  base::string16 GetText() const;
  void SelectAll();
  void SelectRange(int start, int end, bool keep_scroll);
  void GetSelection(int* start, int* end) const;
  // The edit's window exists and has the keyboard focus.
  bool IsFocused() const;

  // Look ---------------------------------------------------------------------
  void SetBackgroundColor(SkColor color);
  void SetTextColor(SkColor color);
  // Switches the border on (restoring the insets it had) with these colours.
  void SetBorderColor(SkColor normal, SkColor highlighted);
  void RemoveBorder();
  void SetHorizontalInsets(int left, int right);
  void GetHorizontalInsets(int* left, int* right) const;
  void SetVerticalAlignment(int alignment);
  void SetDefaultWidthInChars(int count, const base::string16& sample);
  void SetFont(const gfx::Font& font);
  const gfx::Font& font() const { return font_; }
  void SetPlaceholder(const base::string16& text);
  const base::string16& placeholder() const { return placeholder_; }
  void SetPlaceholderColor(SkColor color);
  // Takes effect when the window is created.
  void SetTextAlignment(int alignment) { text_alignment_ = alignment; }
  void SetPassword(bool password) { password_ = password; }

  // Behaviour ----------------------------------------------------------------
  // Characters the user may type or paste; 0 for the control's own limit.
  // Text the program writes, the placeholder among it, is not cut.
  void SetMaxLength(int length);
  // Takes effect when the window is created.
  void SetMultiline(bool multi_line, bool vertical_scroll_bar, bool auto_vertical_scroll);
  void SetKeyCapture(bool key_capture) { key_capture_ = key_capture; }
  void SetInputFlags(bool number_only, bool allow_negative, bool allow_decimal);
  // Placed at the right end of the text area, shown while the edit has
  // focus. Replaces (and deletes) the previous inner view.
  void SetInnerView(views::View* view);
  views::View* inner_view() const { return inner_view_; }
  bool is_multi_line() const { return multi_line_; }

  // The edit's own copy of the enabled state: a disabled edit keeps the
  // kit's enabled state, refuses focus and lets clicks through.
  bool edit_enabled() const { return enabled_; }

  // The native control (GtkEntry or GtkTextView), null before creation.
  GtkWidget* native_edit() const { return edit_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void SetEnabled(bool enabled);
  void Layout() override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  void RequestFocus() override;
  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) override;
  const char* GetClassName() const override;

 protected:
  // The number filter refused a character or a paste.
  virtual void OnInvalidInput() {}
  // The edit's own handling of its window's messages; sets |handled| when
  // the message is consumed (the controller and the control never see it).
  virtual void PreHandleMessage(const NativeEditMessage& message, bool* handled);

  // views::View:
  void OnEnabledChanged() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnFocus() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  // The GTK signal handlers.
  struct Signals;
  friend struct Signals;

  void CreateNativeEdit();
  void DestroyNativeEdit();
  // Offers |message| to the edit, then to the controller; true when the
  // control must not see it.
  bool DispatchMessage(const NativeEditMessage& message);
  void OnNativeFocusIn();
  void OnNativeFocusOut();
  void OnNativeChanged();
  void FilterCharacter(char16_t character, bool* handled);
  void FilterPaste(bool* handled);
  void WriteText(const base::string16& text);
  void UpdateStyle();
  void FocusAncestor();
  void LayoutLater();
  void SetHovered(bool hovered);
  void RefuseClipboardIfPassword(GtkWidget* widget, const char* signal);
  gfx::Point ScreenToLocal(double x_root, double y_root) const;

  TarkamiNativeEditController* controller_ = nullptr;
  views::NativeViewHost* host_ = nullptr;
  // The control that takes focus and text; |native_| is what is hosted
  // (the control itself, or the scrolled window around a text view).
  GtkWidget* edit_ = nullptr;
  GtkWidget* native_ = nullptr;
  GtkCssProvider* css_ = nullptr;
  bool enabled_ = true;
  int vertical_alignment_ = kAlignCenter;
  int default_width_in_chars_ = 0;
  base::string16 width_sample_text_ = u" ";
  bool border_ = true;
  int inset_top_ = 2;
  int inset_left_ = 2;
  int inset_bottom_ = 2;
  int inset_right_ = 2;
  int configured_inset_left_ = 2;
  int configured_inset_right_ = 2;
  SkColor placeholder_color_ = 0xFFCCCCCC;
  base::string16 placeholder_;
  gfx::Font font_;
  SkColor background_color_ = 0xFFFFFFFF;
  SkColor text_color_;
  views::View* side_view_ = nullptr;
  int side_position_ = kSideRight;
  views::View* inner_view_ = nullptr;
  int text_alignment_ = kTextLeft;
  int max_length_ = 0;
  bool key_capture_ = false;
  bool multi_line_ = false;
  bool auto_vertical_scroll_ = false;
  bool vertical_scroll_bar_ = false;
  bool number_only_ = false;
  NumberInputRules number_rules_;
  bool password_ = false;
  base::string16 pending_text_;
  bool hovered_ = false;
  // Set while the view writes the control's text: the control reports the
  // removal and the insertion apart, the controller hears the result once.
  bool writing_text_ = false;
  bool layout_posted_ = false;
  SkColor border_color_ = 0xFF888888;
  SkColor highlighted_border_color_ = 0xFF444444;
  SkColor disabled_border_color_ = 0x4C888888;

  base::WeakPtrFactory<TarkamiNativeEditView> weak_factory_{this};
};
