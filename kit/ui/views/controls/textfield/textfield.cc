// The field is a GtkEntry hosted over the view (NativeViewHost). Its look
// comes from a per-field CSS provider built from the kit's settings; the
// placeholder is drawn over the entry after GTK's own drawing so that it
// takes the field's colour and font.
#include "ui/views/controls/textfield/textfield.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "base/strings/utf_string_conversions.h"
#include "ui/base/events/event.h"
#include "ui/base/events/event_utils_gdk.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/views/controls/textfield/textfield_controller.h"

namespace views {

namespace {

constexpr SkColor kBorderColor = SkColorSetRGB(0xB4, 0xB4, 0xB4);
// Above the theme's and the user's own providers.
constexpr unsigned kCssPriority = GTK_STYLE_PROVIDER_PRIORITY_USER + 10;
constexpr int kBorderThickness = 1;

std::string CssColor(SkColor color) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "rgba(%u,%u,%u,%.3f)", SkColorGetR(color),
                SkColorGetG(color), SkColorGetB(color), SkColorGetA(color) / 255.0);
  return buffer;
}

SkColor ThemeColor(ui::NativeTheme::ColorId id) {
  return ui::NativeTheme::instance()->GetSystemColor(id);
}

// Font families come from settings and fonts; keep them from closing the
// CSS string.
std::string CssQuoted(const std::string& text) {
  // The characters are dropped, not escaped: a family named A"B comes out as "AB" with the outer
  // quotes added here.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '\n')
      continue;
    quoted += c;
  }
  return quoted + "\"";
}

void SetSourceColor(cairo_t* cr, SkColor color) {
  cairo_set_source_rgba(cr, SkColorGetR(color) / 255.0, SkColorGetG(color) / 255.0,
                        SkColorGetB(color) / 255.0, SkColorGetA(color) / 255.0);
}

}  // namespace

const char Textfield::kViewClassName[] = "Textfield";

Textfield::Textfield() : Textfield(STYLE_DEFAULT) {}

// Sets up the entry, its style provider and the signal handlers before attaching it to the view.
// SetObscured and UpdateStyle come last because they act on entry_ and css_, which must exist by
// then.
Textfield::Textfield(StyleFlags style) : style_(style) {
  entry_ = gtk_entry_new();
  // Turns the floating reference of a new widget into one this object owns; the destructor gives
  // it back.
  g_object_ref_sink(entry_);
  gtk_entry_set_has_frame(GTK_ENTRY(entry_), FALSE);
  // Keeps GTK's own default width in characters from setting how narrow the entry can get.
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 1);
  css_ = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(entry_),
                                 GTK_STYLE_PROVIDER(css_), kCssPriority);
  g_signal_connect(entry_, "changed", G_CALLBACK(OnChanged), this);
  // Press and release share one handler, which runs before the entry's own key handling and can
  // stop it.
  g_signal_connect(entry_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(entry_, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(entry_, "copy-clipboard", G_CALLBACK(OnCopy), this);
  g_signal_connect(entry_, "cut-clipboard", G_CALLBACK(OnCut), this);
  g_signal_connect_after(entry_, "draw", G_CALLBACK(OnDrawAfter), this);
  gtk_widget_show(entry_);
  Attach(entry_);
  // Passes the style given to the constructor on to the entry, which starts out showing plain
  // text.
  SetObscured(IsObscured());
  UpdateStyle();
}

Textfield::~Textfield() {
  Detach();
  // GTK may keep the entry a moment longer; it must not call back.
  g_signal_handlers_disconnect_by_data(entry_, this);
  g_object_unref(entry_);
  g_object_unref(css_);
}

// Obscuring the field also resets the mask to the default character, so a call to
// set_obscured_character has to come after this one to last.
void Textfield::SetObscured(bool obscured) {
  style_ = obscured ? static_cast<StyleFlags>(style_ | STYLE_OBSCURED)
                    : static_cast<StyleFlags>(style_ & ~STYLE_OBSCURED);
  gtk_entry_set_visibility(GTK_ENTRY(entry_), !obscured);
  gtk_entry_set_input_purpose(GTK_ENTRY(entry_),
                              obscured ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM);
  if (obscured)
    gtk_entry_set_invisible_char(GTK_ENTRY(entry_), kDefaultObscuredCharacter);
}

void Textfield::set_obscured_character(char32_t c) {
  gtk_entry_set_invisible_char(GTK_ENTRY(entry_), c);
}

void Textfield::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  gtk_editable_set_editable(GTK_EDITABLE(entry_), !read_only);
  // The default text and background colours depend on read_only_, so the CSS has to be built
  // again.
  UpdateStyle();
}

