/*
 * Drives the command handler with no application object and checks its effects in two ways: the
 * process-wide state struct and the order of the notifications sent. The fixture resets that state
 * before each test, then subscribes a recorder that stores notification types as they arrive.
 * Tests send the updating command first where they need the busy state, and may clear the recorder
 * so that only later notifications count.
 */
#include "orvelle/orvelle/kessamo/application/orvelle_command_handler_kessamo.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_notification_types.h"

namespace {

class TypeRecorder : public NotificationObserver {
 public:
  std::vector<int> types;
  void Observe(int type, const NotificationSource&, const NotificationDetails&) override { types.push_back(type); }
};

class KessamoCommandHandlerTest : public testing::Test {
 protected:
  // The state outlives a test, so without the reset a room_info_updating left true would leak into
  // the next one. Only the five types listed here are recorded; an empty list says nothing about
  // others.
  void SetUp() override {
    *GetKessamoCommandStateForTesting() = KessamoCommandState();
    for (int type : {orvelle::NOTIFICATION_START_STREAMING_REQUESTED, orvelle::NOTIFICATION_START_STREAMING_BUSY,
                     orvelle::NOTIFICATION_START_STREAMING_IDLE, orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN,
                     orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END})
      registrar_.Add(&recorder_, type, NotificationService::AllSources());
  }

  // The owner is null, so only commands that can do without it belong here. params lives on the
  // stack, and data must outlive the call.
  void Run(int id, void* data = nullptr) {
    CommandParams params;
    params.data = data;
    ExecuteKessamoCommand(nullptr, id, &params);
  }

  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  NotificationService service_;
  TypeRecorder recorder_;
  // Declared last so that it is destroyed first, while the recorder and the service still exist.
  NotificationRegistrar registrar_;
};

TEST_F(KessamoCommandHandlerTest, RoomInfoUpdateStatesBusyTheLiveStartAndFreeItAgain) {
  Run(IDC_ROOM_INFO_UPDATING);
  EXPECT_TRUE(GetKessamoCommandStateForTesting()->room_info_updating);
  Run(IDC_ROOM_INFO_UPDATED);
  EXPECT_FALSE(GetKessamoCommandStateForTesting()->room_info_updating);
  EXPECT_EQ(recorder_.types, (std::vector<int>{orvelle::NOTIFICATION_START_STREAMING_BUSY,
                                              orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN,
                                              orvelle::NOTIFICATION_START_STREAMING_IDLE,
                                              orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END}));
}

TEST_F(KessamoCommandHandlerTest, AFailedUpdateEndsTheBusyStateWithoutAMessageForAnEmptyText) {
  Run(IDC_ROOM_INFO_UPDATING);
  recorder_.types.clear();
  std::u16string empty;
  Run(IDC_ROOM_INFO_UPDATE_FAILED, &empty);
  EXPECT_FALSE(GetKessamoCommandStateForTesting()->room_info_updating);
  // The order is compared too: a failure sends the end before idle, whereas a successful update
  // sends idle first.
  EXPECT_EQ(recorder_.types, (std::vector<int>{orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END,
                                              orvelle::NOTIFICATION_START_STREAMING_IDLE}));
}

TEST_F(KessamoCommandHandlerTest, AStartWhileTheRoomInfoUpdatesDoesNothing) {
  Run(IDC_ROOM_INFO_UPDATING);
  // Drops the busy and begin notifications, so anything recorded afterwards comes from the two
  // commands below.
  recorder_.types.clear();
  bool from_hotkey = false;
  Run(IDC_START_STREAMING, &from_hotkey);
  Run(IDC_SHOW_LIVE_PARTITION);
  EXPECT_TRUE(recorder_.types.empty());
  EXPECT_EQ(GetKessamoCommandStateForTesting()->room_id_request_count, 0);
}

TEST_F(KessamoCommandHandlerTest, TheDesktopAudioToggleFollowsItsAllowedFlag) {
  // The flag defaults to true, so false goes first to prove a change.
  bool allowed = false;
  Run(IDC_SET_SYSVOL_TOGGLE_ALLOWED, &allowed);
  EXPECT_FALSE(GetKessamoCommandStateForTesting()->sysvol_toggle_allowed);
  allowed = true;
  Run(IDC_SET_SYSVOL_TOGGLE_ALLOWED, &allowed);
  EXPECT_TRUE(GetKessamoCommandStateForTesting()->sysvol_toggle_allowed);
}

}  // namespace
