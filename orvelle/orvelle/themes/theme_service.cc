/*
 * Answers theme lookups by asking the current supplier first and falling back to the built-in
 * defaults or the shared resource bundle. Init reads the preferences and then settles on the
 * defaults, loads a pack, or waits for the extensions notification. The ready_ flag gates the code
 * that clears preferences and tells observers, so a first Init neither rewrites the stored theme
 * nor announces a change. Suppliers are exchanged in SwapThemeSupplier, which also keeps the
 * images whose pointers callers may still hold.
 */
#include "orvelle/orvelle/themes/theme_service.h"

#include "base/logging.h"
#include "base/memory/ref_counted_memory.h"
#include "base/notification/notification_service.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/themes/orvelle_theme_pack.h"
#include "orvelle/orvelle/themes/theme_native_frame.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/gfx/color_utils.h"

namespace {

// Colour ids the defaults and the derived rules know.
enum : int {
  kColorFrame = 0,
  kColorWindowBackground = 8,
  kColorWindowText = 9,
  kColorHotTrack = 10,
  kColorHotTrackFaint = 11,
  kColorTextBase = 1003,
  kColorSearchText = 1007,
  kColorSearchBackground = 1008,
  kColorSearchBackgroundDim = 1009,
};

ThemeService::SystemColors ReadSystemColors() {
  const ui::NativeTheme* theme = ui::NativeTheme::instance();
  // The desktop has no colour of hot-tracked items; the usual link blue.
  return {theme->GetSystemColor(ui::NativeTheme::kColorId_WindowBackground),
          theme->GetSystemColor(ui::NativeTheme::kColorId_LabelEnabledColor), 0xFF0066CC};
}

// Read on the first call and then kept for the whole process. The mutable reference lets
// SetSystemColorsForTesting replace the values for all services at once.
ThemeService::SystemColors& SystemColorsAtStart() {
  static ThemeService::SystemColors colors = ReadSystemColors();
  return colors;
}

// Integer division on the alpha alone: 0xFF / 3 is 0x55, so 0xFF0066CC becomes 0x550066CC.
SkColor DivideAlphaBy3(SkColor color) {
  return SkColorSetA(color, SkColorGetA(color) / 3);
}

// Moves the lightness by |amount| of the distance left to white: 0.5 with an amount of 0.3 gives
// 0.65, and black gives 0.3. Alpha is kept.
SkColor Lighten(SkColor color, double amount) {
  color_utils::HSL hsl;
  color_utils::SkColorToHSL(color, &hsl);
  hsl.l += (1.0 - hsl.l) * amount;
  return color_utils::HSLToSkColor(hsl, SkColorGetA(color));
}

// |foreground| over |background| at |alpha|, channels truncated.
SkColor Blend(SkColor foreground, SkColor background, unsigned alpha) {
  if (alpha == 0)
    return background;
  if (alpha == 255)
    return foreground;
  // Each side is weighted by its own alpha too. White at 128 over 0xFF4274C9 gives wb = 127 * 255
  // and wf = 128 * 255, so the alpha is 255 and red is (66 * 127 + 255 * 128) / 255 = 160, or
  // 0xA0.
  unsigned wb = (255 - alpha) * SkColorGetA(background);
  unsigned wf = alpha * SkColorGetA(foreground);
  unsigned result_alpha = (wb + wf) / 255;
  // This also keeps channel() from dividing by zero when both weights are 0.
  if (result_alpha == 0)
    return SK_ColorTRANSPARENT;
  auto channel = [&](unsigned b, unsigned f) { return (b * wb + f * wf) / (wb + wf); };
  return SkColorSetARGB(result_alpha,
                        channel(SkColorGetR(background), SkColorGetR(foreground)),
                        channel(SkColorGetG(background), SkColorGetG(foreground)),
                        channel(SkColorGetB(background), SkColorGetB(foreground)));
}

bool IsThemeableImage(int id) {
  std::set<int> ids;
  OrvelleThemePack::GetThemeableImageIds(&ids);
  return ids.count(id) != 0;
}

}  // namespace

ThemeService::ThemeService() = default;

// Goes through the swap so that the supplier gets its StopUsingTheme call before the reference is
// dropped.
ThemeService::~ThemeService() {
  SwapThemeSupplier(nullptr);
}

// static
void ThemeService::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  registry->RegisterFilePathPref(kThemePackPref, base::FilePath());
  registry->RegisterStringPref(kThemeIdPref, kDefaultThemeID);
}

// static
void ThemeService::SetSystemColorsForTesting(const SystemColors& colors) {
  SystemColorsAtStart() = colors;
}

