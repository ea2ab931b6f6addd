// The theme of one profile: the built-in default colours, images and
// display properties, optionally overridden by the theme data pack that
// the profile's "extensions.theme.pack" and "extensions.theme.id" name.
// A pack that cannot be loaded leaves the defaults in force and the service
// not ready until the extensions are (notification 4). UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/themes/theme_supplier.h"
#include "ui/base/theme_provider.h"

class PrefRegistrySimple;
class Profile;

class ThemeService : public NotificationObserver, public ui::ThemeProvider {
 public:
  static constexpr char kThemePackPref[] = "extensions.theme.pack";
  static constexpr char kThemeIdPref[] = "extensions.theme.id";
  // The ids that stand for the built-in theme.
  static constexpr char kDefaultThemeID[] = "";
  static constexpr char kDefaultThemeGalleryID[] = "hkacjpbfdknhflllbcmjibkdeoafencn";

  // The system colours the defaults take for ids 8, 9 and 10, read once at
  // program start.
  struct SystemColors {
    SkColor window_background;
    SkColor window_text;
    SkColor hot_track;
  };

  ThemeService();
  ThemeService(const ThemeService&) = delete;
  ThemeService& operator=(const ThemeService&) = delete;
  ~ThemeService() override;

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);
  static void SetSystemColorsForTesting(const SystemColors& colors);

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source,
               const NotificationDetails& details) override;

  virtual void Init(Profile* profile);
  virtual gfx::Image GetImageNamed(int id) const;
  virtual void UseDefaultTheme();
  virtual void SetNativeTheme();
  virtual bool UsingDefaultTheme() const;
  virtual bool UsingNativeTheme() const;
  virtual std::string GetThemeID() const;
  virtual void SetCustomDefaultTheme(scoped_refptr<ThemeSupplier> theme_supplier);
  virtual bool ShouldInitWithNativeTheme() const;

  bool ready() const { return ready_; }
  ThemeSupplier* theme_supplier() const { return theme_supplier_.get(); }

  // ui::ThemeProvider:
  gfx::ImageSkia* GetImageSkiaNamed(int id) const override;
  SkColor GetColor(int id) const override;
  bool GetDisplayProperty(int id, int* result) const override;
  bool ShouldUseNativeFrame() const override;
  bool HasCustomImage(int id) const override;
  base::RefCountedMemory* GetRawData(int id, ui::ScaleFactor scale_factor) const override;

 protected:
  virtual void ClearAllThemeData();
  virtual void LoadThemePrefs();
  virtual void NotifyThemeChanged();
  virtual void FreePlatformCaches();

 private:
  void SwapThemeSupplier(scoped_refptr<ThemeSupplier> theme_supplier);
  // The colours of no pack: the derived ones, then the defaults.
  SkColor GetDefaultColor(int id) const;

  bool ready_ = false;
  Profile* profile_ = nullptr;
  scoped_refptr<ThemeSupplier> theme_supplier_;
  // Images handed out by pointer stay alive for the service's life, also
  // those of a supplier that was swapped out.
  mutable std::map<int, gfx::Image> supplied_images_;
  std::vector<gfx::Image> retired_images_;
  NotificationRegistrar registrar_;
};
