/*
 * Stores a window's placement as flat members of one dictionary preference and rebuilds the bounds
 * from them. Both directions first check that the name is registered as a dictionary. Writing
 * records edges, the maximised flag and the work area; reading needs the four edges and treats the
 * flag as optional.
 */
#include "orvelle/orvelle/ui/views/window_placement.h"

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/prefs/scoped_user_pref_update.h"
#include "base/values.h"

namespace orvelle {
namespace {

// These keys are the stored format: after a rename, placements saved under the old key would no
// longer be found.
constexpr char kLeft[] = "left";
constexpr char kTop[] = "top";
constexpr char kRight[] = "right";
constexpr char kBottom[] = "bottom";
constexpr char kMaximized[] = "maximized";
constexpr char kWorkAreaLeft[] = "work_area_left";
constexpr char kWorkAreaTop[] = "work_area_top";
constexpr char kWorkAreaRight[] = "work_area_right";
constexpr char kWorkAreaBottom[] = "work_area_bottom";

bool IsRegisteredDictionary(const PrefService* prefs, const std::string& name) {
  // An unregistered name yields null here, and a name registered with another type fails the type
  // test.
  const PrefService::Preference* pref = prefs->FindPreference(name);
  return pref && pref->GetType() == base::Value::TYPE_DICTIONARY;
}

}  // namespace

void WriteWindowPlacement(PrefService* prefs, const std::string& window_name,
                          const gfx::Rect& bounds, ui::WindowShowState show_state,
                          const gfx::Rect& work_area) {
  DCHECK(IsRegisteredDictionary(prefs, window_name));
  // Where DCHECK is compiled out, this test still turns a wrong name into a call without effect.
  if (!IsRegisteredDictionary(prefs, window_name))
    return;
  DictionaryPrefUpdate update(prefs, window_name);
  base::DictionaryValue* placement = update.Get();
  placement->SetInteger(kLeft, bounds.x());
  placement->SetInteger(kTop, bounds.y());
  // Right and bottom are edges, not sizes: x 40 with width 800 is stored as 840.
  placement->SetInteger(kRight, bounds.right());
  placement->SetInteger(kBottom, bounds.bottom());
  // Any state other than maximised, minimised included, is stored as false and comes back as
  // normal.
  placement->SetBoolean(kMaximized, show_state == ui::SHOW_STATE_MAXIMIZED);
  placement->SetInteger(kWorkAreaLeft, work_area.x());
  placement->SetInteger(kWorkAreaTop, work_area.y());
  placement->SetInteger(kWorkAreaRight, work_area.right());
  placement->SetInteger(kWorkAreaBottom, work_area.bottom());
}

bool ReadWindowPlacement(const PrefService* prefs, const std::string& window_name,
                         gfx::Rect* bounds, ui::WindowShowState* show_state) {
  DCHECK(IsRegisteredDictionary(prefs, window_name));
  if (!IsRegisteredDictionary(prefs, window_name))
    return false;
  const base::DictionaryValue* placement = prefs->GetDictionary(window_name);
  int left = 0, top = 0, right = 0, bottom = 0;
  // The edges go into locals first, so the caller's bounds and state stay untouched when one is
  // missing.
  if (!placement || !placement->GetInteger(kLeft, &left) || !placement->GetInteger(kTop, &top) ||
      !placement->GetInteger(kRight, &right) || !placement->GetInteger(kBottom, &bottom))
    return false;
  *bounds = gfx::Rect(left, top, right - left, bottom - top);
  bool maximized = false;
  *show_state = placement->GetBoolean(kMaximized, &maximized) && maximized
                    ? ui::SHOW_STATE_MAXIMIZED
                    : ui::SHOW_STATE_NORMAL;
  return true;
}

}  // namespace orvelle
