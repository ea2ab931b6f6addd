#include "orvelle/orvelle/command_updater.h"

#include "orvelle/orvelle/command_params.h"

CommandUpdater::CommandUpdater(CommandUpdaterDelegate* delegate) : delegate_(delegate) {}

CommandUpdater::~CommandUpdater() = default;

bool CommandUpdater::SupportsCommand(int id) const {
  return commands_.count(id) != 0;
}

bool CommandUpdater::IsCommandEnabled(int id) const {
  auto it = commands_.find(id);
  return it != commands_.end() && it->second;
}

bool CommandUpdater::ExecuteCommand(int id) {
  CommandParams params;
  return ExecuteCommandWithParams(id, &params);
}

bool CommandUpdater::ExecuteCommandWithParams(int id, CommandParams* params) {
  if (!IsCommandEnabled(id))
    return false;
  CommandParams empty;
  delegate_->ExecuteCommandWithParams(id, params ? params : &empty);
  return true;
}

void CommandUpdater::UpdateCommandEnabled(int id, bool enabled) {
  commands_[id] = enabled;
}
