// Keeps which command ids are supported and enabled, and hands enabled
// ones to its delegate. Used on the UI thread only.
#pragma once

#include <unordered_map>

#include "orvelle/orvelle/command_updater_delegate.h"

struct CommandParams;

class CommandUpdater {
 public:
  // |delegate| is not owned and must outlive the updater.
  explicit CommandUpdater(CommandUpdaterDelegate* delegate);
  CommandUpdater(const CommandUpdater&) = delete;
  CommandUpdater& operator=(const CommandUpdater&) = delete;
  ~CommandUpdater();

  // Whether |id| has an entry, enabled or not.
  bool SupportsCommand(int id) const;
  // False for an id without an entry.
  bool IsCommandEnabled(int id) const;

  // Runs |id| with a record whose data is null. False, and nothing runs,
  // when the id is unsupported or disabled.
  bool ExecuteCommand(int id);
  // The same with the caller's record.
  bool ExecuteCommandWithParams(int id, CommandParams* params);

  // Creates the entry when missing, then sets its state.
  void UpdateCommandEnabled(int id, bool enabled);

 private:
  CommandUpdaterDelegate* delegate_;
  std::unordered_map<int, bool> commands_;
};
