// The base of the application object: it creates and holds the command
// controller through which commands are executed on it, and carries the
// object's thread-safe reference count (tasks on other threads may hold
// it). The live-streaming mode's application object derives from it.
#pragma once

#include <memory>

#include "base/memory/ref_counted.h"

class CommandUpdater;
class OrvelleCommandController;

class OrvelleCommandOwner : public base::RefCountedThreadSafe<OrvelleCommandOwner> {
 public:
  OrvelleCommandOwner(const OrvelleCommandOwner&) = delete;
  OrvelleCommandOwner& operator=(const OrvelleCommandOwner&) = delete;

  OrvelleCommandController* command_controller() { return controller_.get(); }
  CommandUpdater* command_updater();

 protected:
  friend class base::RefCountedThreadSafe<OrvelleCommandOwner>;

  // Creates the controller, which enables the current mode's commands.
  OrvelleCommandOwner();
  virtual ~OrvelleCommandOwner();

 private:
  std::unique_ptr<OrvelleCommandController> controller_;
};
