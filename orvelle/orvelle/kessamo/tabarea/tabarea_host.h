// What the tab area's views need of the rest of the program: the
// application object that runs their commands, the service core that
// counts their usage events, and the user profile's preferences. The
// program's host reaches them through the process object; tests put a host
// of their own in its place. UI thread only.
#pragma once

struct CommandParams;
class OrvelleDatabase;
class PrefService;

namespace secret {
class SecretCore;
}

namespace tabarea {

class TabAreaHost {
 public:
  virtual ~TabAreaHost() = default;

  // Runs |id| on the application object; false when there is none or the
  // id is not enabled.
  virtual bool ExecuteCommand(int id, CommandParams* params) = 0;
  // Sends one usage event; never waits for the reply.
  virtual void ReportUsageEvent(int event_id) = 0;
  // The user profile's preferences, or null before the login.
  virtual PrefService* GetUserPrefs() = 0;
  // The service core for the comment tab's site requests; null: none.
  virtual secret::SecretCore* GetSecretCore() { return nullptr; }
  // Answers the comment history's database on the DB thread (null when
  // there is none); null: the tab has no history.
  using DatabaseGetter = OrvelleDatabase* (*)();
  virtual DatabaseGetter GetHistoryDatabase() { return nullptr; }
  // Whether the program is streaming now (a room mute needs it).
  virtual bool IsStreaming() { return false; }
};

TabAreaHost* GetTabAreaHost();
// Null puts the program's host back.
void SetTabAreaHostForTesting(TabAreaHost* host);

// Shorthands for the current host.
bool ExecuteCommand(int id, CommandParams* params = nullptr);
void ReportUsageEvent(int event_id);
PrefService* GetUserPrefs();

}  // namespace tabarea
