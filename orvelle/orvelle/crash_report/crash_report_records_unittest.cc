#include "orvelle/orvelle/crash_report/crash_report_records.h"

#include <gtest/gtest.h>

#include <string>

namespace orvelle {
namespace {

TEST(ReportCheckpointTest, WritesTheTwelveBytePickle) {
  std::string bytes = SerializeReportCheckpoint({20261215, 3});
  EXPECT_EQ(std::string("\x08\0\0\0\x5f\x29\x35\x01\x03\0\0\0", 12), bytes);
  ReportCheckpoint read;
  ASSERT_TRUE(ParseReportCheckpoint(bytes, &read));
  EXPECT_EQ(20261215, read.last_uploaded_date);
  EXPECT_EQ(3, read.uploaded_count);
}

TEST(ReportCheckpointTest, RejectsWhatIsNotACheckpoint) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short header", std::string("\x08\0\0", 3)},
      {"payload larger than the file", std::string("\x08\0\0\0\x1f\x29\x35\x01", 8)},
      {"payload of one number", std::string("\x04\0\0\0\x1f\x29\x35\x01\x03\0\0\0", 12)},
      {"huge payload size", std::string("\xff\xff\xff\xff\x1f\x29\x35\x01\x03\0\0\0", 12)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ReportCheckpoint read{7, 7};
    EXPECT_FALSE(ParseReportCheckpoint(bytes, &read));
  }
}

TEST(CrashInfoTest, SplitsAtLineBreaksIntoExactlyTwoParts) {
  struct Case {
    const char* content;
    bool ok;
    const char* version;
    const char* crash_id;
  } cases[] = {
      {"3.6.0.1432\nliborvelle.so+1a2b", true, "3.6.0.1432", "liborvelle.so+1a2b"},
      {"3.6.0.1432\r\nunknown", true, "3.6.0.1432", "unknown"},
      {"3.6.0.1432\n\nunknown\n", true, "3.6.0.1432", "unknown"},
      {"3.6.0.1432", false, "", ""},
      {"", false, "", ""},
      {"a\nb\nc", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::string version, crash_id;
    EXPECT_EQ(c.ok, ParseCrashInfo(c.content, &version, &crash_id));
    if (c.ok) {
      EXPECT_EQ(c.version, version);
      EXPECT_EQ(c.crash_id, crash_id);
    }
  }
}

TEST(CrashReportEventTextTest, ShortensVersionAndEscapesUrl) {
  struct Case {
    const char* version;
    const char* url;
    const char* text;
  } cases[] = {
      {"3.6.0.1432", "http://127.0.0.1:2280/files/a.dmp",
       "crashed_ver:3.6.0;crash_id:orvelle+10;dmp_url:http%3A//127.0.0.1%3A2280/files/a.dmp"},
      {"3.6.0", "n/a", "crashed_ver:3.6.0;crash_id:orvelle+10;dmp_url:n/a"},
      {"1.2.3.4.5", "n/a", "crashed_ver:1.2.3.4;crash_id:orvelle+10;dmp_url:n/a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, BuildCrashReportEventText(c.version, "orvelle+10", c.url));
}

}  // namespace
}  // namespace orvelle
