// Checks a command id against the current application mode and hands the
// live-streaming mode's commands to the live command handler. Lives exactly
// as long as its application object; its enabled set is fixed when it is
// made. UI thread only.
#pragma once

#include "orvelle/orvelle/command_updater.h"
#include "orvelle/orvelle/command_updater_delegate.h"

class OrvelleCommandOwner;
struct CommandParams;

// Runs one live-streaming command for the application object.
typedef void (*KessamoCommandHandler)(OrvelleCommandOwner* obs, int id, CommandParams* params);

class OrvelleCommandController : public CommandUpdaterDelegate {
 public:
  explicit OrvelleCommandController(OrvelleCommandOwner* obs);
  OrvelleCommandController(const OrvelleCommandController&) = delete;
  OrvelleCommandController& operator=(const OrvelleCommandController&) = delete;
  ~OrvelleCommandController() override;

  // The live command handler; until one is set, live commands are logged
  // as unhandled.
  static void SetKessamoCommandHandler(KessamoCommandHandler handler);

  CommandUpdater* command_updater() { return &command_updater_; }

  // CommandUpdaterDelegate:
  void ExecuteCommandWithParams(int id, CommandParams* params) override;

 private:
  void UpdateCommandsForMode();
  void EnableKessamoCommands();
  void EnableUGCCommands();

  OrvelleCommandOwner* obs_;
  CommandUpdater command_updater_;
};

namespace orvelle {

// Execute |id| on the application object, with no data or with |params|
// (the caller's; it only needs to live for the call). False, and nothing
// runs, when the id is not enabled in the current mode.
bool ExecuteCommand(OrvelleCommandOwner* obs, int id);
bool ExecuteCommandWithParams(OrvelleCommandOwner* obs, int id, CommandParams* params);

}  // namespace orvelle
