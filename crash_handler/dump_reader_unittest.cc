/*
 * Builds dumps byte by byte in strings, using the structs of the format itself, and feeds them to
 * ReadDump. One test reads a well-formed dump back; the other expects a refusal for each of
 * several damaged ones.
 */
#include "crash_handler/dump_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace crash_handler {
namespace {

template <typename T>
void Put(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The length in the header is taken from the body, so sections made here are consistent; a wrong
// length has to be put in by hand.
void PutSection(std::string* out, DumpSection type, const std::string& body) {
  Put(out, DumpSectionHeader{static_cast<uint32_t>(type), 0, body.size()});
  out->append(body);
}

std::string Header(uint32_t version = kDumpVersion) {
  std::string out;
  DumpFileHeader header = {};
  memcpy(header.magic, kDumpMagic, sizeof(header.magic));
  header.version = version;
  Put(&out, header);
  return out;
}

std::string CrashBody() {
  std::string body;
  DumpCrashRecord crash = {11, 1, 42, 43, 0x10, 1700000000};
  Put(&body, crash);
  return body;
}

TEST(DumpReaderTest, ReadsSectionsAndSkipsUnknownOnes) {
  std::string dump = Header();
  PutSection(&dump, DumpSection::kCrash, CrashBody());
  PutSection(&dump, static_cast<DumpSection>(99), "from a later writer");
  std::string threads;
  DumpThreadRecord thread = {43, "DBThread"};
  Put(&threads, thread);
  PutSection(&dump, DumpSection::kThreads, threads);
  PutSection(&dump, DumpSection::kModules, "00400000-00401000 r-xp 00000000 08:01 1 /bin/x\n");

  std::optional<ParsedDump> parsed = ReadDump(dump);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(11, parsed->crash.signal_number);
  EXPECT_EQ(42u, parsed->crash.pid);
  ASSERT_EQ(1u, parsed->threads.size());
  EXPECT_EQ("DBThread", parsed->threads[0].name);
  EXPECT_NE(std::string::npos, parsed->modules.find("/bin/x"));
  // This dump has no register section, so the accessor answers 0 instead of indexing an empty
  // vector.
  EXPECT_EQ(0u, parsed->instruction_pointer());
}

TEST(DumpReaderTest, RejectsMalformedInput) {
  std::string good = Header();
  PutSection(&good, DumpSection::kCrash, CrashBody());
  // The undamaged dump has to parse first, or the refusals below would prove nothing.
  ASSERT_TRUE(ReadDump(good).has_value());

  std::string huge_length = Header();
  Put(&huge_length, DumpSectionHeader{static_cast<uint32_t>(DumpSection::kCrash), 0, ~0ull});
  std::string short_threads = good;
  // Seven bytes are not a multiple of the 20-byte thread record.
  PutSection(&short_threads, DumpSection::kThreads, std::string(7, 'x'));
  std::string wrong_registers = good;
  PutSection(&wrong_registers, DumpSection::kRegisters, std::string(8, '\0'));
  std::string no_crash = Header();
  PutSection(&no_crash, DumpSection::kModules, "x");

  // The good dump is 16 + 16 + 32 = 64 bytes. Dropping 8 removes the magic and dropping 16 the
  // whole file header; cutting the last byte leaves 31 of the 32 promised; five extra bytes are
  // too few for a 16-byte section header.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"wrong magic", "NOTADUMP" + good.substr(8)},
      {"later version", Header(2) + good.substr(16)},
      {"truncated section", good.substr(0, good.size() - 1)},
      {"truncated section header", good + std::string(5, '\0')},
      {"section longer than the file", huge_length},
      {"threads not whole records", short_threads},
      {"wrong register count", wrong_registers},
      {"no crash record", no_crash},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadDump(bytes).has_value());
  }
}

}  // namespace
}  // namespace crash_handler
