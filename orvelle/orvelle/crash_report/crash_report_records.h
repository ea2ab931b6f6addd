#ifndef ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_RECORDS_H_
#define ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_RECORDS_H_

// The small files and texts of crash reporting: the daily upload
// checkpoint, the crash-info file beside each dump, and the usage-event
// text of one report. Pure functions, safe on any input.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle {

// "report_checkpoint": how many dumps were uploaded on which local day.
struct ReportCheckpoint {
  int32_t last_uploaded_date = 0;  // yyyymmdd
  int32_t uploaded_count = 0;
};

// The file form: a pickle of 12 bytes, the payload size (uint32, 8), then
// the date and the count (int32 each), little-endian.
std::string SerializeReportCheckpoint(const ReportCheckpoint& checkpoint);
// False when |bytes| is not such a pickle (too short, payload size larger
// than the data, or fewer than two numbers).
bool ParseReportCheckpoint(std::string_view bytes, ReportCheckpoint* checkpoint);

// A crash-info file's content: the program version and the crash location,
// separated by line breaks. False unless it holds exactly these two
// non-empty parts.
bool ParseCrashInfo(std::string_view content, std::string* version, std::string* crash_id);

// The usage-event text of one reported crash:
// "crashed_ver:%s;crash_id:%s;dmp_url:%s", with a four-part version cut to
// its first three parts and every ":" of the url written "%3A".
std::string BuildCrashReportEventText(const std::string& version, const std::string& crash_id,
                                      const std::string& dump_url);

// The local date as yyyymmdd.
int32_t DateToInt(int year, int month, int day);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_RECORDS_H_