void ThemeService::Observe(int type, const NotificationSource& source,
                           const NotificationDetails& details) {
  DCHECK(type == orvelle::NOTIFICATION_EXTENSIONS_READY);
  registrar_.Remove(this, orvelle::NOTIFICATION_EXTENSIONS_READY, Source<Profile>(profile_));
  // Must be set before NotifyThemeChanged, which returns early while the service is not ready.
  ready_ = true;
  NotifyThemeChanged();
}

void ThemeService::Init(Profile* profile) {
  // Set before LoadThemePrefs, which reads the preferences through it.
  profile_ = profile;
  LoadThemePrefs();
  if (!ready_)
    registrar_.Add(this, orvelle::NOTIFICATION_EXTENSIONS_READY, Source<Profile>(profile_));
}

gfx::Image ThemeService::GetImageNamed(int id) const {
  if (theme_supplier_) {
    gfx::Image image = theme_supplier_->GetImageNamed(id);
    if (!image.IsEmpty())
      return image;
  }
  return ui::ResourceBundle::GetSharedInstance().GetImageNamed(id);
}

// Until the service is ready both steps return early, so the stored pack path and id survive a
// call made too soon.
void ThemeService::UseDefaultTheme() {
  ClearAllThemeData();
  NotifyThemeChanged();
}

void ThemeService::SetNativeTheme() {
  UseDefaultTheme();
}

// Judged by the stored id, not by the supplier: a supplier set with SetCustomDefaultTheme on a
// ready service still counts as the default theme.
bool ThemeService::UsingDefaultTheme() const {
  std::string id = GetThemeID();
  return id == kDefaultThemeID || id == kDefaultThemeGalleryID;
}

bool ThemeService::UsingNativeTheme() const {
  return UsingDefaultTheme();
}

std::string ThemeService::GetThemeID() const {
  return profile_ ? profile_->GetPrefs()->GetString(kThemeIdPref) : std::string();
}

void ThemeService::SetCustomDefaultTheme(scoped_refptr<ThemeSupplier> theme_supplier) {
  // Clearing has to come first, because it drops whatever supplier is set and would take the new
  // one with it.
  ClearAllThemeData();
  SwapThemeSupplier(std::move(theme_supplier));
  NotifyThemeChanged();
}

bool ThemeService::ShouldInitWithNativeTheme() const {
  return false;
}

gfx::ImageSkia* ThemeService::GetImageSkiaNamed(int id) const {
  if (theme_supplier_) {
    gfx::Image image = theme_supplier_->GetImageNamed(id);
    if (!image.IsEmpty()) {
      // The local image ends with this block, so the pointer is taken from the copy in the map,
      // which SwapThemeSupplier later moves to retired_images_.
      gfx::Image& kept = supplied_images_[id] = image;
      return const_cast<gfx::ImageSkia*>(kept.ToImageSkia());
    }
  }
  gfx::ImageSkia* image = ui::ResourceBundle::GetSharedInstance().GetImageSkiaNamed(id);
  return image->isNull() ? nullptr : image;
}

SkColor ThemeService::GetColor(int id) const {
  SkColor color;
  if (theme_supplier_ && theme_supplier_->GetColor(id, &color))
    return color;
  return GetDefaultColor(id);
}

// Derived colours ask GetColor, not this method, so they follow a supplier that overrides their
// base colour. The recursion ends because 1007 and 1009 lead to 1008, 1008 to the frame colour,
// and the frame and text colours are derived from nothing.
SkColor ThemeService::GetDefaultColor(int id) const {
  switch (id) {
    case 1002: return Lighten(GetColor(kColorWindowText), 0.3);
    case kColorTextBase: return GetColor(kColorWindowText);
    case 1004: return Lighten(GetColor(kColorWindowText), 0.7);
    case 1005: return Lighten(GetColor(kColorWindowText), 0.86);
    case 1006: return Lighten(GetColor(kColorWindowText), 0.4);
    case kColorSearchText: {
      SkColor background = GetColor(kColorSearchBackground);
      double white = color_utils::GetContrastRatio(SK_ColorWHITE, background);
      double black = color_utils::GetContrastRatio(SK_ColorBLACK, background);
      // The better contrast wins, and white wins a tie.
      return white >= black ? SK_ColorWHITE : SK_ColorBLACK;
    }
    case kColorSearchBackground: {
      SkColor frame = GetColor(kColorFrame);
      // The background is pushed away from the frame: a dark frame is mixed with white, a light
      // one with black.
      bool dark = color_utils::GetLuminanceForColor(frame) < 128;
      return Blend(dark ? SK_ColorWHITE : SK_ColorBLACK, frame, 128);
    }
    case kColorSearchBackgroundDim:
      return Blend(GetColor(kColorSearchBackground), SK_ColorBLACK, 230);
  }
  const SystemColors& system = SystemColorsAtStart();
  switch (id) {
    case 0: return 0xFF4274C9;
    case 1: return 0xFFA1B6E4;
    case 2: return 0xFF536A8B;
    case 3: return 0xFF7E8B9C;
    case 4: return 0xFFDFDFDF;
    case 5: case 7: case 14: return 0xFF000000;
    case 6: return 0xFF404040;
    case kColorWindowBackground: return system.window_background;
    case kColorWindowText: return system.window_text;
    case kColorHotTrack: return system.hot_track;
    case kColorHotTrackFaint: return DivideAlphaBy3(system.hot_track);
    case 12: return 0xFF969696;
    case 13: return 0xFFE5E5E5;
    case 15: return 0xFF063774;
    case 16: return DivideAlphaBy3(0xFF063774);
    case 17: return 0x00000000;
    case 1000: return 0xFFFFFFFF;
    case 1001: return 0xFFAAAAAB;
  }
  // An id without a default gives opaque red.
  return 0xFFFF0000;
}

