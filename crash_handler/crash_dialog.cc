// Stands on GTK directly: the crash message is shown by the crash handler
// process, which has none of the program's UI kit.
#include "crash_handler/crash_dialog.h"

#include <gtk/gtk.h>

namespace crash_handler {

namespace {

constexpr char kCaption[] = "天哪噜";
constexpr char kText[] = "非常抱歉，程序遇到了一点小问题，已经退出了。\n您可以手动重新启动程序。";

}  // namespace

int ShowCrashDialog() {
  if (!gtk_init_check(nullptr, nullptr))
    return 0;
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", kText);
  gtk_window_set_title(GTK_WINDOW(dialog), kCaption);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return 0;
}

}  // namespace crash_handler
