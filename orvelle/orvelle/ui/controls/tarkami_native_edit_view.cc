// Stands on GTK: the edit is a GtkEntry (one line) or a GtkTextView in a
// GtkScrolledWindow (multi-line), hosted over the view by the kit's
// NativeViewHost. The control's signals become NativeEditMessages; its
// look comes from a per-edit CSS provider.
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/base/events/event.h"
#include "ui/base/events/event_utils_gdk.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/native/native_view_host.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/widget.h"

namespace {

// Above the theme's and the user's own providers.
constexpr unsigned kCssPriority = GTK_STYLE_PROVIDER_PRIORITY_USER + 10;
// Corner radius of the outline that OnPaint strokes around the whole view; the native control
// itself has square corners.
constexpr int kBorderRadius = 4;
// Only the starting size, paired with the default font's family; SetFont replaces both.
// UpdateStyle writes it to the CSS in pixels.
constexpr int kDefaultFontSize = 13;
// GtkEntry's largest text limit.
constexpr int kLargestMaxLength = 65535;

// Alpha is dropped, so a translucent colour comes out opaque in the control. The longest result,
// rgb(255,255,255), fits the buffer with room to spare.
std::string CssColor(SkColor color) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "rgb(%u,%u,%u)", SkColorGetR(color), SkColorGetG(color),
                SkColorGetB(color));
  return buffer;
}

// Font families come from settings; keep them from closing the CSS string.
std::string CssQuoted(const std::string& text) {
  // Quotes, backslashes and newlines are left out instead of escaped: a name such as My"Font
  // becomes "MyFont".
  std::string quoted = "\"";
  for (char c : text) {
    if (c != '"' && c != '\\' && c != '\n')
      quoted += c;
  }
  return quoted + "\"";
}

// The character a key press types, as the edit's filter sees it: Ctrl with
// a letter gives its control character, Alt gives none.
char16_t TypedCharacter(const ui::KeyEvent& key) {
  // Zero means that no character was typed, and OnKey then sends no kChar message.
  if (key.IsAltDown())
    return 0;
  if (key.IsControlDown()) {
    // Letter key codes are consecutive, so Ctrl+A gives 1 and Ctrl+C gives 3. Ctrl with any other
    // key types nothing.
    if (key.key_code() >= ui::VKEY_A && key.key_code() <= ui::VKEY_Z)
      return static_cast<char16_t>(key.key_code() - ui::VKEY_A + 1);
    return 0;
  }
  return key.GetCharacter();
}

// Asks the widget and not multi_line_, because the flag can be set again after the control was
// made, while the kind of widget stays.
bool IsGtkEntry(GtkWidget* widget) {
  return GTK_IS_ENTRY(widget);
}

base::string16 ClipboardText() {
  // Waits for the clipboard's owner to answer, running the main loop meanwhile. The result is null
  // when the clipboard holds no text, and otherwise a copy that has to be freed here.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  base::string16 result = text ? base::UTF8ToUTF16(text) : base::string16();
  g_free(text);
  return result;
}

// The host asks its edit whether keys such as Enter, Escape and Tab stay
// in the control rather than moving focus or pressing a default button.
class EditHost : public views::NativeViewHost {
 public:
  // The pointer is not owned: the host is a child view of the edit it asks.
  explicit EditHost(TarkamiNativeEditView* edit) : edit_(edit) {}

  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) override {
    return edit_->SkipDefaultKeyEventProcessing(event) ||
           NativeViewHost::SkipDefaultKeyEventProcessing(event);
  }

 protected:
  // A multi-line control sits in a scrolled window (the hosted view): the
  // keyboard goes to the control, not to the scrolled window around it.
  void OnFocus() override {
    // For a one-line edit the control is itself the hosted view, and the base class does the work.
    GtkWidget* control = edit_->native_edit();
    if (!control || control == native_view()) {
      NativeViewHost::OnFocus();
      return;
    }
    // The control may have the keyboard already, as when a click reached it first and
    // OnNativeFocusIn then told the focus manager. Grabbing again would be pointless.
    if (!gtk_widget_has_focus(control))
      gtk_widget_grab_focus(control);
  }

  // The focus manager moved the focus away or cleared it: the control
  // gives up the keyboard too.
  void OnBlur() override {
    // Clearing the window's focus widget makes GTK send the control its focus-out event, and so
    // leads to OnNativeFocusOut.
    GtkWidget* control = edit_->native_edit();
    if (!control || !gtk_widget_has_focus(control))
      return;
    GtkWidget* toplevel = gtk_widget_get_toplevel(control);
    if (GTK_IS_WINDOW(toplevel))
      gtk_window_set_focus(GTK_WINDOW(toplevel), nullptr);
  }

 private:
  TarkamiNativeEditView* edit_;
};

}  // namespace

