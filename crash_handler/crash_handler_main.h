#ifndef CRASH_HANDLER_CRASH_HANDLER_MAIN_H_
#define CRASH_HANDLER_CRASH_HANDLER_MAIN_H_

namespace crash_handler {

// The body of the launcher started with "--type=crash-handler".
//   --handshake-handle=<hex fd>: serve crashing clients of this user,
//     writing one byte to that descriptor once listening; runs until the
//     launching process has ended.
//   --crash-dialog: only show the crash message and return.
// Answers the process exit code.
int RunCrashHandler(int argc, char** argv);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_HANDLER_MAIN_H_
