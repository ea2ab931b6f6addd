/*
 * Checks which command follows a room notification in a given output state. A runner that only
 * records command ids stands in for the real one, and a lambda supplies the output state, so no
 * stream is needed.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_notifications.h"

namespace {

class MainViewRoomEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The callback writes to executed_ through a plain pointer, so TearDown has to take it out
    // again before the fixture goes.
    orvelle::SetApplicationCommandRunnerForTesting(
        base::Bind([](std::vector<int>* executed, int id, CommandParams*) { executed->push_back(id); }, &executed_));
  }
  void TearDown() override {
    orvelle::SetApplicationCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
  }

  // Covers the whole life of a handler: it is built, hears one notification and is destroyed on
  // return. Notify calls observers directly, so the ids are there as soon as it comes back.
  std::vector<int> Deliver(int type, MainViewRoomEvents::OutputState state) {
    MainViewRoomEvents events([state] { return state; });
    executed_.clear();
    NotificationService::current()->Notify(type, NotificationService::AllSources(), NotificationService::NoDetails());
    return executed_;
  }

  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  // Must exist before a MainViewRoomEvents is made, which registers with the current service.
  NotificationService service_;
  std::vector<int> executed_;
};

TEST_F(MainViewRoomEventsTest, RoomStateChangesBecomeCommands) {
  const MainViewRoomEvents::OutputState idle;
  // The interval has not elapsed: preparing does nothing in this state, while a closed studio room
  // still ends the broadcast.
  const MainViewRoomEvents::OutputState just_started{true, false};
  const MainViewRoomEvents::OutputState streaming{true, true};
  struct Case {
    const char* name;
    int type;
    MainViewRoomEvents::OutputState state;
    std::vector<int> executed;
  } cases[] = {
      {"locked while idle", orvelle::NOTIFICATION_ROOM_LOCKED, idle, {IDC_ROOM_LOCKED_PROMPT}},
      {"locked while live", orvelle::NOTIFICATION_ROOM_LOCKED, streaming, {IDC_ROOM_LOCKED_PROMPT}},
      {"preparing while live stops the stream", orvelle::NOTIFICATION_ROOM_PREPARING, streaming, {IDC_STOP_STREAMING}},
      {"preparing right after the start is about the last stream", orvelle::NOTIFICATION_ROOM_PREPARING, just_started,
       {}},
      {"preparing while idle", orvelle::NOTIFICATION_ROOM_PREPARING, idle, {}},
      {"studio closed while live ends the broadcast", orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED, just_started,
       {IDC_END_LIVE}},
      {"studio closed while idle", orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED, idle, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Deliver(c.type, c.state), c.executed) << c.name;
}

TEST_F(MainViewRoomEventsTest, NothingIsHeardOnceTheMainWindowIsGone) {
  // The handler made here is already destroyed when this returns; the notification sent afterwards
  // must find no listener.
  Deliver(orvelle::NOTIFICATION_ROOM_LOCKED, {});
  executed_.clear();
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_LOCKED>();
  EXPECT_TRUE(executed_.empty());
}

}  // namespace