// GTK callbacks, nested so that they reach the edit's private members. The edit travels as user
// data, the same pointer DestroyNativeEdit disconnects by. For events, TRUE keeps the control's
// own handling from running; signals without a result are stopped by name instead.
struct TarkamiNativeEditView::Signals {
  // A press becomes up to two messages: kKeyDown and then, if it types something, kChar. Either
  // one can keep the key from the control. A release sends kKeyUp alone.
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, TarkamiNativeEditView* self) {
    ui::KeyEvent key = ui::KeyEventFromGdkKey(event);
    bool press = event->type == GDK_KEY_PRESS;
    NativeEditMessage message;
    message.type = press ? NativeEditMessageType::kKeyDown : NativeEditMessageType::kKeyUp;
    message.key_code = key.key_code();
    message.flags = key.flags();
    // A key consumed here sends no kChar.
    if (self->DispatchMessage(message))
      return TRUE;
    // A one-line edit has no use for Up and Down; GTK would move the focus
    // to another control with them.
    gboolean keep_arrow = press && IsGtkEntry(self->edit_) &&
                          (key.key_code() == ui::VKEY_UP || key.key_code() == ui::VKEY_DOWN);
    // Up and Down are held back only after kKeyDown went out, so a controller can still use them,
    // for instance to move through a list.
    char16_t character = press ? TypedCharacter(key) : 0;
    if (!character)
      return keep_arrow;
    // The message is reused, so kChar also carries the key code and flags of the press.
    message.type = NativeEditMessageType::kChar;
    message.character = character;
    return self->DispatchMessage(message) || keep_arrow;
  }

  static gboolean OnFocusIn(GtkWidget*, GdkEvent*, TarkamiNativeEditView* self) {
    // FALSE in both focus callbacks lets GTK go on with its own focus handling, such as the
    // blinking caret.
    self->OnNativeFocusIn();
    return FALSE;
  }

  static gboolean OnFocusOut(GtkWidget*, GdkEvent*, TarkamiNativeEditView* self) {
    self->OnNativeFocusOut();
    return FALSE;
  }

  static gboolean OnButton(GtkWidget*, GdkEventButton* event, TarkamiNativeEditView* self) {
    bool press = event->type == GDK_BUTTON_PRESS;
    // GDK reports double and triple clicks as extra events beside the plain presses. Letting them
    // through unreported keeps GTK's word and line selection and avoids counting a press twice.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
      return FALSE;
    NativeEditMessage message;
    if (event->button == 1) {
      message.type =
          press ? NativeEditMessageType::kLeftButtonDown : NativeEditMessageType::kLeftButtonUp;
    } else if (event->button == 3) {
      message.type =
          press ? NativeEditMessageType::kRightButtonDown : NativeEditMessageType::kRightButtonUp;
    } else {
      // The middle button pastes the primary selection, which would pass
      // around the number filter.
      return self->number_only_;
    }
    message.flags = ui::EventFlagsFromGdkState(event->state);
    // Root coordinates are used because the event's own ones relate to whichever of the control's
    // windows received it.
    message.location = self->ScreenToLocal(event->x_root, event->y_root);
    return self->DispatchMessage(message);
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, TarkamiNativeEditView* self) {
    NativeEditMessage message;
    message.type = NativeEditMessageType::kMouseMove;
    message.flags = ui::EventFlagsFromGdkState(event->state);
    message.location = self->ScreenToLocal(event->x_root, event->y_root);
    // The answer is ignored: motion is a notice, and GTK needs it to extend a selection.
    self->DispatchMessage(message);
    return FALSE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, TarkamiNativeEditView* self) {
    // Moving between the control's own windows is no leave.
    if (event->detail == GDK_NOTIFY_INFERIOR)
      return FALSE;
    NativeEditMessage message;
    message.type = NativeEditMessageType::kMouseLeave;
    message.location = self->ScreenToLocal(event->x_root, event->y_root);
    self->DispatchMessage(message);
    return FALSE;
  }

  static void OnPaste(GtkWidget* widget, TarkamiNativeEditView* self) {
    NativeEditMessage message;
    message.type = NativeEditMessageType::kPaste;
    // The default handler, which does the pasting, runs after this one, so stopping the emission
    // here keeps the text out.
    if (self->DispatchMessage(message))
      g_signal_stop_emission_by_name(widget, "paste-clipboard");
  }

  static void OnCopy(GtkWidget* widget, TarkamiNativeEditView* self) {
    self->RefuseClipboardIfPassword(widget, "copy-clipboard");
  }

  static void OnCut(GtkWidget* widget, TarkamiNativeEditView* self) {
    self->RefuseClipboardIfPassword(widget, "cut-clipboard");
  }

  // The sender is left untyped because it is the entry for a one-line edit and the text buffer for
  // a multi-line one. Changes made by WriteText are skipped here, as WriteText reports them
  // itself.
  static void OnChanged(gpointer, TarkamiNativeEditView* self) {
    if (!self->writing_text_)
      self->OnNativeChanged();
  }

  // The limit holds what the user types or pastes, not what the program
  // writes: a placeholder may be longer than what the edit takes.
  static void OnInsertText(GtkEditable* editable, gchar* text, gint length, gint* position,
                           TarkamiNativeEditView* self) {
    // A limit of zero or less means none. The signal is connected for one-line edits only, so the
    // cast to GtkEntry below holds.
    if (self->writing_text_ || self->max_length_ <= 0)
      return;
    const int limit = std::min(self->max_length_, kLargestMaxLength);
    // The text may already be longer than the limit after a write by the program, hence the floor
    // of zero. With a limit of 10, 8 characters present and "hello" pasted, the room is 2 and "he"
    // goes in.
    const int room = std::max(0, limit - static_cast<int>(gtk_entry_get_text_length(GTK_ENTRY(editable))));
    // Limit and room count characters, while the signal gives the length in bytes; the two differ
    // outside ASCII.
    const glong count = g_utf8_strlen(text, length);
    if (count <= room)
      return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    if (room == 0)
      return;
    // Cuts on a character boundary, so a multi-byte character is never split.
    const gchar* end = g_utf8_offset_to_pointer(text, room);
    // The shortened text goes in through the same signal. Blocking this handler keeps it from
    // running again for its own insertion, and passing position on lets GTK place the caret after
    // what was inserted.
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(OnInsertText), self);
    gtk_editable_insert_text(editable, text, static_cast<gint>(end - text), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(OnInsertText), self);
  }
};

