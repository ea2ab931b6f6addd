// Reads and writes the exit dialog's remembered choice in the global
// profile: "application.program_exit_mode" and whether it is remembered.
#pragma once

class PrefService;

class ExitModeDelegate {
 public:
  virtual ~ExitModeDelegate() = default;
  virtual int GetExitMode() = 0;
  virtual bool IsExitStyleRemembered() = 0;
  virtual void SetExitMode(int mode) = 0;
  virtual void SetExitStyleRemembered(bool remembered) = 0;
};

// The delegate over |global_prefs| (not owned).
class PrefsExitModeDelegate : public ExitModeDelegate {
 public:
  explicit PrefsExitModeDelegate(PrefService* global_prefs) : prefs_(global_prefs) {}

  // ExitModeDelegate:
  int GetExitMode() override;
  bool IsExitStyleRemembered() override;
  void SetExitMode(int mode) override;
  void SetExitStyleRemembered(bool remembered) override;

 private:
  PrefService* prefs_;
};
