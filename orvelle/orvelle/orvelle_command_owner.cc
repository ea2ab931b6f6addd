/*
 * Creates the controller together with the application object, so commands can be executed as soon
 * as the base is constructed.
 */
#include "orvelle/orvelle/orvelle_command_owner.h"

#include "orvelle/orvelle/orvelle_command_controller.h"

OrvelleCommandOwner::OrvelleCommandOwner()
    : controller_(std::make_unique<OrvelleCommandController>(this)) {}

OrvelleCommandOwner::~OrvelleCommandOwner() = default;

CommandUpdater* OrvelleCommandOwner::command_updater() {
  return controller_->command_updater();
}
