// How the preview controls reach the application object's commands. The
// runner is replaceable so the controls can run without an application
// object around them. UI thread only.
#pragma once

#include "base/callback.h"

// Runs |id| without data on the application object; logged and dropped
// when there is none.
void ExecutePreviewCommand(int id);

// Null puts the application object back.
void SetPreviewCommandRunnerForTesting(base::Callback<void(int id)> runner);
