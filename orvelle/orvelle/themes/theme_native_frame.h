// Whether windows should take the window manager's frame: only while a
// compositing manager runs (without one, translucent frames and shadows
// cannot show) and the "disable-dwm-composition" switch is absent.
#pragma once

namespace orvelle {

bool ThemeShouldUseNativeFrame();

}  // namespace orvelle
