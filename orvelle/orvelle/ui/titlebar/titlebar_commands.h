// How the title bar and its bubble reach the application object's
// commands, and where they open web pages. Both are replaceable so the
// views can run without an application object around them.
//
// UI thread only.
#pragma once

#include <string>

#include "base/callback.h"

struct CommandParams;

// Executes |id| on the application object; logged and dropped while there
// is none.
void ExecuteTitleBarCommand(int id, CommandParams* params = nullptr);
void SetTitleBarCommandRunnerForTesting(base::Callback<void(int id, CommandParams* params)> runner);

// Opens |url| in the desktop's browser.
void OpenTitleBarPage(const std::string& url);
void SetTitleBarPageOpenerForTesting(base::Callback<void(const std::string& url)> opener);
