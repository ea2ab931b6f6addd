/*
 * Checks the dispatcher and the number readers under it. The fixture test runs whole commands from
 * a JSON table through DispatchRoomCommand and compares what a RecordingSink collected; the other
 * tests cover the variant pattern, number conversion and a very long comment with values built in
 * place.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/json/json_reader.h"
#include "base/json/json_writer.h"
#include "base/values.h"
#include "orvelle/orvelle/kessamo/server_broadcast/dict_reading.h"
#include "orvelle/orvelle/kessamo/server_broadcast/testing/recording_sink.h"

namespace {

// Returns null when the file does not parse or its root is not a list, which the caller turns into
// a test failure.
std::unique_ptr<base::ListValue> ReadFixtureTable() {
  std::ifstream in(std::string(getenv("ORVELLE_SOURCE_DIR")) +
                   "/orvelle/orvelle/kessamo/server_broadcast/testing/room_commands.json");
  std::stringstream text;
  text << in.rdbuf();
  std::unique_ptr<base::Value> root = base::JSONReader::Read(text.str());
  base::ListValue* list = nullptr;
  if (!root || !root->GetAsList(&list))
    return nullptr;
  // `list` points to the same object as `root`, so `root` gives up ownership before the new
  // pointer takes it; otherwise the list would be deleted twice.
  root.release();
  return std::unique_ptr<base::ListValue>(list);
}

// Every fixture: the command's records, described in one line each, are
// exactly the expected ones.
TEST(RoomCommandDispatcherTest, FixtureTableYieldsExpectedRecords) {
  std::unique_ptr<base::ListValue> table = ReadFixtureTable();
  ASSERT_TRUE(table) << "fixture table unreadable";
  // Guards against a table that was cut short: an empty list would otherwise pass without checking
  // anything.
  ASSERT_GT(table->GetSize(), 50u);
  for (size_t i = 0; i < table->GetSize(); ++i) {
    const base::DictionaryValue* fixture = nullptr;
    ASSERT_TRUE(table->GetDictionary(i, &fixture));
    std::string name;
    fixture->GetString("name", &name);
    const base::DictionaryValue* command = nullptr;
    const base::ListValue* expect = nullptr;
    ASSERT_TRUE(fixture->GetDictionary("command", &command)) << name;
    ASSERT_TRUE(fixture->GetList("expect", &expect)) << name;
    // An empty "expect" list is meaningful: the command must yield no record at all.
    std::vector<std::string> expected;
    for (size_t e = 0; e < expect->GetSize(); ++e) {
      std::string line;
      expect->GetString(e, &line);
      expected.push_back(line);
    }
    // A fresh sink for each fixture keeps the lines of one command out of the next comparison.
    RecordingSink sink;
    DispatchRoomCommand(*command, &sink);
    EXPECT_EQ(sink.lines, expected) << name;
  }
}

// The cases cover an empty number, too few numbers, trailing text and a leading space. The last
// has a sixth number of 100001 digits, so matching must neither convert it nor recurse over it.
TEST(RoomCommandDispatcherTest, DanmuMsgVariantNeedsSixNumbersAndAnEvenSixth) {
  struct Case {
    std::string cmd;
    bool even;
  } cases[] = {
      {"DANMU_MSG:4:0:2:2:2:0", true},
      {"DANMU_MSG:4:0:2:2:2:13", false},
      {"DANMU_MSG:4:0:2:2:2:14", true},
      {"DANMU_MSG:1:2:3:4:5:6:7", true},  // the pattern is not anchored at the end
      {"DANMU_MSG:1:2:3:4:5:8x", true},
      {"DANMU_MSG:1:2:3:4:5:", false},
      {"DANMU_MSG:1:2:3:4::6", false},
      {"DANMU_MSG:1:2:3:4:5", false},
      {"DANMU_MSG", false},
      {" DANMU_MSG:1:2:3:4:5:6", false},
      {"DANMU_MSG:1:2:3:4:5:" + std::string(100000, '9') + "8", true},
  };
  // Only the first 40 characters are printed, so that a failure of the longest case stays
  // readable.
  for (const Case& c : cases)
    EXPECT_EQ(IsEvenDanmuMsgVariant(c.cmd), c.even) << c.cmd.substr(0, 40);
}

// A fraction, a boolean, a word and a missing key all give 0, so a caller cannot tell them from a
// real 0.
TEST(RoomCommandDispatcherTest, IntegerFromDictReadsNumbersAndLeadingDigits) {
  std::unique_ptr<base::Value> root =
      base::JSONReader::Read(R"({"i": 2, "s": "3", "p": "4x", "t": "x", "d": 2.5, "b": true, "big": 5000000000})");
  const base::DictionaryValue* dict = nullptr;
  ASSERT_TRUE(root && root->GetAsDictionary(&dict));
  EXPECT_EQ(GetIntegerFromDict(*dict, "i"), 2);
  EXPECT_EQ(GetIntegerFromDict(*dict, "s"), 3);
  EXPECT_EQ(GetIntegerFromDict(*dict, "p"), 4);
  EXPECT_EQ(GetIntegerFromDict(*dict, "t"), 0);
  EXPECT_EQ(GetIntegerFromDict(*dict, "d"), 0);
  EXPECT_EQ(GetIntegerFromDict(*dict, "b"), 0);
  EXPECT_EQ(GetIntegerFromDict(*dict, "missing"), 0);

  // 5000000000 does not fit 32 bits and so takes the double branch of GetInt64FromValue; "i" takes
  // the integer branch.
  int64_t id = -7;
  EXPECT_TRUE(GetInt64(*dict, "big", &id));
  EXPECT_EQ(id, 5000000000);
  EXPECT_TRUE(GetInt64(*dict, "i", &id));
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(GetInt64(*dict, "d", &id));
  // Unlike GetIntegerFromDict, GetInt64 does not convert strings, so "3" fails.
  EXPECT_FALSE(GetInt64(*dict, "s", &id));
  // Still the 2 read from "i": the two failed reads left the output alone.
  EXPECT_EQ(id, 2);
}

// The text is 1 << 20, or 1048576, characters long; a length limit on the way to the sink would
// show up in the final size.
TEST(RoomCommandDispatcherTest, HugeCommentTextIsKeptWhole) {
  base::DictionaryValue command;
  command.SetString("cmd", "DANMU_MSG");
  auto info = std::make_unique<base::ListValue>();
  // The list is built by position: the text sits at index 1, with empty lists at 0, 2 and 3. The
  // test expects a record even though those lists hold nothing.
  info->Append(std::make_unique<base::ListValue>());
  info->AppendString(std::string(1 << 20, 'a'));
  info->Append(std::make_unique<base::ListValue>());
  info->Append(std::make_unique<base::ListValue>());
  command.Set("info", std::move(info));
  RecordingSink sink;
  DispatchRoomCommand(command, &sink);
  ASSERT_EQ(sink.danmaku.size(), 1u);
  EXPECT_EQ(sink.danmaku[0].text.size(), 1u << 20);
}

}  // namespace
