/*
 * Routes commands by id range. The free functions at the end go through the application object's
 * CommandUpdater, which holds the enabled ids and calls back into this class as its delegate. Ids
 * in the Kessamo range then go to one process-wide handler, while ids in the UGC range end without
 * running anything. The enabled ids are chosen in the constructor, so the application mode must be
 * settled by then.
 */
#include "orvelle/orvelle/orvelle_command_controller.h"

#include "base/logging.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/enabled_commands.h"
#include "orvelle/orvelle/orvelle_command_owner.h"

namespace {

// Shared by every controller in the process, so it can be set before or after an application
// object is made.
KessamoCommandHandler g_kessamo_command_handler = nullptr;

bool InMode(ApplicationMode mode) {
  return OrvelleContext::Current()->InApplicationMode(mode);
}

}  // namespace

OrvelleCommandController::OrvelleCommandController(OrvelleCommandOwner* obs)
    : obs_(obs), command_updater_(this) {
  UpdateCommandsForMode();
}

OrvelleCommandController::~OrvelleCommandController() = default;

void OrvelleCommandController::SetKessamoCommandHandler(KessamoCommandHandler handler) {
  g_kessamo_command_handler = handler;
}

// Both ranges include their last id. The enabled check here is only a DCHECK, so callers should
// come through the CommandUpdater, whose result tells them when an id is refused.
void OrvelleCommandController::ExecuteCommandWithParams(int id, CommandParams* params) {
  DCHECK(command_updater_.IsCommandEnabled(id)) << "Invalid/disabled command " << id;
  if (id >= IDC_KESSAMO_FIRST && id <= IDC_KESSAMO_LAST) {
    DCHECK(InMode(ApplicationMode::OrvelleKessamo));
    if (g_kessamo_command_handler)
      g_kessamo_command_handler(obs_, id, params);
    else
      LOG(WARNING) << "No handler for command " << id << " " << CommandIdName(id);
    return;
  }
  if (id >= IDC_UGC_FIRST && id <= IDC_UGC_LAST) {
    DCHECK(InMode(ApplicationMode::OrvelleUGC));
    return;
  }
  NOTREACHED();
}

// A new mode needs its own branch, or constructing a controller in it ends in NOTREACHED.
void OrvelleCommandController::UpdateCommandsForMode() {
  if (InMode(ApplicationMode::OrvelleKessamo))
    EnableKessamoCommands();
  else if (InMode(ApplicationMode::OrvelleUGC))
    EnableUGCCommands();
  else
    NOTREACHED();
}

void OrvelleCommandController::EnableKessamoCommands() {
  for (int id : orvelle::KessamoEnabledCommands())
    command_updater_.UpdateCommandEnabled(id, true);
}

void OrvelleCommandController::EnableUGCCommands() {
  for (int id : orvelle::UGCEnabledCommands())
    command_updater_.UpdateCommandEnabled(id, true);
}

namespace orvelle {

bool ExecuteCommand(OrvelleCommandOwner* obs, int id) {
  return obs->command_updater()->ExecuteCommand(id);
}

bool ExecuteCommandWithParams(OrvelleCommandOwner* obs, int id, CommandParams* params) {
  return obs->command_updater()->ExecuteCommandWithParams(id, params);
}

}  // namespace orvelle