const char TarkamiNativeEditView::kViewClassName[] = "TarkamiNativeEditView";

TarkamiNativeEditView::TarkamiNativeEditView() : TarkamiNativeEditView(nullptr, kSideRight) {}

TarkamiNativeEditView::TarkamiNativeEditView(views::View* side_view, int side_position)
    : font_(gfx::Font().GetFontName(), kDefaultFontSize),
      text_color_(ui::NativeTheme::instance()->GetSystemColor(
          ui::NativeTheme::kColorId_TextfieldDefaultColor)),
      side_view_(side_view),
      side_position_(side_position) {
  // The host and the side view cover most of the edit; with this, the pointer over them still
  // counts as over the edit, and the border stays highlighted.
  set_notify_enter_exit_on_child(true);
}

TarkamiNativeEditView::~TarkamiNativeEditView() {
  // Has to come first: it detaches the control from the host, and the base class deletes the host
  // with the other child views afterwards.
  DestroyNativeEdit();
  // A side view never added to the tree is still ours.
  if (side_view_ && side_view_->parent() != this)
    delete side_view_;
}

// Text and selection ---------------------------------------------------------

void TarkamiNativeEditView::SetText(const base::string16& text) {
  // Before the control exists the text is only kept, and the controller hears nothing;
  // CreateNativeEdit writes it later.
  if (!edit_) {
    pending_text_ = text;
    return;
  }
  WriteText(text);
}

// A placeholder on display is ordinary text in the control, so it is returned here like typed
// text. The focus handlers and UpdateStyle recognise it by comparing with placeholder_.
base::string16 TarkamiNativeEditView::GetText() const {
  if (!edit_)
    return pending_text_;
  if (IsGtkEntry(edit_))
    return base::UTF8ToUTF16(gtk_entry_get_text(GTK_ENTRY(edit_)));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* chars = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  base::string16 text = base::UTF8ToUTF16(chars);
  g_free(chars);
  return text;
}

void TarkamiNativeEditView::SelectAll() {
  SelectRange(0, -1, false);
}

// Offsets count characters, and an end of -1 means the end of the text for both kinds of control.
// For a one-line edit keep_scroll has no effect.
void TarkamiNativeEditView::SelectRange(int start, int end, bool keep_scroll) {
  DCHECK(edit_);
  if (!edit_)
    return;
  if (IsGtkEntry(edit_)) {
    gtk_editable_select_region(GTK_EDITABLE(edit_), start, end);
    return;
  }
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_));
  GtkTextIter from, to;
  gtk_text_buffer_get_iter_at_offset(buffer, &from, start);
  gtk_text_buffer_get_iter_at_offset(buffer, &to, end);
  // The first iterator becomes the caret, so the caret lands at the end of the range, and that is
  // the place scrolled into view below.
  gtk_text_buffer_select_range(buffer, &to, &from);
  if (!keep_scroll)
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(edit_), gtk_text_buffer_get_insert(buffer));
}

// Without a selection both values give the caret position, which FilterCharacter relies on.
// Without a control both are 0.
void TarkamiNativeEditView::GetSelection(int* start, int* end) const {
  *start = *end = 0;
  if (!edit_)
    return;
  if (IsGtkEntry(edit_)) {
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(edit_), start, end))
      *start = *end = gtk_editable_get_position(GTK_EDITABLE(edit_));
    return;
  }
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_));
  GtkTextIter from, to;
  gtk_text_buffer_get_selection_bounds(buffer, &from, &to);
  *start = gtk_text_iter_get_offset(&from);
  *end = gtk_text_iter_get_offset(&to);
}

bool TarkamiNativeEditView::IsFocused() const {
  // Asks GTK and not the focus manager, whose focused view is the host and not this view.
  return edit_ && gtk_widget_has_focus(edit_);
}

// Look ---------------------------------------------------------------------

void TarkamiNativeEditView::SetBackgroundColor(SkColor color) {
  background_color_ = color;
  // Two repaints are needed: the CSS covers the native control, SchedulePaint the part of the view
  // around it.
  UpdateStyle();
  SchedulePaint();
}

void TarkamiNativeEditView::SetTextColor(SkColor color) {
  text_color_ = color;
  UpdateStyle();
  SchedulePaint();
}

void TarkamiNativeEditView::SetBorderColor(SkColor normal, SkColor highlighted) {
  border_ = true;
  // All insets at zero means there was no border so far, or RemoveBorder took it away. Only then
  // are the defaults put in, so a second call changes colours and leaves the insets alone.
  if (!inset_top_ && !inset_left_ && !inset_bottom_ && !inset_right_) {
    inset_top_ = inset_bottom_ = 2;
    inset_left_ = configured_inset_left_;
    inset_right_ = configured_inset_right_;
  }
  border_color_ = normal;
  highlighted_border_color_ = highlighted;
  // Alpha becomes 76 of 255, about 30 percent, whatever alpha the normal colour had.
  disabled_border_color_ = SkColorSetA(normal, 0x4C);
  SchedulePaint();
}