// The entry is changed with OnEntryChanged muted, then read back once. Reading back picks up a cut
// to the maximum length: with a limit of 2, "xyz" leaves text_ as "xy". Setting the text already
// held tells the controller nothing.
void Textfield::SetText(const base::string16& text) {
  setting_text_ = true;
  gtk_entry_set_text(GTK_ENTRY(entry_), base::UTF16ToUTF8(text).c_str());
  gtk_editable_set_position(GTK_EDITABLE(entry_), -1);
  // Must be cleared before the call below, which otherwise returns at once and leaves text_ stale.
  setting_text_ = false;
  OnEntryChanged();
}

// Goes through SetText, so the controller hears one change and the caret moves to the end even if
// the user had placed it elsewhere.
void Textfield::AppendText(const base::string16& text) {
  SetText(text_ + text);
}

// max_length() returns the number as given, even above the entry's cap: for 100000 the entry gets
// 65535. The minimum is taken before the cast so that a huge size_t cannot become a negative int.
void Textfield::SetMaxLength(size_t max_length) {
  max_length_ = max_length;
  // GtkEntry counts characters and caps its limit.
  gtk_entry_set_max_length(GTK_ENTRY(entry_), static_cast<int>(std::min<size_t>(max_length, 65535)));
}

// GTK puts the caret at the second position, and -1 stands for the end of the text, so the order
// of the two sets the direction.
void Textfield::SelectAll(bool reversed) {
  if (reversed)
    gtk_editable_select_region(GTK_EDITABLE(entry_), -1, 0);
  else
    gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

// Collapses the selection onto the caret, which stays where it is.
void Textfield::ClearSelection() {
  int position = gtk_editable_get_position(GTK_EDITABLE(entry_));
  gtk_editable_select_region(GTK_EDITABLE(entry_), position, position);
}

bool Textfield::HasSelection() const {
  return gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_), nullptr, nullptr);
}

base::string16 Textfield::GetSelectedText() const {
  int start = 0, end = 0;
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_), &start, &end))
    return base::string16();
  // GTK returns a new string that the caller owns, hence the g_free once it is converted.
  gchar* chars = gtk_editable_get_chars(GTK_EDITABLE(entry_), start, end);
  base::string16 selected = base::UTF8ToUTF16(chars);
  g_free(chars);
  return selected;
}

// A colour set by the owner wins; otherwise the theme is asked on each call, by the read-only
// state. The entry shows the result as of the last UpdateStyle, so whatever changes the outcome
// must call that too.
SkColor Textfield::GetTextColor() const {
  if (text_color_)
    return *text_color_;
  return ThemeColor(read_only_ ? ui::NativeTheme::kColorId_TextfieldReadOnlyColor
                               : ui::NativeTheme::kColorId_TextfieldDefaultColor);
}

void Textfield::SetTextColor(SkColor color) {
  text_color_ = color;
  UpdateStyle();
}

void Textfield::UseDefaultTextColor() {
  text_color_.reset();
  UpdateStyle();
}

SkColor Textfield::GetBackgroundColor() const {
  if (background_color_)
    return *background_color_;
  return ThemeColor(read_only_ ? ui::NativeTheme::kColorId_TextfieldReadOnlyBackground
                               : ui::NativeTheme::kColorId_TextfieldDefaultBackground);
}

void Textfield::SetBackgroundColor(SkColor color) {
  background_color_ = color;
  UpdateStyle();
}

void Textfield::UseDefaultBackgroundColor() {
  background_color_.reset();
  UpdateStyle();
}

void Textfield::SetFont(const gfx::Font& font) {
  font_ = font;
  UpdateStyle();
  PreferredSizeChanged();
}

