// The first run of the program: the sentinel file "First Run" in the
// global profile folder marks that the program has started once, and on
// the first start the first-run tasks check that the engine can render.
#pragma once

#include "base/files/file_path.h"

namespace first_run {

// True when the sentinel under |user_data_dir| is missing.
bool IsFirstRun(const base::FilePath& user_data_dir);
// Writes the empty sentinel.
bool CreateSentinel(const base::FilePath& user_data_dir);

// Runs the first-run tasks of the current mode; true when all succeeded.
bool DoFirstRunTasks();

// The live mode's task: 0 when the OpenGL/EGL libraries load, 1 when one
// is missing, 2 when one does not load. A failure is logged and shown.
int ValidateGraphicsComponents();

}  // namespace first_run