// The configured side insets are kept, so a later SetBorderColor brings them back.
void TarkamiNativeEditView::RemoveBorder() {
  border_ = false;
  inset_top_ = inset_left_ = inset_bottom_ = inset_right_ = 0;
}

// Without a border the values are only remembered, and SetBorderColor applies them.
void TarkamiNativeEditView::SetHorizontalInsets(int left, int right) {
  configured_inset_left_ = left;
  configured_inset_right_ = right;
  if (!border_)
    return;
  inset_left_ = left;
  inset_right_ = right;
  PreferredSizeChanged();
}

void TarkamiNativeEditView::GetHorizontalInsets(int* left, int* right) const {
  *left = inset_left_;
  *right = inset_right_;
}

void TarkamiNativeEditView::SetVerticalAlignment(int alignment) {
  // Matters for one-line edits only; a multi-line control fills the height it is given.
  vertical_alignment_ = alignment;
  PreferredSizeChanged();
}

void TarkamiNativeEditView::SetDefaultWidthInChars(int count, const base::string16& sample) {
  default_width_in_chars_ = count;
  width_sample_text_ = sample;
  InvalidateLayout();
}

void TarkamiNativeEditView::SetFont(const gfx::Font& font) {
  font_ = font;
  UpdateStyle();
}

void TarkamiNativeEditView::SetPlaceholder(const base::string16& text) {
  // Only stored: it reaches the control when that is created without text, or when the focus
  // leaves an empty edit.
  placeholder_ = text;
}

void TarkamiNativeEditView::SetPlaceholderColor(SkColor color) {
  placeholder_color_ = color;
  UpdateStyle();
}

// Behaviour ----------------------------------------------------------------

void TarkamiNativeEditView::SetMaxLength(int length) {
  max_length_ = length;
}

void TarkamiNativeEditView::SetMultiline(bool multi_line, bool vertical_scroll_bar,
                                         bool auto_vertical_scroll) {
  // Belongs before the edit joins a window, because CreateNativeEdit picks the widget by this
  // flag. A scroll bar rules out automatic scrolling: with all three arguments true, only the bar
  // is on.
  multi_line_ = multi_line;
  vertical_scroll_bar_ = multi_line && vertical_scroll_bar;
  auto_vertical_scroll_ = multi_line && !vertical_scroll_bar && auto_vertical_scroll;
}

void TarkamiNativeEditView::SetInputFlags(bool number_only, bool allow_negative,
                                          bool allow_decimal) {
  // Typing and pasting follow a new setting at once, but refusing dropped text is arranged only in
  // CreateNativeEdit, so this too should be set before then.
  number_only_ = number_only;
  number_rules_.allow_negative = allow_negative;
  number_rules_.allow_decimal = allow_decimal;
}

void TarkamiNativeEditView::SetInnerView(views::View* view) {
  // The edit owns the inner view. The old one is taken out of the tree before it is deleted; null
  // just removes it.
  if (inner_view_) {
    RemoveChildView(inner_view_);
    delete inner_view_;
  }
  inner_view_ = view;
  if (!view)
    return;
  AddChildView(view);
  // The inner view shows only while the edit is in use: focus brings it up, and OnNativeChanged
  // hides it.
  view->SetVisible(IsFocused());
  if (host_)
    Layout();
}

// views::View ------------------------------------------------------------------

gfx::Size TarkamiNativeEditView::GetPreferredSize() {
  int h = font_.GetHeight();
  int w = font_.GetStringWidth(width_sample_text_) * default_width_in_chars_ + 2;
  // At least as wide as the font is high, so an edit without a default width does not vanish.
  int width = std::max(w, h);
  int height = h + 2;
  if (side_view_) {
    gfx::Size side = side_view_->GetPreferredSize();
    if (side_position_ == kSideRight || side_position_ == kSideLeft) {
      width += side.width();
      height += std::max(0, side.height() - h);
    } else if (side_position_ == kSideBottom) {
      width += std::max(0, side.width() - h);
      height += side.height();
    } else {
      DCHECK(false) << "unknown side position " << side_position_;
    }
  }
  width += inset_left_ + inset_right_;
  height += inset_top_ + inset_bottom_;
  return gfx::Size(std::max(0, width), std::max(0, height));
}

void TarkamiNativeEditView::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  // Set before the focus is given away, because the focus-out handling this sets off restyles the
  // control and must already see it as disabled.
  enabled_ = enabled;
  if (edit_ && !enabled && IsFocused())
    FocusAncestor();
  UpdateStyle();
  SchedulePaint();
}

void TarkamiNativeEditView::OnEnabledChanged() {
  // Brings enabled_, which the drawing and focus code reads, into line with the base class's own
  // state.
  SetEnabled(enabled());
  View::OnEnabledChanged();
}

