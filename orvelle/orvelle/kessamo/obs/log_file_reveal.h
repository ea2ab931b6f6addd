// Shows a file selected in the desktop's file manager (its FileManager1
// D-Bus service), or opens its folder when no file manager answers, or
// reports the file's path as not shown (DesktopOpenKind::kFolder) when the
// desktop has no handler for folders either. Returns at once; the answer is
// handled on the main loop.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_LOG_FILE_REVEAL_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_LOG_FILE_REVEAL_H_

#include "base/files/file_path.h"

namespace orvelle {

void RevealFileInFileManager(const base::FilePath& file);
// Shows the program's debug log (orvelle_debug.log in the logs folder).
void RevealDebugLog();

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_LOG_FILE_REVEAL_H_