bool ThemeService::GetDisplayProperty(int id, int* result) const {
  if (theme_supplier_ && theme_supplier_->GetDisplayProperty(id, result))
    return true;
  switch (id) {
    case 24: *result = 8; return true;
    case 25: case 26: *result = 0; return true;
  }
  // *result is not written here for an id without a default, so callers must check the return
  // value.
  return false;
}

bool ThemeService::ShouldUseNativeFrame() const {
  return orvelle::ThemeShouldUseNativeFrame();
}

bool ThemeService::HasCustomImage(int id) const {
  return IsThemeableImage(id) && theme_supplier_ && theme_supplier_->HasCustomImage(id);
}

// The caller adopts the result in both cases. The fallback object merely points at the bundle's
// bytes and does not copy them.
base::RefCountedMemory* ThemeService::GetRawData(int id, ui::ScaleFactor scale_factor) const {
  if (theme_supplier_) {
    if (base::RefCountedMemory* data = theme_supplier_->GetRawData(id, scale_factor))
      return data;
  }
  std::string_view data = ui::ResourceBundle::GetSharedInstance().GetRawDataResourceForScale(
      id, ui::SCALE_FACTOR_100P);
  return data.empty() ? nullptr : new base::RefCountedStaticMemory(data.data(), data.size());
}

// While not ready, the stored path and id must stay as they are. ready_ is set only once Init has
// stored a profile, so profile_ can be used below without a check.
void ThemeService::ClearAllThemeData() {
  if (!ready_)
    return;
  SwapThemeSupplier(nullptr);
  FreePlatformCaches();
  profile_->GetPrefs()->ClearPref(kThemePackPref);
  profile_->GetPrefs()->SetString(kThemeIdPref, kDefaultThemeID);
}

void ThemeService::LoadThemePrefs() {
  std::string current_id = GetThemeID();
  if (current_id == kDefaultThemeID) {
    // On a first Init ready_ is still false here, so UseDefaultTheme neither writes preferences
    // nor notifies. That is why the flag is set afterwards.
    if (ShouldInitWithNativeTheme())
      SetNativeTheme();
    else
      UseDefaultTheme();
    ready_ = true;
    return;
  }
  base::FilePath path = profile_->GetPrefs()->GetFilePath(kThemePackPref);
  if (!path.empty()) {
    SwapThemeSupplier(OrvelleThemePack::LoadFromFile(path, current_id));
    // A failed load leaves no supplier and ready_ unchanged, which makes Init register for the
    // extensions notification.
    if (theme_supplier_)
      ready_ = true;
  }
}

void ThemeService::NotifyThemeChanged() {
  if (!ready_)
    return;
  NotificationService* service = NotificationService::current();
  if (!service)
    return;
  service->Notify(orvelle::NOTIFICATION_THEME_CHANGED, Source<ThemeService>(this),
                  NotificationService::NoDetails());
}

// Nothing to free here; ClearAllThemeData calls this hook after the supplier is gone, for
// subclasses that cache.
void ThemeService::FreePlatformCaches() {}

void ThemeService::SwapThemeSupplier(scoped_refptr<ThemeSupplier> theme_supplier) {
  if (theme_supplier_)
    theme_supplier_->StopUsingTheme();
  // Clearing the map alone would free images that GetImageSkiaNamed has handed out.
  for (auto& image : supplied_images_)
    retired_images_.push_back(image.second);
  supplied_images_.clear();
  // The parameter now holds the old supplier and releases it on return, after both have been told
  // of the change.
  theme_supplier_.swap(theme_supplier);
  if (theme_supplier_)
    theme_supplier_->StartUsingTheme();
}
