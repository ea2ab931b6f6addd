#pragma once

struct CommandParams;

// Runs the commands that a CommandUpdater found enabled.
class CommandUpdaterDelegate {
 public:
  virtual void ExecuteCommandWithParams(int id, CommandParams* params) = 0;

 protected:
  virtual ~CommandUpdaterDelegate() = default;
};
