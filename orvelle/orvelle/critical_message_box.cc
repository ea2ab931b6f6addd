#include "orvelle/orvelle/critical_message_box.h"

// A plain GTK dialog: these boxes open before the program's own widgets and
// message box exist, or when they could not start.
#include <gtk/gtk.h>

#include "base/logging.h"

namespace orvelle {

namespace {

void ShowMessageBox(GtkMessageType type, const std::string& text, const std::string& caption) {
  if (!gdk_display_get_default()) {
    LOG(ERROR) << caption << ": " << text;
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

void ShowCriticalMessageBox(const std::string& text, const std::string& caption) {
  ShowMessageBox(GTK_MESSAGE_ERROR, text, caption);
}

void ShowWarningMessageBox(const std::string& text, const std::string& caption) {
  ShowMessageBox(GTK_MESSAGE_WARNING, text, caption);
}

}  // namespace orvelle
