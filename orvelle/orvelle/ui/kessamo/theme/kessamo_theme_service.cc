/*
 * Resolves a colour id in two steps: the selected theme's overrides first, then the common table.
 * Init reads the theme id from the profile's preferences and picks the override table; before that
 * the pointer is null and the common table answers alone. The tables are function-local statics,
 * so a service can keep plain pointers to them. The free functions at the end hold the
 * process-wide service and build a fallback when none is set.
 */
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_theme_service.h"

#include "base/logging.h"
#include "base/memory/ref_counted_memory.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/themes/theme_native_frame.h"
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_color_type.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

constexpr int kDefaultThemeId = 1;
constexpr int kDarkThemeId = 2;

KessamoThemeService* g_process_service = nullptr;

}  // namespace

KessamoThemeService::KessamoThemeService() : common_table_(&CommonColorTable()) {}

KessamoThemeService::~KessamoThemeService() {
  // Destroying some other service must leave the registered one in place.
  if (g_process_service == this)
    g_process_service = nullptr;
}

// static
void KessamoThemeService::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  // Has to run before Init reads the preference. The default makes a profile with nothing stored
  // choose theme 1.
  registry->RegisterIntegerPref(kThemeIdPref, kDefaultThemeId);
}

// static
const KessamoThemeService::ColorTable& KessamoThemeService::CommonColorTable() {
  // Has a row for each id from 0 to 45. A new id needs a row here as well as a higher Count, or
  // GetColor ends at its white fallback.
  static const ColorTable table = {
      {0, 0xFF0EBEFF},  {1, 0xFF009BD5},  {2, 0xFF0EBEFF},  {3, 0xFFFFFFFF},
      {4, 0xFF536777},  {5, 0xFFFFFFFF},  {6, 0xFFFFFFFF},  {7, 0xFFD0D7DD},
      {8, 0xFF536777},  {9, 0xFF8D9AA4},  {10, 0xFFA1B2BF}, {11, 0xFF2C4457},
      {12, 0xFFFB7299}, {13, 0xFFD7D7D7}, {14, 0xFFF5F5F5}, {15, 0xFFD7D7D7},
      {16, 0xFF0EBEFF}, {17, 0xFF0EBEFF}, {18, 0xFF0EBEFF}, {19, 0xFF009BD5},
      {20, 0xFF009BD5}, {21, 0xFFD7D7D7}, {22, 0xFF009BD5}, {23, 0xFF009BD5},
      {24, 0xFF8D9AA4}, {25, 0xFF8D9AA4}, {26, 0xFF8D9AA4}, {27, 0xFF8D9AA4},
      {28, 0xFF0EBEFF}, {29, 0xFF0EBEFF}, {30, 0xFF8D9AA4}, {31, 0xFF8D9AA4},
      {32, 0xFF0EBEFF}, {33, 0xFFFFFFFF}, {34, 0xFFF5F5F5}, {35, 0xFFEAF8FF},
      {36, 0xFFEAF8FF}, {37, 0xFFEDF1F5}, {38, 0xFFFFFFFF}, {39, 0xFFF7F9FA},
      {40, 0xFFEDF1F5}, {41, 0xFFD7D7D7}, {42, 0xFF0EBEFF}, {43, 0xFFEBEBEB},
      {44, 0xFFA6DAF6}, {45, 0xFFFFA0A0},
  };
  return table;
}

// static
const KessamoThemeService::ColorTable& KessamoThemeService::ThemeColorTable(int theme_id) {
  static const ColorTable default_theme;
  // Id 3 has no row, so it keeps the common 0xFFFFFFFF in this theme too.
  static const ColorTable dark_theme = {
      {0, 0xFF282828}, {1, 0xFF323232}, {2, 0xFF323232},
      {4, 0xFF0EBEFF}, {5, 0xFF282828}, {6, 0xFF282828},
  };
  return theme_id == kDarkThemeId ? dark_theme : default_theme;
}

void KessamoThemeService::Init(Profile* profile) {
  int theme_id = profile->GetPrefs()->GetInteger(kThemeIdPref);
  // A stored 0, 3 or -1 becomes 2, unlike a missing value, which gives the registered default of
  // 1.
  if (theme_id < kDefaultThemeId || theme_id > kDarkThemeId)
    theme_id = kDarkThemeId;
  theme_id_ = theme_id;
  theme_table_ = &ThemeColorTable(theme_id_);
}

gfx::ImageSkia* KessamoThemeService::GetImageSkiaNamed(int id) const {
  return ui::ResourceBundle::GetSharedInstance().GetImageSkiaNamed(id);
}

SkColor KessamoThemeService::GetColor(int id) const {
  DCHECK(id >= KessamoColorType::Theme && id < KessamoColorType::Count);
  if (theme_table_) {
    auto found = theme_table_->find(id);
    if (found != theme_table_->end())
      return found->second;
  }
  auto found = common_table_->find(id);
  if (found != common_table_->end())
    return found->second;
  // Reached when neither table has the id. Where the check does not end the process, the caller
  // gets opaque white.
  DCHECK(false) << "not define color";
  return 0xFFFFFFFF;
}

bool KessamoThemeService::GetDisplayProperty(int id, int* result) const {
  // |result| is left untouched, so the caller's own value stays.
  return false;
}

bool KessamoThemeService::ShouldUseNativeFrame() const {
  return orvelle::ThemeShouldUseNativeFrame();
}

bool KessamoThemeService::HasCustomImage(int id) const {
  return false;
}

base::RefCountedMemory* KessamoThemeService::GetRawData(int id,
                                                        ui::ScaleFactor scale_factor) const {
  std::string_view data =
      ui::ResourceBundle::GetSharedInstance().GetRawDataResourceForScale(id, scale_factor);
  // The wrapper points at the bundle's bytes without copying them; empty data gives null, not an
  // empty object.
  return data.empty() ? nullptr : new base::RefCountedStaticMemory(data.data(), data.size());
}

KessamoThemeService* GetProcessKessamoThemeService() {
  if (g_process_service)
    return g_process_service;
  // Built on first need and never deleted, so the pointer stays valid through shutdown.
  static KessamoThemeService* built_in = new KessamoThemeService;
  return built_in;
}

void SetProcessKessamoThemeService(KessamoThemeService* service) {
  g_process_service = service;
}
