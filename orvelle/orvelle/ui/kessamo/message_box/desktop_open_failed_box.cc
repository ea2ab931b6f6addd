/*
 * Shows a message box with the page address or folder path that could not be opened, and copies it
 * to the clipboard if the streamer presses the copy button. The box reports its answer as the
 * pressed button's caption, which OnAnswered compares with the copy caption.
 */
#include "orvelle/orvelle/ui/kessamo/message_box/desktop_open_failed_box.h"

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/clipboard/clipboard.h"

namespace {

std::wstring Text(int id) {
  return base::UTF16ToWide(GetLocalizedString(id));
}

void OnAnswered(const std::string& address, const std::wstring& caption, void*) {
  // Both sides come from the same string resource, so the comparison holds in whatever language is
  // shown.
  if (caption != Text(IDS_COPYABLE_NOTICE_COPY))
    return;
  // The writer puts the text on the clipboard when it goes out of scope.
  ui::ScopedClipboardWriter writer(ui::Clipboard::GetForCurrentThread(), ui::Clipboard::BUFFER_STANDARD);
  writer.WriteText(base::UTF8ToUTF16(address));
}

}  // namespace

void ShowDesktopOpenFailedBox(orvelle::DesktopOpenKind kind, const std::string& address) {
  const int message = kind == orvelle::DesktopOpenKind::kPage ? IDS_NO_BROWSER_MESSAGE : IDS_NO_FILE_MANAGER_MESSAGE;
  KessamoMessageBox::ResultClosure closure;
  // Bind stores its own copy of the address, so the callback does not depend on the caller's
  // string.
  closure.callback = base::Bind(&OnAnswered, address);
  // Over the main window, where the streamer asked for the page or folder.
  KessamoMessageBox::Show(reinterpret_cast<gfx::NativeView>(OrvelleWidgetDelegate::GetMainWindow()),
                          Text(IDS_MESSAGEBOX_TITLE_NOTICE), Text(message) + base::UTF8ToWide(address),
                          Text(IDS_COPYABLE_NOTICE_COPY) + L"," + Text(IDS_MESSAGEBOX_OK), nullptr, &closure, 0);
}
