/*
 * Turns room notifications into application commands. The constructor registers for three
 * notification types from all sources, and Observe picks the command, reading the output state
 * through read_state_ at that moment rather than keeping a copy. The reader can be replaced, so
 * the decisions work without a real output controller.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_events.h"

#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_notification_types.h"

namespace {

MainViewRoomEvents::OutputState ReadOutputController() {
  MainViewRoomEvents::OutputState state;
  const orvelle::OutputController* outputs = orvelle::OutputController::GetInstance();
  state.streaming = outputs->IsStreaming();
  state.ignite_interval_elapsed = outputs->IsIgniteIntervalElapsed();
  return state;
}

}  // namespace

MainViewRoomEvents::MainViewRoomEvents() : MainViewRoomEvents(&ReadOutputController) {}

MainViewRoomEvents::MainViewRoomEvents(OutputStateReader read_state) : read_state_(std::move(read_state)) {
  for (int type : {orvelle::NOTIFICATION_ROOM_LOCKED, orvelle::NOTIFICATION_ROOM_PREPARING,
                   orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED})
    registrar_.Add(this, type, NotificationService::AllSources());
}

// registrar_ is the last member, so it is destroyed first and no notification can reach a
// read_state_ that is already gone.
MainViewRoomEvents::~MainViewRoomEvents() = default;

void MainViewRoomEvents::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  switch (type) {
    case orvelle::NOTIFICATION_ROOM_LOCKED:
      orvelle::ExecuteApplicationCommand(IDC_ROOM_LOCKED_PROMPT);
      return;
    case orvelle::NOTIFICATION_ROOM_PREPARING: {
      // A stream only just started is left running: the notice may still be about the one before.
      const OutputState state = read_state_();
      if (state.streaming && state.ignite_interval_elapsed)
        orvelle::ExecuteApplicationCommand(IDC_STOP_STREAMING);
      return;
    }
    case orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED:
      // Unlike above, the interval is not asked: a closed room ends even a stream just started.
      if (read_state_().streaming)
        orvelle::ExecuteApplicationCommand(IDC_END_LIVE);
      return;
    default:
      NOTREACHED();
  }
}