// Space is cut from one rectangle in a fixed order: insets, side view, inner view; the native
// control gets the rest. A new element has to take its share before the host is placed.
void TarkamiNativeEditView::Layout() {
  View::Layout();
  gfx::Rect area = GetContentsBounds();
  area.Inset(inset_left_, inset_top_, inset_right_, inset_bottom_);
  if (side_view_ && !area.IsEmpty()) {
    gfx::Size side = side_view_->GetPreferredSize();
    int y = area.y() + (area.height() - side.height()) / 2;
    if (side_position_ == kSideRight) {
      side_view_->SetBounds(area.right() - side.width(), y, side.width(), side.height());
      area.Inset(0, 0, side.width() + kSideSpacing, 0);
    } else if (side_position_ == kSideLeft) {
      side_view_->SetBounds(area.x(), y, side.width(), side.height());
      area.Inset(side.width() + kSideSpacing, 0, 0, 0);
    } else if (side_position_ == kSideBottom) {
      side_view_->SetBounds(area.x(), area.bottom() - side.height(), area.width(),
                            side.height());
      area.Inset(0, 0, 0, side.height());
    } else {
      DCHECK(false) << "unknown side position " << side_position_;
    }
  }
  // An inner view is placed only in an enabled one-line edit whose side position is left. It then
  // sits at the right end, and the control is shortened by its width and the spacing.
  if (inner_view_) {
    if (enabled_ && !multi_line_ && side_position_ == kSideLeft) {
      gfx::Size inner = inner_view_->GetPreferredSize();
      inner_view_->SetBounds(area.right() - inner.width(),
                             area.y() + (area.height() - inner.height()) / 2, inner.width(),
                             inner.height());
      area.Inset(0, 0, inner.width() + kSideSpacing, 0);
    } else {
      DCHECK(false) << "no support edit style";
    }
  }
  // With no room left, the host keeps the bounds it had.
  if (!host_ || area.IsEmpty())
    return;
  // The same font height plus 2 as in GetPreferredSize. In an area 30 high with a font of 15, the
  // control is 17 high, and centring moves it down by (30 - 17) / 2 = 6.
  int height = multi_line_ ? area.height() : std::min(area.height(), font_.GetHeight() + 2);
  int y = area.y();
  if (!multi_line_) {
    switch (vertical_alignment_) {
      case kAlignTop:
        break;
      case kAlignCenter:
        y += (area.height() - height) / 2;
        break;
      case kAlignBottom:
        y = area.bottom() - height;
        break;
      default:
        // Any other alignment value stretches the control over the full height.
        height = area.height();
        break;
    }
  }
  host_->SetBounds(area.x(), y, area.width(), height);
  host_->Layout();
}

bool TarkamiNativeEditView::OnMousePressed(const ui::MouseEvent& event) {
  // Catches presses on the border, the insets and other parts the native control does not cover.
  // Returning false leaves the press unclaimed.
  if (enabled_)
    RequestFocus();
  return false;
}

void TarkamiNativeEditView::OnMouseEntered(const ui::MouseEvent& event) {
  // Together with the motion and leave messages of the native control, which receives its own
  // pointer events, this keeps the hover state right over the whole edit.
  SetHovered(true);
}

void TarkamiNativeEditView::OnMouseExited(const ui::MouseEvent& event) {
  SetHovered(false);
}

// A disabled edit passes the request on to an ancestor. Otherwise the focus manager is told first,
// with the host as its focused view, and then GTK, so both agree on where keys go.
void TarkamiNativeEditView::RequestFocus() {
  if (!enabled_) {
    FocusAncestor();
    return;
  }
  if (!edit_ || !host_ || !gtk_widget_get_visible(native_) || IsFocused())
    return;
  host_->RequestFocus();
  gtk_widget_grab_focus(edit_);
}

void TarkamiNativeEditView::OnFocus() {
  if (edit_)
    gtk_widget_grab_focus(edit_);
}

bool TarkamiNativeEditView::SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) {
  // Multi-line edits need Enter and Tab themselves; a one-line edit keeps such keys only with
  // key_capture_ set.
  return multi_line_ || key_capture_;
}

const char* TarkamiNativeEditView::GetClassName() const {
  return kViewClassName;
}

void TarkamiNativeEditView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Reacts only when this view, or an ancestor bringing it along, was added. Adding the side view
  // below calls this again, but that child does not contain the edit, so it ends here.
  if (!details.is_add || !details.child->Contains(this))
    return;
  if (side_view_ && side_view_->parent() != this)
    AddChildView(side_view_);
  // Hosting a native control takes a window. Without one, the attempt is put off to a later turn
  // of the message loop.
  if (!GetWidget()) {
    LayoutLater();
    return;
  }
  CreateNativeEdit();
}

// Disabled wins over focus and hover. The focus handlers, SetHovered and SetEnabled each schedule
// a paint, so the colour follows these states.
void TarkamiNativeEditView::OnPaint(gfx::Canvas* canvas) {
  if (!border_)
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  if (!enabled_)
    paint.setColor(disabled_border_color_);
  else if (IsFocused() || hovered_)
    paint.setColor(highlighted_border_color_);
  else
    paint.setColor(border_color_);
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), kBorderRadius, paint);
}

// Messages -------------------------------------------------------------------

bool TarkamiNativeEditView::DispatchMessage(const NativeEditMessage& message) {
  bool handled = false;
  PreHandleMessage(message, &handled);
  if (handled)
    return true;
  return controller_ && !controller_->PreHandleMessage(this, message);
}

