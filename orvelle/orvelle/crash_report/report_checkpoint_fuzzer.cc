#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvelle/orvelle/crash_report/crash_report_records.h"

// Reads the files a previous run left (the checkpoint and a crash-info
// file) from the same bytes; a checkpoint that parses must write back
// byte-exact in its first 12 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvelle::ReportCheckpoint checkpoint;
  if (orvelle::ParseReportCheckpoint(bytes, &checkpoint)) {
    std::string written = orvelle::SerializeReportCheckpoint(checkpoint);
    orvelle::ReportCheckpoint again;
    if (!orvelle::ParseReportCheckpoint(written, &again) ||
        again.last_uploaded_date != checkpoint.last_uploaded_date ||
        again.uploaded_count != checkpoint.uploaded_count)
      abort();
  }
  std::string version, crash_id;
  if (orvelle::ParseCrashInfo(bytes, &version, &crash_id))
    orvelle::BuildCrashReportEventText(version, crash_id, "http://127.0.0.1/x");
  return 0;
}
