/*
 * Stands in for the tab area's host in tests. Each command is first stored in a list that the test
 * can inspect; scene-item commands that carry parameters are then passed on to the UI proxy,
 * unless forwarding is switched off. Usage events are only stored. User preferences are null until
 * CreateUserPrefs has succeeded.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_test_host.h"

#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/public/proxy/scene_item_command.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"

namespace tabarea {
namespace test {
namespace {

// Narrows forwarding to the listed commands; another id inside the numeric range tested by
// ExecuteCommand is recorded but not passed on.
bool IsEngineCommand(int id) {
  switch (id) {
    case IDC_SCENEITEM_TRANSFORM_1:
    case IDC_SCENEITEM_TRANSFORM_2:
    case IDC_SCENEITEM_MOVE_TOP:
    case IDC_SCENEITEM_MOVE_BOTTOM:
    case IDC_SCENEITEM_MOVE_UP:
    case IDC_SCENEITEM_MOVE_DOWN:
    case IDC_SCENEITEM_SELECT_ONLY:
    case IDC_SCENEITEM_DESELECT:
    case IDC_SCENEITEM_TOGGLE_VISIBLE:
    case IDC_SCENEITEM_DELETE:
    case IDC_SCENEITEM_TOGGLE_LOCK:
    case IDC_SCENEITEM_REORDER:
      return true;
    default:
      return false;
  }
}

}  // namespace

TestTabAreaHost::TestTabAreaHost() {
  SetTabAreaHostForTesting(this);
}

// Sets the host to null instead of bringing back an earlier one, so two of these must not overlap.
TestTabAreaHost::~TestTabAreaHost() {
  SetTabAreaHostForTesting(nullptr);
}

void TestTabAreaHost::CreateUserPrefs() {
  // On failure prefs_ stays unset and GetUserPrefs returns null.
  if (!profile_dir_.CreateUniqueTempDir())
    return;
  scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
  registry->RegisterBooleanPref("application.control.special_tag", true);
  registry->RegisterStringPref("source.drag_mode", "zoom");
  // The store works through the current thread's task runner, so the calling thread needs one
  // before this runs.
  scoped_refptr<JsonPrefStore> store =
      new JsonPrefStore(profile_dir_.path().Append("Preferences"), base::ThreadTaskRunnerHandle::Get());
  // prefs_ is declared after profile_dir_, so the service is destroyed before the folder it was
  // created over.
  prefs_ = std::make_unique<PrefService>(store, registry);
}

std::vector<int> TestTabAreaHost::CommandIds() const {
  std::vector<int> ids;
  for (const RecordedCommand& command : commands_)
    ids.push_back(command.id);
  return ids;
}

// Forgets the recordings only; the forwarding switch and the preferences stay as they are.
void TestTabAreaHost::Clear() {
  commands_.clear();
  usage_events_.clear();
}

bool TestTabAreaHost::ExecuteCommand(int id, CommandParams* params) {
  RecordedCommand record;
  record.id = id;
  if (id == IDC_ADD_SOURCE) {
    // Without source parameters the recorded item id keeps its default of -1.
    if (auto* source = CommandData<SourceCreateParams>(params))
      record.source_item_id = static_cast<int>(source->item_id);
    commands_.push_back(record);
    return true;
  }
  // The id decides which type the parameters are read as, so this range must hold only commands
  // that carry SceneItemCmdParams.
  const bool scene_item_command = id >= IDC_SCENEITEM_TRANSFORM_1 && id <= IDC_SCENEITEM_REORDER;
  auto* item = scene_item_command ? CommandData<obs_proxy_ui::SceneItemCmdParams>(params) : nullptr;
  if (item) {
    record.scene = item->scene_name;
    record.item = item->item_name;
    record.item_names = item->item_names;
  }
  // Recorded before forwarding, so a command that the engine's reaction sends back through this
  // host is listed after its cause.
  commands_.push_back(record);
  if (forward_to_engine_ && item && IsEngineCommand(id) && obs_proxy_ui::UIProxy::GetInstance())
    obs_proxy_ui::UIProxy::GetInstance()->ExecuteSceneItemCommand(id, *item);
  // Every command is reported as handled, whether or not it was forwarded.
  return true;
}

void TestTabAreaHost::ReportUsageEvent(int event_id) {
  usage_events_.push_back(event_id);
}

}  // namespace test
}  // namespace tabarea
