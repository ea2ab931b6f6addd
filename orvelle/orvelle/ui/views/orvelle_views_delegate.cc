/*
 * Connects the views kit to the program's process object, profiles and resources. Window
 * placements pass through here to WriteWindowPlacement and ReadWindowPlacement, with this class
 * choosing whose preferences are used. The process, a profile or its preferences may be absent;
 * saving then does nothing and restoring reports no placement.
 */
#include "orvelle/orvelle/ui/views/orvelle_views_delegate.h"

#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/views/window_placement.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/base/view_prop.h"
#include "ui/gfx/screen.h"

namespace {

// The program's own icon in the resource packs.
constexpr int kDefaultWindowIconId = 101;

}  // namespace

const char OrvelleViewsDelegate::kProfileProperty[] = "__PROFILE__";

void OrvelleViewsDelegate::InstallIfNone() {
  // The kit's global pointer is the only holder of the new object, and nothing here deletes it.
  if (!views::ViewsDelegate::views_delegate)
    views::ViewsDelegate::views_delegate = new OrvelleViewsDelegate;
}

void OrvelleViewsDelegate::SaveWindowPlacement(const views::Widget* window,
                                               const std::string& window_name,
                                               const gfx::Rect& bounds,
                                               ui::WindowShowState show_state) {
  // The property comes back as an untyped pointer, so whatever is stored under this name must be a
  // Profile pointer. A window without the property is not saved.
  auto* profile = static_cast<Profile*>(
      ui::ViewProp::GetValue(window->GetNativeView(), kProfileProperty));
  PrefService* prefs = profile ? profile->GetPrefs() : nullptr;
  if (!prefs)
    return;
  gfx::Rect work_area =
      gfx::Screen::GetNativeScreen()->GetDisplayNearestWindow(window->GetNativeView()).work_area();
  orvelle::WriteWindowPlacement(prefs, window_name, bounds, show_state, work_area);
}

bool OrvelleViewsDelegate::GetSavedWindowPlacement(const views::Widget* window,
                                                   const std::string& window_name,
                                                   gfx::Rect* bounds,
                                                   ui::WindowShowState* show_state) const {
  // Saved to the window's own profile, restored from the user's.
  OrvelleProcess* process = GetOrvelleProcess();
  Profile* profile = process ? process->profile() : nullptr;
  PrefService* prefs = profile ? profile->GetPrefs() : nullptr;
  return prefs && orvelle::ReadWindowPlacement(prefs, window_name, bounds, show_state);
}

gfx::ImageSkia OrvelleViewsDelegate::GetDefaultWindowIcon() const {
  // The shared bundle must exist before it is asked for, so without one the window gets an empty
  // image.
  if (!ui::ResourceBundle::HasSharedInstance())
    return gfx::ImageSkia();
  gfx::ImageSkia* icon = ui::ResourceBundle::GetSharedInstance().GetImageSkiaNamed(
      kDefaultWindowIconId);
  return icon ? *icon : gfx::ImageSkia();
}

void OrvelleViewsDelegate::AddRef() {
  // Forwarded to the process's module count. Each AddRef needs a matching ReleaseRef, or the count
  // stays raised.
  if (OrvelleProcess* process = GetOrvelleProcess())
    process->AddRefModule();
}

void OrvelleViewsDelegate::ReleaseRef() {
  if (OrvelleProcess* process = GetOrvelleProcess())
    process->ReleaseModule();
}
