#ifndef UI_BASE_CLIPBOARD_CLIPBOARD_H_
#define UI_BASE_CLIPBOARD_CLIPBOARD_H_

#include <string>

#include "base/strings/string16.h"

namespace ui {

// The system clipboard (GtkClipboard). GTK lives on the UI thread, so the
// clipboard is used there only; other threads post their work to it.
// Reading waits for the owner's answer in a nested loop, as GTK does.
class Clipboard {
 public:
  enum Buffer { BUFFER_STANDARD, BUFFER_SELECTION };

  static Clipboard* GetForCurrentThread();

  // Empty when the clipboard holds no text (or there is no display).
  void ReadText(Buffer buffer, base::string16* result) const;
  void ReadAsciiText(Buffer buffer, std::string* result) const;
  void WriteText(Buffer buffer, const base::string16& text);
  void Clear(Buffer buffer);

 private:
  Clipboard() = default;
};

// Collects what to write and puts it on the clipboard when it goes.
class ScopedClipboardWriter {
 public:
  ScopedClipboardWriter(Clipboard* clipboard, Clipboard::Buffer buffer);
  ScopedClipboardWriter(const ScopedClipboardWriter&) = delete;
  ScopedClipboardWriter& operator=(const ScopedClipboardWriter&) = delete;
  ~ScopedClipboardWriter();

  void WriteText(const base::string16& text);
  void Reset() { has_text_ = false; }

 private:
  Clipboard* clipboard_;
  Clipboard::Buffer buffer_;
  base::string16 text_;
  bool has_text_ = false;
};

}  // namespace ui

#endif  // UI_BASE_CLIPBOARD_CLIPBOARD_H_
