/*
 * Lets the command-line switch overrule the compositing state, which is asked anew on each call.
 */
#include "orvelle/orvelle/themes/theme_native_frame.h"

#include "base/command_line.h"
#include "ui/views/widget/native_widget_gtk.h"

namespace orvelle {

namespace {
constexpr char kDisableCompositionSwitch[] = "disable-dwm-composition";
}

bool ThemeShouldUseNativeFrame() {
  // ForCurrentProcess needs an initialized command line, so that is checked first.
  if (base::CommandLine::InitializedForCurrentProcess() &&
      base::CommandLine::ForCurrentProcess()->HasSwitch(kDisableCompositionSwitch))
    return false;
  return views::NativeWidgetGtk::IsCompositingActive();
}

}  // namespace orvelle
