/*
 * Gives the tab area's views one way to reach commands, usage events, preferences and the other
 * program services. The free functions forward to whatever GetTabAreaHost() returns: the host set
 * by a test, or else one static object that asks the process object anew on each call. As it
 * stores nothing, an answer reflects the moment of the call, such as null preferences while there
 * is no profile.
 */
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"

#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_command_owner.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"

namespace tabarea {
namespace {

class ProcessTabAreaHost : public TabAreaHost {
 public:
  bool ExecuteCommand(int id, CommandParams* params) override {
    // The reference keeps the application object alive until the command returns.
    scoped_refptr<OrvelleCommandOwner> obs = GetOrvelleProcess()->orvelle_obs();
    if (!obs)
      return false;
    // Stands in for a null record and lives only for this call.
    CommandParams empty;
    return orvelle::ExecuteCommandWithParams(obs.get(), id, params ? params : &empty);
  }

  // The leading :: selects the global function; without it the method would call itself.
  void ReportUsageEvent(int event_id) override { ::ReportUsageEvent(event_id); }

  PrefService* GetUserPrefs() override {
    Profile* profile = GetOrvelleProcess()->profile();
    return profile ? profile->GetPrefs() : nullptr;
  }

  secret::SecretCore* GetSecretCore() override { return GetOrvelleProcess()->secret_core(); }

  bool IsStreaming() override {
    orvelle::OutputController* outputs = orvelle::OutputController::GetInstance();
    return outputs && outputs->IsStreaming();
  }

  DatabaseGetter GetHistoryDatabase() override {
    // A lambda without captures converts to the plain function pointer. The database is looked up
    // when the getter runs, not here.
    return [] { return GetOrvelleProcess()->database(); };
  }
};

TabAreaHost* g_host_for_testing = nullptr;

}  // namespace

TabAreaHost* GetTabAreaHost() {
  static ProcessTabAreaHost process_host;
  return g_host_for_testing ? g_host_for_testing : &process_host;
}

void SetTabAreaHostForTesting(TabAreaHost* host) {
  // The host is not owned: a test must keep it alive until it sets null again.
  g_host_for_testing = host;
}

bool ExecuteCommand(int id, CommandParams* params) {
  return GetTabAreaHost()->ExecuteCommand(id, params);
}

void ReportUsageEvent(int event_id) {
  GetTabAreaHost()->ReportUsageEvent(event_id);
}

PrefService* GetUserPrefs() {
  return GetTabAreaHost()->GetUserPrefs();
}

}  // namespace tabarea
