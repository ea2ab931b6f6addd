#include "orvelle/orvelle/crash_report/crash_report_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvelle {

namespace {

constexpr uint32_t kCheckpointPayloadSize = 8;

void AppendUint32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

uint32_t ReadUint32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

std::string SerializeReportCheckpoint(const ReportCheckpoint& checkpoint) {
  std::string out;
  AppendUint32(&out, kCheckpointPayloadSize);
  AppendUint32(&out, static_cast<uint32_t>(checkpoint.last_uploaded_date));
  AppendUint32(&out, static_cast<uint32_t>(checkpoint.uploaded_count));
  return out;
}

bool ParseReportCheckpoint(std::string_view bytes, ReportCheckpoint* checkpoint) {
  if (bytes.size() < 4)
    return false;
  uint64_t payload_size = ReadUint32(bytes, 0);
  if (payload_size > bytes.size() - 4 || payload_size < kCheckpointPayloadSize)
    return false;
  checkpoint->last_uploaded_date = static_cast<int32_t>(ReadUint32(bytes, 4));
  checkpoint->uploaded_count = static_cast<int32_t>(ReadUint32(bytes, 8));
  return true;
}

bool ParseCrashInfo(std::string_view content, std::string* version, std::string* crash_id) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= content.size()) {
    size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = content.size();
    if (end > start)
      parts.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() != 2)
    return false;
  version->assign(parts[0]);
  crash_id->assign(parts[1]);
  return true;
}

std::string BuildCrashReportEventText(const std::string& version, const std::string& crash_id,
                                      const std::string& dump_url) {
  std::string short_version = version;
  if (std::count(version.begin(), version.end(), '.') >= 3)
    short_version = version.substr(0, version.rfind('.'));
  std::string escaped_url;
  for (char c : dump_url) {
    if (c == ':')
      escaped_url += "%3A";
    else
      escaped_url += c;
  }
  return "crashed_ver:" + short_version + ";crash_id:" + crash_id + ";dmp_url:" + escaped_url;
}

int32_t DateToInt(int year, int month, int day) {
  return year * 10000 + month * 100 + day;
}

}  // namespace orvelle
