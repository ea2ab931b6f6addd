// The language the toolkit's own texts speak in the program's windows (the
// buttons of GTK's file and colour choosers, WebKit's error pages):
// Chinese, as the program's own texts, on any desktop.
#pragma once

namespace orvelle {

// Sets the language for the whole process and the processes it starts,
// whatever locale the session started in. It changes the environment and
// the locale, which no running thread may read meanwhile: call it once, at
// the start of the program, before any thread starts.
void SetProgramLanguage();

}  // namespace orvelle
