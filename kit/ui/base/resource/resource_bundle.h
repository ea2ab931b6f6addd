#ifndef UI_BASE_RESOURCE_RESOURCE_BUNDLE_H_
#define UI_BASE_RESOURCE_RESOURCE_BUNDLE_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_path.h"
#include "base/strings/string16.h"
#include "ui/base/layout.h"
#include "ui/gfx/font.h"
#include "ui/gfx/image/image.h"
#include "ui/gfx/image/image_skia.h"

namespace ui {

class DataPack;

// The program's texts, images and raw data by numeric id, from resource
// packs. Packs are looked for in the resource folder (the folder of the
// program's module unless SetResourcesDirectory says otherwise); the locale
// pack is "locales/<locale>.pak" inside it.
//
// A missing id gives an empty result: an empty string, an empty image,
// empty data. Packs are loaded on the UI thread at start-up; lookups may
// come from any thread.
class ResourceBundle {
 public:
  enum FontStyle {
    SmallFont,
    BaseFont,
    BoldFont,
    MediumFont,
    MediumBoldFont,
    LargeFont,
    LargeBoldFont,
  };

  // The localized string that gives the smallest UI font size in pixels.
  static constexpr int kMinimumFontSizeStringId = 9000;

  // Creates the shared bundle, loads the common packs and the locale pack;
  // returns the locale loaded ("" when its pack is missing).
  static std::string InitSharedInstanceWithLocale(const std::string& pref_locale);
  static void CleanupSharedInstance();
  static bool HasSharedInstance();
  static ResourceBundle& GetSharedInstance();

  static void SetResourcesDirectory(const base::FilePath& dir);
  static base::FilePath GetResourcesDirectory();
  // A pack linked into the program, loaded first by LoadCommonResources.
  // The bytes must live as long as the process.
  static void SetEmbeddedDataPack(const uint8_t* data, size_t length);

  // The program's packs, in order: the embedded pack, "orvelle_100_percent.pak",
  // "orvelle_200_percent.pak" only when the display scale is above 1.5, and
  // "resources.pak" when there is one.
  void LoadCommonResources();
  void AddDataPackFromPath(const base::FilePath& path, ScaleFactor scale_factor);
  void AddDataPackFromBuffer(const uint8_t* data, size_t length, ScaleFactor scale_factor);
  // Loads "locales/<pref_locale>.pak"; returns the locale or "".
  std::string LoadLocaleResources(const std::string& pref_locale);
  void UnloadLocaleResources();
  const std::string& loaded_locale() const { return locale_; }

  // The text from the locale pack, else from the other packs.
  base::string16 GetLocalizedString(int message_id);
  // The image with 100 % and 200 % representations from the packs of those
  // scales; never null (an empty image when the id is missing).
  gfx::ImageSkia* GetImageSkiaNamed(int resource_id);
  gfx::Image& GetImageNamed(int resource_id);
  // Bytes of the first pack holding the id (100 % packs before 200 % ones).
  std::string_view GetRawDataResource(int resource_id) const;
  std::string_view GetRawDataResourceForScale(int resource_id, ScaleFactor scale_factor) const;

  // The UI font of a style; never smaller than the locale's minimum size.
  const gfx::Font& GetFont(FontStyle style);
  int GetMinimumFontSize();

 private:
  ResourceBundle();
  ~ResourceBundle();

  bool LoadRawPng(int resource_id, ScaleFactor scale_factor, std::string_view* data) const;
  void AddPack(std::unique_ptr<DataPack> pack);

  std::vector<std::unique_ptr<DataPack>> data_packs_;
  std::unique_ptr<DataPack> locale_pack_;
  std::string locale_;
  std::mutex images_lock_;
  std::map<int, gfx::Image> images_;
  gfx::Image empty_image_;
  std::map<FontStyle, gfx::Font> fonts_;
  int minimum_font_size_ = -1;
};

}  // namespace ui

#endif  // UI_BASE_RESOURCE_RESOURCE_BUNDLE_H_
