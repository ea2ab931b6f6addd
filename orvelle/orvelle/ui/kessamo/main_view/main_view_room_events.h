// What the main window does about the room's state changes: a locked room
// asks the streamer, a room set back to preparing stops a running stream
// (unless it has only just been started), and a closed studio room ends
// the broadcast. UI thread only.
#pragma once

#include <functional>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"

class MainViewRoomEvents : public NotificationObserver {
 public:
  struct OutputState {
    bool streaming = false;
    // Long enough since the last start that the room's state is about this stream.
    bool ignite_interval_elapsed = false;
  };
  using OutputStateReader = std::function<OutputState()>;

  // Reads the output controller's state.
  MainViewRoomEvents();
  explicit MainViewRoomEvents(OutputStateReader read_state);
  MainViewRoomEvents(const MainViewRoomEvents&) = delete;
  MainViewRoomEvents& operator=(const MainViewRoomEvents&) = delete;
  ~MainViewRoomEvents() override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 private:
  OutputStateReader read_state_;
  NotificationRegistrar registrar_;
};