// Negative margins count as 0. The margins become CSS padding and also enter GetPreferredSize, so
// both the style and the layout must be told.
void Textfield::SetHorizontalMargins(int left, int right) {
  margin_left_ = std::max(0, left);
  margin_right_ = std::max(0, right);
  UpdateStyle();
  PreferredSizeChanged();
}

void Textfield::SetVerticalMargins(int top, int bottom) {
  margin_top_ = std::max(0, top);
  margin_bottom_ = std::max(0, bottom);
  UpdateStyle();
  PreferredSizeChanged();
}

void Textfield::RemoveBorder() {
  // A second call does no work; no method puts the border back.
  if (!draw_border_)
    return;
  draw_border_ = false;
  UpdateStyle();
  PreferredSizeChanged();
}

void Textfield::SetCursorEnabled(bool enabled) {
  cursor_enabled_ = enabled;
  UpdateStyle();
}

void Textfield::set_placeholder_text(const base::string16& text) {
  placeholder_text_ = text;
  // The placeholder is not part of the CSS, so a redraw is enough.
  gtk_widget_queue_draw(entry_);
}

void Textfield::set_placeholder_text_color(SkColor color) {
  placeholder_text_color_ = color;
  gtk_widget_queue_draw(entry_);
}

void Textfield::SetAccessibleName(const base::string16& name) {
  AtkObject* accessible = gtk_widget_get_accessible(entry_);
  if (accessible)
    atk_object_set_name(accessible, base::UTF16ToUTF8(name).c_str());
}

// Must add up the same border and margins that BuildCss writes, or the text would not fit the
// view. With the default margins and border, 3 + 3 + 2 = 8 pixels are added to the text width and
// 2 to the font height.
gfx::Size Textfield::GetPreferredSize() {
  int border = draw_border_ ? 2 * kBorderThickness : 0;
  int width = font_.GetExpectedTextWidth(default_width_in_chars_) + margin_left_ + margin_right_;
  int height = font_.GetHeight() + margin_top_ + margin_bottom_;
  return gfx::Size(width + border, height + border);
}

int Textfield::GetBaseline() const {
  // Just the top edge counts here, unlike the two edges in GetPreferredSize: a font baseline of 12
  // gives 13 with the default margins.
  int border = draw_border_ ? kBorderThickness : 0;
  return border + margin_top_ + font_.GetBaseline();
}

const char* Textfield::GetClassName() const {
  return kViewClassName;
}

// Without a controller the key is left unhandled.
bool Textfield::OnKeyPressed(const ui::KeyEvent& event) {
  return controller_ && controller_->HandleKeyEvent(this, event);
}

bool Textfield::OnKeyReleased(const ui::KeyEvent& event) {
  return controller_ && controller_->HandleKeyEvent(this, event);
}

void Textfield::OnEnabledChanged() {
  NativeViewHost::OnEnabledChanged();
  // BuildCss fades the text of a disabled field, so the style depends on the enabled state.
  UpdateStyle();
}

// Loading replaces all that the provider held, so BuildCss has to return the complete style each
// time.
void Textfield::UpdateStyle() {
  gtk_css_provider_load_from_data(css_, BuildCss().c_str(), -1, nullptr);
  gtk_widget_queue_draw(entry_);
}

std::string Textfield::BuildCss() const {
  SkColor text = GetTextColor();
  // Sets the alpha to about half, replacing whatever alpha the colour had; the caret takes its
  // colour from the result.
  if (!enabled())
    text = SkColorSetA(text, 0x80);
  std::string css = "entry {";
  css += " font-family: " + CssQuoted(font_.GetFontName()) + ";";
  css += " font-size: " + std::to_string(font_.GetFontSize()) + "px;";
  // The normal weight and style are written out too, so that a theme's bold or italic does not
  // show through.
  css += (font_.GetStyle() & gfx::Font::BOLD) ? " font-weight: bold;" : " font-weight: normal;";
  css += (font_.GetStyle() & gfx::Font::ITALIC) ? " font-style: italic;" : " font-style: normal;";
  css += " color: " + CssColor(text) + ";";
  // The caret is hidden by making it fully transparent; it still exists and moves.
  css += " caret-color: " + CssColor(cursor_enabled_ ? text : SkColorSetA(text, 0)) + ";";
  css += " background-color: " + CssColor(GetBackgroundColor()) + "; background-image: none;";
  css += " box-shadow: none; border-radius: 0; min-height: 0;";
  // CSS order is top, right, bottom, left: the default margins give 0px 3px 0px 3px.
  css += " padding: " + std::to_string(margin_top_) + "px " + std::to_string(margin_right_) +
         "px " + std::to_string(margin_bottom_) + "px " + std::to_string(margin_left_) + "px;";
  if (draw_border_)
    css += " border: " + std::to_string(kBorderThickness) + "px solid " + CssColor(kBorderColor) + ";";
  else
    css += " border: none;";
  css += " }\n";
  // Without a border there is no focus colour to show, so the rule is left out.
  if (draw_border_) {
    css += "entry:focus { border-color: " +
           CssColor(ThemeColor(ui::NativeTheme::kColorId_FocusedBorderColor)) + "; }\n";
  }
  css += "entry selection { color: " +
         CssColor(ThemeColor(ui::NativeTheme::kColorId_TextfieldSelectionColor)) +
         "; background-color: " +
         CssColor(ThemeColor(ui::NativeTheme::kColorId_TextfieldSelectionBackgroundFocused)) +
         "; }\n";
  return css;
}