void TarkamiNativeEditView::PreHandleMessage(const NativeEditMessage& message, bool* handled) {
  switch (message.type) {
    case NativeEditMessageType::kSetFocus:
      // A disabled edit sends the focus on and consumes the message, which makes OnNativeFocusIn
      // stop before it clears a placeholder.
      if (enabled_) {
        if (inner_view_)
          inner_view_->SetVisible(true);
        return;
      }
      FocusAncestor();
      *handled = true;
      return;
    case NativeEditMessageType::kKeyDown:
      // Selects everything but leaves the key unconsumed, so the controller still hears of it.
      if (message.key_code == ui::VKEY_A && (message.flags & ui::EF_CONTROL_DOWN))
        SelectAll();
      return;
    case NativeEditMessageType::kMouseMove:
      // No message tells of the pointer entering the control, so motion stands in for it;
      // SetHovered ignores the repeats.
      SetHovered(true);
      return;
    case NativeEditMessageType::kMouseLeave:
      SetHovered(false);
      return;
    case NativeEditMessageType::kChar:
      if (number_only_)
        FilterCharacter(message.character, handled);
      return;
    case NativeEditMessageType::kPaste:
      if (number_only_)
        FilterPaste(handled);
      return;
    default:
      return;
  }
}

void TarkamiNativeEditView::FilterCharacter(char16_t character, bool* handled) {
  int start = 0, end = 0;
  GetSelection(&start, &end);
  // The character is judged together with the text and the place it would go, the start of the
  // selection, since a sign or a decimal point can depend on both.
  if (IsNumberCharAccepted(character, GetText(), static_cast<size_t>(start), number_rules_))
    return;
  OnInvalidInput();
  *handled = true;
}

void TarkamiNativeEditView::FilterPaste(bool* handled) {
  // Nothing to judge when the clipboard has no text, so the paste goes on without effect.
  base::string16 pasted = ClipboardText();
  if (pasted.empty())
    return;
  base::string16 candidate = GetText();
  int start = 0, end = 0;
  GetSelection(&start, &end);
  // GTK counts characters, the string UTF-16 units. The bounds are held to the string's size,
  // because replace throws on a start past the end.
  size_t from = std::min(static_cast<size_t>(std::max(0, start)), candidate.size());
  size_t to = std::min(static_cast<size_t>(std::max(start, end)), candidate.size());
  // Builds the text as it would be after the paste and judges that as a whole: "12345" with
  // offsets 1 to 3 selected and "67" pasted becomes "16745". The paste is taken or refused entire,
  // never trimmed.
  candidate.replace(from, to - from, pasted);
  if (IsNumberTextAccepted(candidate, number_rules_))
    return;
  OnInvalidInput();
  *handled = true;
}

void TarkamiNativeEditView::OnNativeFocusIn() {
  NativeEditMessage message;
  message.type = NativeEditMessageType::kSetFocus;
  // Consumed by a disabled edit or refused by the controller: the placeholder and the focus
  // manager are left as they are.
  if (DispatchMessage(message))
    return;
  // A multi-line control sits in a scrolled window, so its host never
  // hears of a click into it; without this the focus manager would take
  // the keys the edit keeps, Enter pressing the window's default button.
  views::FocusManager* focus_manager = host_ ? host_->GetFocusManager() : nullptr;
  // When RequestFocus started this, the host is already the focused view, and the check avoids
  // setting it again.
  if (focus_manager && focus_manager->GetFocusedView() != host_)
    focus_manager->SetFocusedView(host_);
  // Emptied by the program, so the user starts with a blank edit; the controller is told of the
  // empty text.
  if (!placeholder_.empty() && GetText() == placeholder_)
    WriteText(base::string16());
  UpdateStyle();
  SchedulePaint();
}

void TarkamiNativeEditView::OnNativeFocusOut() {
  NativeEditMessage message;
  message.type = NativeEditMessageType::kKillFocus;
  // The answer is ignored, as the focus is already gone.
  DispatchMessage(message);
  // The placeholder goes back before UpdateStyle, which needs to find it in the control to choose
  // its colour.
  if (!placeholder_.empty() && GetText().empty())
    WriteText(placeholder_);
  UpdateStyle();
  SchedulePaint();
}

void TarkamiNativeEditView::OnNativeChanged() {
  base::string16 text = GetText();
  // The text colour depends on whether the text equals the placeholder, so every change has to
  // restyle.
  UpdateStyle();
  if (controller_)
    controller_->ContentsChanged(this, text);
  // An unfocused edit without text of its own has no use for the inner view; while focused, it
  // stays even when the text is emptied.
  if (inner_view_ && !IsFocused() && (text.empty() || text == placeholder_))
    inner_view_->SetVisible(false);
}

void TarkamiNativeEditView::WriteText(const base::string16& text) {
  std::string utf8 = base::UTF16ToUTF8(text);
  // Replacing text can raise several change signals, for the removal and for the insertion. The
  // flag silences them and lifts the length limit; the single OnNativeChanged at the end reports
  // the finished text.
  writing_text_ = true;
  if (IsGtkEntry(edit_)) {
    gtk_entry_set_text(GTK_ENTRY(edit_), utf8.c_str());
  } else {
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_)), utf8.c_str(), -1);
  }
  writing_text_ = false;
  OnNativeChanged();
}

// Native control -------------------------------------------------------------

