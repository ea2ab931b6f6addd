// The program's log: "orvelle_debug.log" in the user data folder, appended
// to and locked between processes; with `console` (the switch
// "debug-console") every line is copied to standard error too. Debug
// assertions stay disabled.
#pragma once

namespace orvelle {

void InitLogging(bool console);
// Kept for the console set-up of the entry; standard error is already the
// console here, so there is nothing to bind.
void BindConsole();

}  // namespace orvelle
