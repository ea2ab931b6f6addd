#include "orvelle/orvelle/command_updater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/enabled_commands.h"

namespace {

class RecordingDelegate : public CommandUpdaterDelegate {
 public:
  struct Call {
    int id;
    void* data;
  };
  void ExecuteCommandWithParams(int id, CommandParams* params) override {
    ASSERT_NE(params, nullptr) << "a handler always gets a record";
    calls.push_back({id, params->data});
  }
  std::vector<Call> calls;
};

class CommandUpdaterTest : public testing::Test {
 protected:
  RecordingDelegate delegate_;
  CommandUpdater updater_{&delegate_};
};

TEST_F(CommandUpdaterTest, OnlyEnabledCommandsReachTheDelegate) {
  updater_.UpdateCommandEnabled(IDC_EXIT, true);
  updater_.UpdateCommandEnabled(IDC_SHOW_SETTINGS, false);

  EXPECT_FALSE(updater_.ExecuteCommand(IDC_SHOW_SETTINGS));
  EXPECT_FALSE(updater_.ExecuteCommand(IDC_SHOW_GIFTBOX));
  EXPECT_TRUE(updater_.SupportsCommand(IDC_SHOW_SETTINGS));
  EXPECT_FALSE(updater_.SupportsCommand(IDC_SHOW_GIFTBOX));
  EXPECT_TRUE(delegate_.calls.empty());

  EXPECT_TRUE(updater_.ExecuteCommand(IDC_EXIT));
  ASSERT_EQ(delegate_.calls.size(), 1u);
  EXPECT_EQ(delegate_.calls[0].id, IDC_EXIT);
  EXPECT_EQ(delegate_.calls[0].data, nullptr);
}

TEST_F(CommandUpdaterTest, PassesTheCallersDataAndAcceptsANullRecord) {
  updater_.UpdateCommandEnabled(IDC_START_STREAMING, true);
  bool from_hotkey = true;
  CommandParams params{&from_hotkey};
  EXPECT_TRUE(updater_.ExecuteCommandWithParams(IDC_START_STREAMING, &params));
  EXPECT_TRUE(updater_.ExecuteCommandWithParams(IDC_START_STREAMING, nullptr));
  ASSERT_EQ(delegate_.calls.size(), 2u);
  EXPECT_EQ(delegate_.calls[0].data, &from_hotkey);
  EXPECT_EQ(delegate_.calls[1].data, nullptr);
}

TEST_F(CommandUpdaterTest, ReEnablingAfterDisablingTakesEffect) {
  updater_.UpdateCommandEnabled(IDC_EXIT, true);
  updater_.UpdateCommandEnabled(IDC_EXIT, false);
  EXPECT_FALSE(updater_.ExecuteCommand(IDC_EXIT));
  updater_.UpdateCommandEnabled(IDC_EXIT, true);
  EXPECT_TRUE(updater_.ExecuteCommand(IDC_EXIT));
}

TEST(EnabledCommandsTest, LiveModeEnablesEveryIdButTheUserMenuOnes) {
  const std::vector<int> ids = orvelle::KessamoEnabledCommands();
  EXPECT_EQ(ids.size(), 62u);
  const std::set<int> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size()) << "no id is enabled twice";
  for (int id = IDC_KESSAMO_FIRST; id <= IDC_KESSAMO_LAST; ++id) {
    const bool user_menu = id >= IDC_DANMAKU_OPEN_USER_SPACE && id <= IDC_DANMAKU_USER_NOTIFY;
    const bool expected = id != IDC_KESSAMO_FIRST && !user_menu;
    EXPECT_EQ(unique.count(id) == 1, expected) << id;
  }
  // The order the controller enables them in.
  EXPECT_EQ(ids.front(), IDC_CLOSE_MAIN_WINDOW);
  EXPECT_EQ(ids[22], IDC_ADD_SOURCE);
  EXPECT_EQ(ids.back(), IDC_ROOM_INFO_UPDATE_FAILED);
}

TEST(EnabledCommandsTest, UploadModeLeavesOutTheFirstIdAnd30007) {
  const std::vector<int> ids = orvelle::UGCEnabledCommands();
  EXPECT_EQ(ids, (std::vector<int>{30001, 30002, 30003, 30005, 30006, 30004, 30008, 30009, 30010,
                                   30011, 30012, 30013}));
}

TEST(CommandIdNameTest, NamesLiveIdsOnly) {
  EXPECT_STREQ(CommandIdName(IDC_SHOW_MAIN_WINDOW), "IDC_SHOW_MAIN_WINDOW");
  EXPECT_STREQ(CommandIdName(IDC_ROOM_INFO_UPDATE_FAILED), "IDC_ROOM_INFO_UPDATE_FAILED");
  EXPECT_STREQ(CommandIdName(IDC_KESSAMO_FIRST), "");
  EXPECT_STREQ(CommandIdName(30001), "");
}

}  // namespace
