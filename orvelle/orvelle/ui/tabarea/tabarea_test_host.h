// A tab-area host for tests: it records every command and usage event, and
// hands the engine's scene-item commands to the UI proxy as the program's
// command handler does (a delete is taken as confirmed).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"

class PrefService;

namespace tabarea {
namespace test {

struct RecordedCommand {
  int id = 0;
  std::wstring scene;
  std::wstring item;
  std::vector<std::wstring> item_names;
  int source_item_id = -1;  // for an add-source command
};

class TestTabAreaHost : public TabAreaHost {
 public:
  // Installs itself as the tab area's host until destroyed.
  TestTabAreaHost();
  ~TestTabAreaHost() override;

  // User preferences in a temporary profile folder, with the keys the tab
  // area reads registered.
  void CreateUserPrefs();

  std::vector<RecordedCommand>& commands() { return commands_; }
  std::vector<int>& usage_events() { return usage_events_; }
  std::vector<int> CommandIds() const;
  void Clear();
  void set_forward_to_engine(bool forward) { forward_to_engine_ = forward; }

  // TabAreaHost:
  bool ExecuteCommand(int id, CommandParams* params) override;
  void ReportUsageEvent(int event_id) override;
  PrefService* GetUserPrefs() override { return prefs_.get(); }

 private:
  std::vector<RecordedCommand> commands_;
  std::vector<int> usage_events_;
  bool forward_to_engine_ = true;
  base::ScopedTempDir profile_dir_;
  std::unique_ptr<PrefService> prefs_;
};

}  // namespace test
}  // namespace tabarea