// Brings text_ in line with the entry, after typing as well as after SetText. The comparison keeps
// a signal that leaves the text as it was from reaching the controller.
void Textfield::OnEntryChanged() {
  if (setting_text_)
    return;
  base::string16 now = base::UTF8ToUTF16(gtk_entry_get_text(GTK_ENTRY(entry_)));
  if (now == text_)
    return;
  // Updated before the controller is told, so that text() already returns the new text inside
  // ContentsChanged.
  text_ = std::move(now);
  NotifyContentsChanged();
}

void Textfield::NotifyContentsChanged() {
  if (controller_)
    controller_->ContentsChanged(this, text_);
}

void Textfield::OnChanged(GtkWidget*, Textfield* self) {
  self->OnEntryChanged();
}

// Returning TRUE stops GTK from passing the key on to the entry, so a key that was handled is not
// also typed.
int Textfield::OnKey(GtkWidget*, GdkEventKey* event, Textfield* self) {
  ui::KeyEvent key = ui::KeyEventFromGdkKey(event);
  self->OnKeyEvent(&key);
  return key.handled() ? TRUE : FALSE;
}

void Textfield::OnCopy(GtkWidget* entry, Textfield* self) {
  self->RefuseClipboardIfObscured("copy-clipboard");
}

void Textfield::OnCut(GtkWidget* entry, Textfield* self) {
  self->RefuseClipboardIfObscured("cut-clipboard");
}

// Runs ahead of the entry's own handler for the signal, so stopping the emission keeps the copy or
// cut from happening. The name must be that of the signal being emitted. The bell tells the user
// of the refusal.
void Textfield::RefuseClipboardIfObscured(const char* signal) {
  if (!IsObscured())
    return;
  g_signal_stop_emission_by_name(entry_, signal);
  gtk_widget_error_bell(entry_);
}

// Returns FALSE on each path so that GTK goes on with the drawing.
int Textfield::OnDrawAfter(GtkWidget* entry, cairo_t* cr, Textfield* self) {
  if (!self->text_.empty() || self->placeholder_text_.empty())
    return FALSE;
  GdkRectangle area;
  gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
  PangoLayout* layout = gtk_widget_create_pango_layout(entry, nullptr);
  pango_layout_set_text(layout, base::UTF16ToUTF8(self->placeholder_text_).c_str(), -1);
  PangoFontDescription* description = self->font_.CreatePangoFontDescription();
  pango_layout_set_font_description(layout, description);
  // The layout keeps its own copy, so the description can be freed at once.
  pango_font_description_free(description);
  // Pango measures in units of 1/PANGO_SCALE pixel. The width is also what makes the ellipsis take
  // effect on a long placeholder.
  pango_layout_set_width(layout, area.width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  // The clip and colour set below must not leak into later drawing on the same context, so they
  // are undone by the restore.
  cairo_save(cr);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  SetSourceColor(cr, self->placeholder_text_color_);
  // Centres the line: in an area 20 high, text 14 high starts 3 pixels down.
  cairo_move_to(cr, area.x, area.y + (area.height - height) / 2);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return FALSE;
}

}  // namespace views
