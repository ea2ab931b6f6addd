// A theme data pack: a read-only resource-pack file that overrides a few
// colours, tints, display properties and the two themeable images of the
// built-in theme. Resources inside the pack (little-endian, packed):
//
//   0xFFFE  header: int32 version (31), int32 unused, 16 bytes theme id
//   0xFFFD  6 tints of {int32 id, float64 hue, saturation, lightness}
//   0xFFFC  18 colours of {int32 id, uint32 ARGB}
//   0xFFFB  3 display properties of {int32 id, int32 value}
//   0xFFFA  int32 persistent ids of the images the pack has, ended by -1
//   0xFFF9  float32 scales the pack was made for (not examined)
//   persistent id + 2 x i   PNG of an image at the i-th supported scale
//
// Every resource is checked for its length before anything is read from
// it, so a short or corrupt file is refused at load rather than read past
// its end. The tables are views into the mapped file. Loading and image
// lookups run on the UI thread; the pack is destroyed on the FILE thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_path.h"
#include "orvelle/orvelle/themes/theme_supplier.h"

namespace ui {
class DataPack;
}

class OrvelleThemePack : public ThemeSupplier {
 public:
  static constexpr int kVersion = 31;
  static constexpr size_t kThemeIdLength = 16;

  // The pack at |path| when it opens, is whole, and its header carries
  // version 31 and the first 16 characters of |expected_id|; else null.
  static scoped_refptr<OrvelleThemePack> LoadFromFile(const base::FilePath& path,
                                                      const std::string& expected_id);
  // The image ids a pack can replace.
  static void GetThemeableImageIds(std::set<int>* result);

  // ThemeSupplier:
  bool GetTint(int id, color_utils::HSL* hsl) const override;
  bool GetColor(int id, SkColor* color) const override;
  bool GetDisplayProperty(int id, int* result) const override;
  gfx::Image GetImageNamed(int id) override;
  base::RefCountedMemory* GetRawData(int id, ui::ScaleFactor scale_factor) const override;
  bool HasCustomImage(int id) const override;

 private:
  OrvelleThemePack();
  ~OrvelleThemePack() override;

  // False when a resource is missing, short or malformed.
  bool ReadTables(const std::string& expected_id);
  // The pack's bytes of image |id| at |scale_factor|, or empty.
  std::string_view GetImageBytes(int id, ui::ScaleFactor scale_factor) const;

  std::unique_ptr<ui::DataPack> data_pack_;
  std::string_view tints_;
  std::string_view colors_;
  std::string_view display_properties_;
  std::string_view source_images_;
  const std::vector<ui::ScaleFactor> scale_factors_;
  std::map<int, gfx::Image> images_;
};
