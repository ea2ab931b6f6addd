// Runs the live-streaming mode's commands for the application object: the
// start and stop of streaming and recording with their guards, the room
// information update states, the exit path, the scene and scene-item
// commands, the audio toggles and the windows the commands open.
// Called by the command controller only, on the UI thread.
#pragma once

class OrvelleCommandOwner;
struct CommandParams;

void ExecuteKessamoCommand(OrvelleCommandOwner* obs, int id, CommandParams* params);

// Stops the outputs and waits for them (for a bounded time), saves the
// scene collection and the preferences, then closes every window; the main
// window's closing shuts the application object down.
void ExitApplication();

// The second half of a live start: opens the live area chooser when the
// room information is stale, otherwise starts the broadcast.
void StartLiveIfRoomInfoFresh(bool from_hotkey);

// The handler's process-wide state, for tests.
struct KessamoCommandState {
  bool pending_live_start = false;
  bool live_start_from_hotkey = false;
  bool room_info_updating = false;
  int room_id_request_count = 0;
  bool scene_switch_allowed = true;
  bool sysvol_toggle_allowed = true;
  // The account is signed out once the exit has closed the live room: the
  // room is closed in the account's name.
  bool relogin_after_exit = false;
  // The streamer was told that closing minimises, as no tray shows the icon.
  bool told_no_tray = false;
};
KessamoCommandState* GetKessamoCommandStateForTesting();
