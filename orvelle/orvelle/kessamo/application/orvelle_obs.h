// The live-streaming mode's application object: made after the login,
// handed to the process, it owns the main window's view for as long as the
// window lives and holds the module reference that keeps the UI loop
// running. Shutdown, run when the main window closes for good, winds it
// down and lets the loop quit.
//
// UI thread only; the reference count is thread safe because tasks on
// other threads may hold the object.
#pragma once

#include "orvelle/orvelle/orvelle_command_owner.h"

class OrvelleOBSView;
class PrefRegistrySimple;

// Creates the application object and its main window; true so that the UI
// loop runs.
bool StartKessamoApplication();

// Closes every window of the UI thread; the main window's closing shuts
// the application object down.
void CloseKessamoApplication();

class OrvelleOBS : public OrvelleCommandOwner {
 public:
  OrvelleOBS();

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);

  void Init();
  void Shutdown();

  OrvelleOBSView* obs_view();

 private:
  ~OrvelleOBS() override;

  void ReleaseModule();

  OrvelleOBSView* obs_view_ = nullptr;
  bool shut_down_ = false;
};
