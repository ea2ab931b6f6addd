/*
 * Checks the title history rules with tables of cases, then the stored form with a real preference
 * file in a temporary directory. The first two tests call plain functions and need no setup. The
 * last one needs a message loop, a registry and a store, and also covers a missing preference and
 * a null service.
 */
#include "orvelle/orvelle/ui/kessamo/top_toolbar/room_title_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/values.h"

namespace {

using Titles = std::vector<std::wstring>;

TEST(RoomTitleHistoryTest, AnAcceptedTitleGoesFirstWithoutRepeatsAndAtMostFive) {
  // Each row is independent, because the function gets all its input as arguments.
  const struct {
    const char* name;
    std::wstring accepted;
    Titles previous;
    Titles expected;
  } kCases[] = {
      {"first title", L"新标题", {}, {L"新标题"}},
      {"the old title follows", L"B", {L"A"}, {L"B", L"A"}},
      {"a sixth title drops the oldest", L"F", {L"E", L"D", L"C", L"B", L"A"}, {L"F", L"E", L"D", L"C", L"B"}},
      {"a known title moves to the front", L"C", {L"A", L"B", L"C", L"D"}, {L"C", L"A", L"B", L"D"}},
      {"repeats and empty entries are dropped", L"A", {L"A", L"", L"B", L"B"}, {L"A", L"B"}},
      {"nothing accepted keeps the entries", L"", {L"A", L"B"}, {L"A", L"B"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeRoomTitleHistory(c.accepted, c.previous), c.expected);
  }
}

TEST(RoomTitleHistoryTest, TheDropDownShowsTheTitleThenTheHistory) {
  // A full history makes the held-back row visible: X is not in it, so A falls off the end, while
  // C just moves to the front and all five stay. An empty title is not in it either, so four
  // entries remain.
  const Titles five = {L"E", L"D", L"C", L"B", L"A"};
  const struct {
    const char* name;
    std::wstring title;
    Titles history;
    Titles expected;
  } kCases[] = {
      {"a title not in the history keeps four entries", L"X", five, {L"X", L"E", L"D", L"C", L"B"}},
      {"a title in the history is not repeated", L"C", five, {L"C", L"E", L"D", L"B", L"A"}},
      {"no history", L"X", {}, {L"X"}},
      {"no title", L"", five, {L"E", L"D", L"C", L"B"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeRoomTitleDropDown(c.title, c.history), c.expected);
  }
}

TEST(RoomTitleHistoryTest, TheHistoryIsKeptInTheUserPreferencesAsUtf8) {
  // The loop must exist before the stores are made, since they take the current thread's task
  // runner from it.
  base::MessageLoop loop;
  // mkdtemp writes the final name into this buffer, so it has to be a writable array.
  char pattern[] = "/tmp/title_history_XXXXXX";
  base::FilePath dir(mkdtemp(pattern));
  scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
  registry->RegisterListPref(kRoomTitleHistoryPref);
  PrefService prefs(new JsonPrefStore(dir.Append("Preferences"), base::ThreadTaskRunnerHandle::Get()), registry);

  // A registered list with nothing stored yet reads as empty.
  EXPECT_TRUE(ReadRoomTitleHistory(&prefs).empty());
  WriteRoomTitleHistory(&prefs, {L"深夜电台", L"B"});
  EXPECT_EQ(ReadRoomTitleHistory(&prefs), (Titles{L"深夜电台", L"B"}));
  // Reads the stored string directly, because a round trip alone would not show which encoding is
  // kept.
  std::string first;
  ASSERT_TRUE(prefs.GetList(kRoomTitleHistoryPref)->GetString(0, &first));
  EXPECT_EQ(first, "深夜电台");

  // Without the preference nothing is read or written.
  scoped_refptr<PrefRegistrySimple> empty_registry = new PrefRegistrySimple;
  // A second store and registry keep this case apart from the list written above.
  PrefService other(new JsonPrefStore(dir.Append("Other"), base::ThreadTaskRunnerHandle::Get()), empty_registry);
  WriteRoomTitleHistory(&other, {L"A"});
  EXPECT_TRUE(ReadRoomTitleHistory(&other).empty());
  EXPECT_TRUE(ReadRoomTitleHistory(nullptr).empty());
  std::filesystem::remove_all(dir.value());
}

}  // namespace
