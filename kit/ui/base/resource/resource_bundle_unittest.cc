/*
 * Runs the shared bundle against a small resource folder written afresh for each test. The fixture
 * writes the packs and points the bundle at the folder; each test then sets the display scale if
 * it matters and only afterwards initializes the bundle, because the scale decides which packs are
 * loaded. Solid colours that differ per pack show where an image came from.
 */
#include "ui/base/resource/resource_bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui/base/resource/data_pack_index.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/display.h"

namespace ui {
namespace {

constexpr int kTitleId = 100;
constexpr int kIconId = 5000;
// Stored in the 200 % pack alone, to exercise the case where the 100 % image is missing.
constexpr int kOnlyLargeIconId = 5001;
constexpr int kRawId = 6000;

// One colour fills the whole square, so a single pixel is enough to tell which pack supplied it.
std::string Png(int size, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(size, size);
  bitmap.eraseColor(color);
  std::vector<unsigned char> png;
  gfx::PNGCodec::Encode(bitmap, &png);
  return std::string(png.begin(), png.end());
}

// Writes each unit low byte first, the order in which the bundle puts UTF-16 text together.
std::string Utf16(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// A resource folder as the program installs it.
class ResourceBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("resource_bundle_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "locales");
    Write("locales/zh-CN.pak",
          DataPackIndex::Build({{kTitleId, Utf16(u"直播间")},
                                {ResourceBundle::kMinimumFontSizeStringId, Utf16(u"14")}},
                               DataPackIndex::UTF16));
    // The same icon id is red at 8 pixels here and green at 16 pixels in the 200 % pack.
    Write("orvelle_100_percent.pak",
          DataPackIndex::Build({{kIconId, Png(8, SK_ColorRED)}}, DataPackIndex::BINARY));
    Write("orvelle_200_percent.pak",
          DataPackIndex::Build({{kIconId, Png(16, SK_ColorGREEN)},
                                {kOnlyLargeIconId, Png(16, SK_ColorBLUE)}},
                               DataPackIndex::BINARY));
    Write("resources.pak", DataPackIndex::Build({{kRawId, "raw-bytes"}}, DataPackIndex::BINARY));
    ResourceBundle::SetResourcesDirectory(base::FilePath(dir_.string()));
  }

  void TearDown() override {
    // Without this the next test would hit the check against initializing twice. The folder is
    // removed last, after the bundle has let go of its packs.
    ResourceBundle::CleanupSharedInstance();
    gfx::Display::SetForcedDeviceScaleFactorForTesting(0);
    std::filesystem::remove_all(dir_);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
};

TEST_F(ResourceBundleTest, LoadsLocaleTextsAndMissingIdsAreEmpty) {
  EXPECT_EQ("zh-CN", ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
  ResourceBundle& bundle = ResourceBundle::GetSharedInstance();
  EXPECT_EQ(u"直播间", bundle.GetLocalizedString(kTitleId));
  // 12345 is a valid id that no pack holds, while -1 is outside the id range; both must give an
  // empty text.
  EXPECT_EQ(u"", bundle.GetLocalizedString(12345));
  EXPECT_EQ(u"", bundle.GetLocalizedString(-1));
  EXPECT_EQ(14, bundle.GetMinimumFontSize());
  // The 14 comes from the locale's minimum size, so this expects a default font no larger than
  // that.
  EXPECT_EQ(14, bundle.GetFont(ResourceBundle::BaseFont).GetFontSize());
  EXPECT_EQ(gfx::Font::BOLD, bundle.GetFont(ResourceBundle::BoldFont).GetStyle());
}

TEST_F(ResourceBundleTest, RefusesLocalesThatLeaveTheFolder) {
  // The pack is well formed and sits exactly where "locales/../evil.pak" would lead, so an empty
  // title shows that the name was refused and not that the file was missing.
  Write("evil.pak", DataPackIndex::Build({{kTitleId, Utf16(u"x")}}, DataPackIndex::UTF16));
  EXPECT_EQ("", ResourceBundle::InitSharedInstanceWithLocale("../evil"));
  EXPECT_EQ(u"", ResourceBundle::GetSharedInstance().GetLocalizedString(kTitleId));
}

TEST_F(ResourceBundleTest, ImagesAtOneHundredPercent) {
  // 1.5 is the boundary value, at which the 200 % pack must still be left out.
  gfx::Display::SetForcedDeviceScaleFactorForTesting(1.5f);
  ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  ResourceBundle& bundle = ResourceBundle::GetSharedInstance();
  gfx::ImageSkia* icon = bundle.GetImageSkiaNamed(kIconId);
  ASSERT_FALSE(icon->isNull());
  EXPECT_EQ(gfx::Size(8, 8), icon->size());
  EXPECT_EQ(SK_ColorRED, icon->GetRepresentation(1.0f).sk_bitmap().getColor(0, 0));
  // The 200 % pack is not loaded at 1.5: the large rep is resized.
  const gfx::ImageSkiaRep& large = icon->GetRepresentation(2.0f);
  // 8 pixels doubled give 16. Red at (8, 8), a point outside the original image, shows that the
  // pixels were enlarged from the 100 % pack.
  EXPECT_EQ(gfx::Size(16, 16), large.pixel_size());
  EXPECT_EQ(SK_ColorRED, large.sk_bitmap().getColor(8, 8));
  EXPECT_TRUE(bundle.GetImageSkiaNamed(kOnlyLargeIconId)->isNull());
  // The same pointer must come back, since callers keep it.
  EXPECT_EQ(icon, bundle.GetImageSkiaNamed(kIconId));
  EXPECT_EQ("raw-bytes", bundle.GetRawDataResource(kRawId));
  EXPECT_TRUE(bundle.GetRawDataResource(kIconId + 100).empty());
}

TEST_F(ResourceBundleTest, ImagesAtTwoHundredPercent) {
  gfx::Display::SetForcedDeviceScaleFactorForTesting(2.0f);
  ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  ResourceBundle& bundle = ResourceBundle::GetSharedInstance();
  gfx::ImageSkia* icon = bundle.GetImageSkiaNamed(kIconId);
  // With both packs loaded each scale has its own colour, so neither image was resized from the
  // other.
  EXPECT_EQ(SK_ColorGREEN, icon->GetRepresentation(2.0f).sk_bitmap().getColor(0, 0));
  EXPECT_EQ(SK_ColorRED, icon->GetRepresentation(1.0f).sk_bitmap().getColor(0, 0));
  // Only a 200 % image: its DIP size is half its pixels.
  gfx::ImageSkia* large_only = bundle.GetImageSkiaNamed(kOnlyLargeIconId);
  EXPECT_EQ(gfx::Size(8, 8), large_only->size());
}

}  // namespace
}  // namespace ui
