// The colours of the program's own windows by KessamoColorType id, for the
// theme that the user profile's "kessamo.theme.id" names: a common table
// that both themes share and a small table of overrides per theme. Images
// and raw data come straight from the shared resource bundle. There is one
// per process, owned by the process object; UI thread only.
#pragma once

#include <map>

#include "ui/base/theme_provider.h"

class PrefRegistrySimple;
class Profile;

class KessamoThemeService : public ui::ThemeProvider {
 public:
  using ColorTable = std::map<int, SkColor>;

  static constexpr char kThemeIdPref[] = "kessamo.theme.id";

  KessamoThemeService();
  KessamoThemeService(const KessamoThemeService&) = delete;
  KessamoThemeService& operator=(const KessamoThemeService&) = delete;
  ~KessamoThemeService() override;

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);

  // The colours every theme starts from, and the overrides of theme 1 and 2.
  static const ColorTable& CommonColorTable();
  static const ColorTable& ThemeColorTable(int theme_id);

  // Selects the theme of |profile|; a stored id outside 1-2 means theme 2.
  void Init(Profile* profile);
  int theme_id() const { return theme_id_; }

  // ui::ThemeProvider:
  gfx::ImageSkia* GetImageSkiaNamed(int id) const override;
  SkColor GetColor(int id) const override;
  bool GetDisplayProperty(int id, int* result) const override;
  bool ShouldUseNativeFrame() const override;
  bool HasCustomImage(int id) const override;
  base::RefCountedMemory* GetRawData(int id, ui::ScaleFactor scale_factor) const override;

 private:
  int theme_id_ = 0;
  const ColorTable* common_table_;
  const ColorTable* theme_table_ = nullptr;
};

// The process's service, which GetThemeColor asks. Until the process object
// hands its own over, a service that was never initialised answers (the
// common table alone, as theme 1 does).
KessamoThemeService* GetProcessKessamoThemeService();
// Not owned; null goes back to the built-in service.
void SetProcessKessamoThemeService(KessamoThemeService* service);
