// The scene-item commands the program hands to the UI proxy, with the ids
// the program's command table gives them, and their parameters.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_ITEM_COMMAND_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_ITEM_COMMAND_H_

#include <string>
#include <vector>

namespace obs_proxy_ui {

enum SceneItemCommand {
  IDC_SCENEITEM_TRANSFORM_1 = 10031,  // at the origin, at its own pixel size on the main preview
  IDC_SCENEITEM_TRANSFORM_2 = 10032,  // fitted inside the canvas, centred
  IDC_SCENEITEM_MOVE_TOP = 10033,
  IDC_SCENEITEM_MOVE_BOTTOM = 10034,
  IDC_SCENEITEM_MOVE_UP = 10035,
  IDC_SCENEITEM_MOVE_DOWN = 10036,
  IDC_SCENEITEM_SELECT_ONLY = 10039,
  IDC_SCENEITEM_DESELECT = 10040,
  IDC_SCENEITEM_TOGGLE_VISIBLE = 10041,
  IDC_SCENEITEM_DELETE = 10042,
  IDC_SCENEITEM_TOGGLE_LOCK = 10043,
  IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN = 10047,
  IDC_SCENEITEM_FIT_TO_SCREEN = 10048,
  IDC_SCENEITEM_REORDER = 10050,
};

struct SceneItemCmdParams {
  std::wstring scene_name;
  std::wstring item_name;
  // For a reorder: the items from the bottom up.
  std::vector<std::wstring> item_names;
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_ITEM_COMMAND_H_