void TarkamiNativeEditView::CreateNativeEdit() {
  // Both ViewHierarchyChanged and the posted task come here, so a second call must do nothing.
  if (edit_)
    return;
  if (multi_line_) {
    edit_ = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(edit_), GTK_WRAP_WORD_CHAR);
    // Indexed by text_alignment_, so the order has to match the kText constants; the range check
    // guards the lookup.
    static const GtkJustification kJustification[] = {GTK_JUSTIFY_LEFT, GTK_JUSTIFY_CENTER,
                                                      GTK_JUSTIFY_RIGHT};
    if (text_alignment_ >= kTextLeft && text_alignment_ <= kTextRight)
      gtk_text_view_set_justification(GTK_TEXT_VIEW(edit_), kJustification[text_alignment_]);
    native_ = gtk_scrolled_window_new(nullptr, nullptr);
    // Lines wrap, so no horizontal scrolling is needed. The external policy shows no bar but still
    // lets the text scroll, whereas never would make the window grow with its text.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(native_), GTK_POLICY_NEVER,
                                   vertical_scroll_bar_ ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL);
    gtk_container_add(GTK_CONTAINER(native_), edit_);
    gtk_widget_show(edit_);
    // Changes are signalled by the buffer, not by the text view, which is why DestroyNativeEdit
    // disconnects the buffer separately.
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_)), "changed",
                     G_CALLBACK(Signals::OnChanged), this);
  } else {
    edit_ = gtk_entry_new();
    // One widget plays both parts here; in a multi-line edit native_ is the scrolled window around
    // edit_.
    native_ = edit_;
    gtk_entry_set_has_frame(GTK_ENTRY(edit_), FALSE);
    // An entry asks for a good deal of width by default; a small request leaves the width to
    // Layout.
    gtk_entry_set_width_chars(GTK_ENTRY(edit_), 1);
    gtk_entry_set_alignment(GTK_ENTRY(edit_), text_alignment_ == kTextCenter  ? 0.5f
                                              : text_alignment_ == kTextRight ? 1.0f
                                                                              : 0.0f);
    if (password_) {
      gtk_entry_set_visibility(GTK_ENTRY(edit_), FALSE);
      gtk_entry_set_input_purpose(GTK_ENTRY(edit_), GTK_INPUT_PURPOSE_PASSWORD);
    } else if (number_only_) {
      gtk_entry_set_input_purpose(GTK_ENTRY(edit_), GTK_INPUT_PURPOSE_NUMBER);
    }
    g_signal_connect(edit_, "changed", G_CALLBACK(Signals::OnChanged), this);
    g_signal_connect(edit_, "insert-text", G_CALLBACK(Signals::OnInsertText), this);
  }
  if (number_only_)
    gtk_drag_dest_unset(edit_);  // a dropped text would pass around the filter
  // Asks for the motion, leave and button events by name, since GTK delivers to a widget only the
  // events it has selected.
  gtk_widget_add_events(edit_, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                   GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(edit_, "key-press-event", G_CALLBACK(Signals::OnKey), this);
  g_signal_connect(edit_, "key-release-event", G_CALLBACK(Signals::OnKey), this);
  g_signal_connect(edit_, "focus-in-event", G_CALLBACK(Signals::OnFocusIn), this);
  g_signal_connect(edit_, "focus-out-event", G_CALLBACK(Signals::OnFocusOut), this);
  g_signal_connect(edit_, "button-press-event", G_CALLBACK(Signals::OnButton), this);
  g_signal_connect(edit_, "button-release-event", G_CALLBACK(Signals::OnButton), this);
  g_signal_connect(edit_, "motion-notify-event", G_CALLBACK(Signals::OnMotion), this);
  g_signal_connect(edit_, "leave-notify-event", G_CALLBACK(Signals::OnLeave), this);
  g_signal_connect(edit_, "paste-clipboard", G_CALLBACK(Signals::OnPaste), this);
  g_signal_connect(edit_, "copy-clipboard", G_CALLBACK(Signals::OnCopy), this);
  g_signal_connect(edit_, "cut-clipboard", G_CALLBACK(Signals::OnCut), this);
  // A new widget's reference is floating. Taking it makes the edit an owner, so the control
  // outlives its removal from the host until DestroyNativeEdit lets go.
  g_object_ref_sink(native_);
  css_ = gtk_css_provider_new();
  // A provider added to one widget's style context does not reach its children, so both the
  // control and the scrolled window need it. In a one-line edit the two are the same widget.
  gtk_style_context_add_provider(gtk_widget_get_style_context(edit_), GTK_STYLE_PROVIDER(css_),
                                 kCssPriority);
  gtk_style_context_add_provider(gtk_widget_get_style_context(native_), GTK_STYLE_PROVIDER(css_),
                                 kCssPriority);
  gtk_widget_show(native_);

  // The host joins the tree before it takes the control, so that it already has a window to put
  // the control in.
  host_ = new EditHost(this);
  AddChildView(host_);
  host_->Attach(native_);
  // Text set earlier wins over the placeholder.
  if (!pending_text_.empty())
    WriteText(pending_text_);
  else if (!placeholder_.empty())
    WriteText(placeholder_);
  pending_text_.clear();
  // Needed even when nothing was written above, as otherwise the provider would still be empty and
  // the theme's look would show.
  UpdateStyle();
  SelectRange(0, 0, false);
  Layout();
}

