#ifndef CRASH_HANDLER_CRASH_DIALOG_H_
#define CRASH_HANDLER_CRASH_DIALOG_H_

namespace crash_handler {

// Shows the crash message (a GTK message box without owner) and waits
// until it is closed. Without a display it shows nothing. Answers 0.
int ShowCrashDialog();

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_DIALOG_H_
