/*
 * Turns values into the short report texts of usage events and maps user actions to event numbers.
 * The report functions chain Add calls on a temporary UsageEventText, which appends to one string
 * in call order, and return a copy of that string. The two lookup functions keep no state and
 * answer 0 for an action without an event.
 */
#include "orvelle/orvelle/usage_event_text.h"

#include <cstdio>

#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/usage_event_ids.h"

namespace orvelle {

UsageEventText& UsageEventText::Add(std::string_view key, std::string_view value) {
  // Without termination the separator goes before an item, so the first gets none: a:1 and then
  // b:2 give a:1;b:2.
  if (!text_.empty() && !terminate_every_item_)
    text_ += ';';
  text_.append(key).append(":").append(value);
  if (terminate_every_item_)
    text_ += ';';
  return *this;
}

UsageEventText& UsageEventText::Add(std::string_view key, long long value) {
  return Add(key, std::to_string(value));
}

std::string FirstRunEventText(bool first_run) {
  return UsageEventText().Add("firstrun", first_run ? 1 : 0).text();
}

std::string DailyLoginEventText(int screen_width, int screen_height, int dpi) {
  const std::string resolution = std::to_string(screen_width) + "*" + std::to_string(screen_height);
  // Multiplying before the integer division keeps the percentage: 120 * 100 / 96 is 125, while 120
  // / 96 * 100 would be 100.
  return UsageEventText().Add("resolution", resolution).Add("dpi", dpi * 100 / 96).text();
}

std::string LocalDateText(int year, int month, int day) {
  char buffer[16];
  // The numbers are printed as given, so |month| has to count from 1.
  std::snprintf(buffer, sizeof(buffer), "%d%02d%02d", year, month, day);
  return buffer;
}

int UsageEventForSceneItemMenuCommand(int command_id) {
  switch (command_id) {
    case IDC_SCENEITEM_TRANSFORM_1: return USAGE_EVENT_MENU_TRANSFORM_1;
    case IDC_SCENEITEM_TRANSFORM_2: return USAGE_EVENT_MENU_TRANSFORM_2;
    case IDC_SCENEITEM_MOVE_TOP: return USAGE_EVENT_MENU_MOVE_TOP;
    case IDC_SCENEITEM_MOVE_BOTTOM: return USAGE_EVENT_MENU_MOVE_BOTTOM;
    case IDC_DRAG_MODE_ZOOM: return USAGE_EVENT_MENU_DRAG_ZOOM;
    case IDC_DRAG_MODE_STRETCH: return USAGE_EVENT_MENU_DRAG_STRETCH;
    case IDC_DRAG_MODE_CUT: return USAGE_EVENT_MENU_DRAG_CUT;
    case IDC_SCENEITEM_DELETE: return USAGE_EVENT_MENU_DELETE_OR_INTERACT;
    // Deleting and interacting share one event number, so a report can't tell them apart.
    case IDC_SCENEITEM_INTERACT: return USAGE_EVENT_MENU_DELETE_OR_INTERACT;
    case IDC_SCENEITEM_PROPERTIES: return USAGE_EVENT_MENU_PROPERTIES;
    case IDC_SCENEITEM_TOGGLE_LOCK: return USAGE_EVENT_SCENE_ITEM_LOCKED;
    default: return 0;
  }
}

int UsageEventForTabIndex(int index) {
  switch (index) {
    case 0: return USAGE_EVENT_TAB_0_CHOSEN;
    case 2: return USAGE_EVENT_TAB_2_CHOSEN;
    default: return 0;
  }
}

}  // namespace orvelle
