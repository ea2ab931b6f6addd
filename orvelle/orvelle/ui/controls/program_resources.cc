/*
 * Creates the shared resource bundle for a locale, then installs the canvas's text renderer. A
 * missing locale pack is logged and start-up goes on, with the empty name returned to the caller.
 */
#include "orvelle/orvelle/ui/controls/program_resources.h"

#include "base/logging.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/canvas_d2d.h"

namespace orvelle {

std::string LoadProgramResources(const std::string& locale) {
  std::string loaded = ui::ResourceBundle::InitSharedInstanceWithLocale(locale);
  if (loaded.empty())
    LOG(ERROR) << "No locale pack for " << locale << " in "
               << ui::ResourceBundle::GetResourcesDirectory().value();
  gfx::Canvas::SetTextRenderer(gfx::CanvasD2D::GetInstance());
  return loaded;
}

}  // namespace orvelle
