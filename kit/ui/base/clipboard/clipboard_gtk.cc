// The clipboard on GtkClipboard (CLIPBOARD and PRIMARY selections).
#include <gtk/gtk.h>

#include "base/strings/utf_string_conversions.h"
#include "ui/base/clipboard/clipboard.h"

namespace ui {
namespace {

// Null when there is no default display; each caller checks for this, so reads come back empty and
// writes do nothing.
GtkClipboard* GetGtkClipboard(Clipboard::Buffer buffer) {
  if (!gdk_display_get_default())
    return nullptr;
  return gtk_clipboard_get(buffer == Clipboard::BUFFER_SELECTION ? GDK_SELECTION_PRIMARY
                                                                 : GDK_SELECTION_CLIPBOARD);
}

}  // namespace

Clipboard* Clipboard::GetForCurrentThread() {
  // Made on the first call and never deleted, so the pointer stays good until the program ends.
  static Clipboard* clipboard = new Clipboard;
  return clipboard;
}

void Clipboard::ReadText(Buffer buffer, base::string16* result) const {
  // Cleared up front so that both early returns leave an empty result, not the caller's old text.
  result->clear();
  GtkClipboard* clipboard = GetGtkClipboard(buffer);
  if (!clipboard)
    return;
  // Other events may be handled before this returns. The string belongs to the caller and is freed
  // below.
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  if (!text)
    return;
  *result = base::UTF8ToUTF16(text);
  g_free(text);
}

void Clipboard::ReadAsciiText(Buffer buffer, std::string* result) const {
  base::string16 text;
  ReadText(buffer, &text);
  *result = base::UTF16ToUTF8(text);
}

void Clipboard::WriteText(Buffer buffer, const base::string16& text) {
  GtkClipboard* clipboard = GetGtkClipboard(buffer);
  if (!clipboard)
    return;
  // GTK wants the length in UTF-8 bytes, which can differ from text.size(): one accented letter is
  // one UTF-16 unit but two bytes.
  std::string utf8 = base::UTF16ToUTF8(text);
  gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
}

void Clipboard::Clear(Buffer buffer) {
  if (GtkClipboard* clipboard = GetGtkClipboard(buffer))
    gtk_clipboard_clear(clipboard);
}

ScopedClipboardWriter::ScopedClipboardWriter(Clipboard* clipboard, Clipboard::Buffer buffer)
    : clipboard_(clipboard), buffer_(buffer) {}

ScopedClipboardWriter::~ScopedClipboardWriter() {
  // A writer that was never given text, or was reset since, leaves the clipboard as it was.
  if (has_text_ && clipboard_)
    clipboard_->WriteText(buffer_, text_);
}

void ScopedClipboardWriter::WriteText(const base::string16& text) {
  // A later call replaces the text. The separate flag lets an empty string be written too.
  text_ = text;
  has_text_ = true;
}

}  // namespace ui
