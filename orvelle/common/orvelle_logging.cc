#include "orvelle/common/orvelle_logging.h"

#include "base/file_util.h"
#include "base/logging.h"
#include "orvelle/common/orvelle_paths.h"

namespace orvelle {

void InitLogging(bool console) {
  logging::LoggingSettings settings;
  settings.logging_dest = console ? logging::LOG_TO_ALL : logging::LOG_TO_FILE;
  base::FilePath dir = GetUserDataDirForLogging();
  if (!dir.empty() && base::CreateDirectory(dir)) settings.log_file = dir.Append("orvelle_debug.log").value();
  settings.lock_log = logging::LOCK_LOG_FILE;
  settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;
  settings.dcheck_state = logging::DISABLE_DCHECK_FOR_NON_OFFICIAL_RELEASE_BUILDS;
  // Without a file the lines still reach standard error rather than nowhere.
  if (settings.log_file.empty()) settings.logging_dest = logging::LOG_TO_SYSTEM_DEBUG_LOG;
  logging::SetLogItems(false, true, true, false);
  if (!logging::InitLogging(settings)) {
    settings.logging_dest = logging::LOG_TO_SYSTEM_DEBUG_LOG;
    logging::InitLogging(settings);
    LOG(ERROR) << "Cannot open the log file " << settings.log_file;
  }
  // Verbose runs are read for timings: their lines carry a millisecond tick.
  if (VLOG_IS_ON(1)) logging::SetLogItems(false, true, true, true);
}

void BindConsole() {}

}  // namespace orvelle