void TarkamiNativeEditView::DestroyNativeEdit() {
  if (!edit_)
    return;
  // GTK may keep the control a moment longer; it must not call back.
  g_signal_handlers_disconnect_by_data(edit_, this);
  if (!IsGtkEntry(edit_))
    g_signal_handlers_disconnect_by_data(gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit_)), this);
  // The host lets go of the control before the edit drops its own reference, which may be the
  // last.
  if (host_)
    host_->Detach();
  g_object_unref(native_);
  g_object_unref(css_);
  // With the pointers cleared, later calls behave as before creation: GetText returns the pending
  // text and IsFocused is false.
  edit_ = native_ = nullptr;
  css_ = nullptr;
}

void TarkamiNativeEditView::UpdateStyle() {
  // The setters may run before the control exists; CreateNativeEdit applies their values at its
  // end.
  if (!css_)
    return;
  // The placeholder colour serves twice: for all text of a disabled edit, and for a placeholder on
  // display while the edit is unfocused.
  SkColor text = enabled_ ? text_color_ : placeholder_color_;
  if (!IsFocused() && !placeholder_.empty() && GetText() == placeholder_)
    text = placeholder_color_;
  std::string font = " font-family: " + CssQuoted(font_.GetFontName()) +
                     "; font-size: " + std::to_string(font_.GetFontSize()) + "px;";
  font += (font_.GetStyle() & gfx::Font::BOLD) ? " font-weight: bold;" : " font-weight: normal;";
  std::string colors = " color: " + CssColor(text) + "; caret-color: " + CssColor(text) +
                       "; background-color: " + CssColor(background_color_) +
                       "; background-image: none;";
  // Themes give entries padding and a minimum height, which would not fit into the font height
  // plus 2 that Layout allots.
  std::string plain = " border: none; box-shadow: none; border-radius: 0; padding: 0;"
                      " margin: 0; min-height: 0; outline: none;";
  std::string css = "entry, textview, scrolledwindow {" + font + colors + plain + " }\n";
  // A text view draws its text in an inner node of its own, which themes colour separately.
  css += "textview text {" + colors + " }\n";
  // Loading replaces what the provider held before, so the CSS has to be complete each time.
  gtk_css_provider_load_from_data(css_, css.c_str(), -1, nullptr);
  // A disabled edit never takes the keyboard: neither GTK nor the focus
  // manager may give it focus.
  gtk_widget_set_can_focus(edit_, enabled_);
  if (host_)
    host_->set_focusable(enabled_);
  gtk_widget_queue_draw(native_);
}

// Copy and cut share this; the signal's name is passed in because the emission is stopped by name.
// The bell tells the user that the key was understood but refused.
void TarkamiNativeEditView::RefuseClipboardIfPassword(GtkWidget* widget, const char* signal) {
  if (!password_)
    return;
  g_signal_stop_emission_by_name(widget, signal);
  gtk_widget_error_bell(widget);
}

void TarkamiNativeEditView::FocusAncestor() {
  // GTK's focus goes first; otherwise the keys would still land in the control after the focus
  // manager had moved on.
  if (IsFocused()) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(edit_);
    if (GTK_IS_WINDOW(toplevel))
      gtk_window_set_focus(GTK_WINDOW(toplevel), nullptr);
  }
  // The nearest ancestor able to take the focus gets it; if there is none, the focus manager is
  // left with no focused view.
  for (views::View* view = parent(); view; view = view->parent()) {
    if (view->IsFocusable() && view->enabled() && view->visible()) {
      view->RequestFocus();
      return;
    }
  }
  if (views::FocusManager* focus_manager = GetFocusManager())
    focus_manager->ClearFocus();
}

void TarkamiNativeEditView::LayoutLater() {
  // Several additions in a row share one posted task.
  if (layout_posted_)
    return;
  layout_posted_ = true;
  // The edit may be deleted before the task runs; the weak pointer is then null and the task does
  // nothing.
  base::MessageLoop::current()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("TarkamiNativeEditView::ViewHierarchyChanged"),
      base::Bind(
          [](base::WeakPtr<TarkamiNativeEditView> edit) {
            if (!edit)
              return;
            // Reset first, so that a later addition can post again. If there is still no window,
            // only the layout runs, and the control waits for the next addition.
            edit->layout_posted_ = false;
            if (edit->GetWidget())
              edit->CreateNativeEdit();
            edit->Layout();
          },
          weak_factory_.GetWeakPtr()));
}

void TarkamiNativeEditView::SetHovered(bool hovered) {
  // Hovering shows only in the border colour, so without a border, or when disabled, there is
  // nothing to track. Leaving on no change saves a repaint for each pointer motion.
  if (!enabled_ || !border_ || hovered == hovered_)
    return;
  hovered_ = hovered;
  SchedulePaint();
}

gfx::Point TarkamiNativeEditView::ScreenToLocal(double x_root, double y_root) const {
  // GDK's root position is turned into DIPs before the view conversion, which works in DIPs; at a
  // scale of 2, (200, 100) becomes (100, 50). Fractions are cut off.
  gfx::Point point = gfx::ScreenToDIPPoint(gfx::Point(static_cast<int>(x_root),
                                                      static_cast<int>(y_root)));
  View::ConvertPointFromScreen(this, &point);
  return point;
}
