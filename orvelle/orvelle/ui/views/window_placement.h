// A window's last place, kept per window name in a dictionary preference
// of the window's profile: its bounds, whether it was maximised, and the
// work area of the monitor it was on.
#pragma once

#include <string>

#include "ui/base/ui_base_types.h"
#include "ui/gfx/rect.h"

class PrefService;

namespace orvelle {

// Writes the placement in one scoped update of the dictionary |window_name|
// (observers hear of it once). The name must be a registered dictionary
// preference; otherwise nothing is written.
void WriteWindowPlacement(PrefService* prefs, const std::string& window_name,
                          const gfx::Rect& bounds, ui::WindowShowState show_state,
                          const gfx::Rect& work_area);

// False when the dictionary or any of its four edges is missing. The saved
// work area is not used.
bool ReadWindowPlacement(const PrefService* prefs, const std::string& window_name,
                         gfx::Rect* bounds, ui::WindowShowState* show_state);

}  // namespace orvelle
