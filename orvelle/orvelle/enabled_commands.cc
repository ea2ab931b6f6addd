/*
 * Builds the command id list of each application mode from a table of inclusive ranges, which one
 * shared helper flattens into single ids. Table order carries through to the result, so moving a
 * row changes the order in which its commands are enabled.
 */
#include "orvelle/orvelle/enabled_commands.h"

#include <initializer_list>
#include <utility>

#include "orvelle/orvelle/command_ids.h"

namespace orvelle {

namespace {

// Expands inclusive ranges {first, last} into ids, keeping their order.
std::vector<int> Expand(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> ids;
  for (const auto& [first, last] : ranges) {
    // Both ends count: {30001, 30003} gives three ids and {30004, 30004} gives one. Overlapping
    // rows would give repeated ids, since nothing removes duplicates.
    for (int id = first; id <= last; ++id)
      ids.push_back(id);
  }
  return ids;
}

}  // namespace

std::vector<int> KessamoEnabledCommands() {
  return Expand({
      {IDC_CLOSE_MAIN_WINDOW, IDC_ROOM_LOCKED_PROMPT},
      {IDC_ADD_SOURCE, IDC_ADD_COLOR},
      {IDC_SET_SYSVOL_TOGGLE_ALLOWED, IDC_CLEAR_DANMAKU_TTS_QUEUE},
      {IDC_SCENEITEM_TRANSFORM_1, IDC_SCENEITEM_TRANSFORM_2},
      {IDC_SCENEITEM_DELETE, IDC_SCENEITEM_DELETE},
      {IDC_SCENEITEM_MOVE_TOP, IDC_SCENEITEM_TOGGLE_VISIBLE},
      {IDC_SCENEITEM_FIT_TO_SCREEN, IDC_SCENEITEM_FIT_TO_SCREEN},
      {IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN},
      {IDC_DRAG_MODE_ZOOM, IDC_DRAG_MODE_ZOOM},
      {IDC_DRAG_MODE_STRETCH, IDC_DRAG_MODE_STRETCH},
      {IDC_DRAG_MODE_CUT, IDC_DRAG_MODE_CUT},
      {IDC_SCENEITEM_NOTIFY, IDC_SCENEITEM_NOTIFY},
      {IDC_SCENEITEM_TOGGLE_LOCK, IDC_SCENEITEM_TOGGLE_LOCK},
      {IDC_SCENEITEM_REORDER, IDC_SCENEITEM_REORDER},
      {IDC_SHOW_WEB_DIALOG, IDC_SHOW_MELEE},
      {IDC_ROOM_INFO_UPDATING, IDC_ROOM_INFO_UPDATE_FAILED},
  });
}

std::vector<int> UGCEnabledCommands() {
  // The result runs 30001, 30002, 30003, 30005, 30006, 30004 and then from 30008 on; 30007 is
  // skipped.
  return Expand({{30001, 30003}, {30005, 30006}, {30004, 30004}, {30008, IDC_UGC_LAST}});
}

}  // namespace orvelle
