// An opt-in start-up figure for measuring the program from outside: with
// ORVELLE_STARTUP_READY_FILE naming a file, the moment the program is ready
// for the streamer (main window shown, the scene collection loaded and the
// main preview drawing it) is logged and written to that file as
//   ready_monotonic_ms <CLOCK_MONOTONIC in ms>
//   since_process_start_ms <ms since the process started>
// CLOCK_MONOTONIC is the clock a harness reads for its own spawn time, so
// the first line gives an exact spawn-to-ready span. Without the variable
// nothing is measured.
#pragma once

namespace orvelle {

inline constexpr char kStartupReadyFileVariable[] = "ORVELLE_STARTUP_READY_FILE";

// Installs the report when the variable is set; call before the scene
// collection is attached.
void WatchStartupReadyFromEnvironment();

}  // namespace orvelle
