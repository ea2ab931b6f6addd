/*
 * Runs OrvelleThemePack against real files in a temporary folder. Most tests start from the
 * resources of GoodPack, change or drop some, build them into pack bytes with DataPackIndex and
 * load the result. One group checks the answers of an accepted pack, including an image resized
 * from another scale; the others check which differences LoadFromFile tolerates and which make it
 * return null.
 */
#include "orvelle/orvelle/themes/orvelle_theme_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "base/memory/ref_counted_memory.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/themes/theme_pack_test_util.h"
#include "ui/base/resource/data_pack_index.h"
#include "ui/gfx/image/image_skia.h"

namespace {

using theme_pack_test::Append32;
using theme_pack_test::GoodPack;
using theme_pack_test::kFrame200;
using theme_pack_test::kFrameImage;
using theme_pack_test::kThemeId;
using theme_pack_test::kToolbarImage;

// Declaration order matters: ui_thread_ takes the address of loop_, so loop_ is built first and
// destroyed last. The pair makes the test's thread the UI thread, which LoadFromFile checks with a
// DCHECK.
class OrvelleThemePackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.CreateUniqueTempDir()); }

  base::FilePath Write(const std::map<uint16_t, std::string>& resources) {
    return WriteBytes(ui::DataPackIndex::Build(resources, ui::DataPackIndex::BINARY));
  }

  // Each call gets a new file name, so a pack loaded earlier in the test keeps its file unchanged.
  // The temporary stream closes at the end of its statement, so the bytes are written before the
  // path is returned.
  base::FilePath WriteBytes(const std::string& bytes) {
    base::FilePath path = dir_.path().Append("theme" + std::to_string(++count_) + ".pak");
    std::ofstream(path.value(), std::ios::binary) << bytes;
    return path;
  }

  base::MessageLoopForUI loop_;
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  base::ScopedTempDir dir_;
  int count_ = 0;
};

TEST_F(OrvelleThemePackTest, AnswersItsTables) {
  scoped_refptr<OrvelleThemePack> pack = OrvelleThemePack::LoadFromFile(Write(GoodPack()), kThemeId);
  ASSERT_TRUE(pack);
  SkColor color = 0;
  EXPECT_TRUE(pack->GetColor(5, &color));
  EXPECT_EQ(0xFF000005u, color);
  // Id 3 is in records 3 and 17 of GoodPack, the latter with colour 0xFF000011; the first record
  // has to win.
  EXPECT_TRUE(pack->GetColor(3, &color));
  EXPECT_EQ(0xFF000003u, color);
  EXPECT_FALSE(pack->GetColor(40, &color));
  color_utils::HSL hsl;
  EXPECT_TRUE(pack->GetTint(2, &hsl));
  EXPECT_DOUBLE_EQ(0.2, hsl.h);
  EXPECT_DOUBLE_EQ(0.5, hsl.s);
  EXPECT_DOUBLE_EQ(0.25, hsl.l);
  // The tint ids run from 0 to 5, so 6 is the first one absent.
  EXPECT_FALSE(pack->GetTint(6, &hsl));
  int value = 0;
  EXPECT_TRUE(pack->GetDisplayProperty(25, &value));
  EXPECT_EQ(250, value);
  EXPECT_FALSE(pack->GetDisplayProperty(27, &value));
  EXPECT_TRUE(pack->HasCustomImage(kFrameImage));
  EXPECT_FALSE(pack->HasCustomImage(kToolbarImage));
  // 30001 has no persistent id, so this fails before the pack's image list is read.
  EXPECT_FALSE(pack->HasCustomImage(30001));
}

TEST_F(OrvelleThemePackTest, ImagesComeFromTheScalesThePackHas) {
  scoped_refptr<OrvelleThemePack> pack = OrvelleThemePack::LoadFromFile(Write(GoodPack()), kThemeId);
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->GetImageNamed(kToolbarImage).IsEmpty());
  EXPECT_TRUE(pack->GetImageNamed(30001).IsEmpty());
  // Raw data is never resized: the pack has no 100 % PNG, so the answer is null although
  // GetImageNamed can make that scale.
  EXPECT_EQ(nullptr, pack->GetRawData(kFrameImage, ui::SCALE_FACTOR_100P));
  // Not one of the supported scales, so no resource id can be formed for it.
  EXPECT_EQ(nullptr, pack->GetRawData(kFrameImage, ui::SCALE_FACTOR_NONE));
  scoped_refptr<base::RefCountedMemory> raw(pack->GetRawData(kFrameImage, ui::SCALE_FACTOR_200P));
  ASSERT_TRUE(raw);

  // Only a 200 % PNG of 33 x 21: the 100 % image is it halved, rounded up.
  gfx::Image image = pack->GetImageNamed(kFrameImage);
  ASSERT_FALSE(image.IsEmpty());
  const gfx::ImageSkia* skia = image.ToImageSkia();
  EXPECT_EQ(gfx::Size(17, 11), skia->size());
  const gfx::ImageSkiaRep& low = skia->GetRepresentation(1.0f);
  EXPECT_EQ(gfx::Size(17, 11), low.pixel_size());
  // A pixel in the middle of 17 x 11, away from edges where resizing could blend.
  EXPECT_EQ(SK_ColorBLUE, low.sk_bitmap().getColor(8, 5));
  EXPECT_EQ(gfx::Size(33, 21), skia->GetRepresentation(2.0f).pixel_size());
  // Cached: the same image again.
  EXPECT_EQ(image.ToImageSkia()->size(), pack->GetImageNamed(kFrameImage).ToImageSkia()->size());

  // Raw bytes outlive the pack.
  pack = nullptr;
  EXPECT_EQ(0, std::memcmp(raw->front(), "\x89PNG", 4));
}

TEST_F(OrvelleThemePackTest, RefusesPacksItCannotTrust) {
  // Copies GoodPack and replaces one resource, so each case differs from a loadable pack in a
  // single place.
  auto with = [](uint16_t id, const std::string& bytes) {
    auto resources = GoodPack();
    resources[id] = bytes;
    return resources;
  };
  auto without = [](uint16_t id) {
    auto resources = GoodPack();
    resources.erase(id);
    return resources;
  };
  std::string header = GoodPack()[0xFFFE];
  // Rewrites only the first four bytes, leaving the theme id valid so that the version alone
  // decides.
  auto version = [&](uint32_t v) {
    std::string changed = header;
    std::string bytes;
    Append32(&bytes, v);
    changed.replace(0, 4, bytes);
    return changed;
  };
  // One id and no -1. Its 4 bytes pass the multiple-of-four check, so only the check of the last
  // entry can refuse it.
  std::string no_end;
  Append32(&no_end, 39);
  // The cut lengths sit just inside the limits: 20 header bytes leave 12 of the id's 16, 143 is
  // one less than 18 x 8, 16 bytes hold two of the three display properties, and 6 bytes end the
  // image list in the middle of its second entry.
  const struct {
    const char* why;
    std::map<uint16_t, std::string> resources;
    std::string expected_id;
  } kCases[] = {
      {"version 30", with(0xFFFE, version(30)), kThemeId},
      {"version 32", with(0xFFFE, version(32)), kThemeId},
      {"other theme id", GoodPack(), "zbcdefghijklmnopqrstuvwxyz"},
      {"expected id of 15 characters", GoodPack(), "abcdefghijklmno"},
      {"header cut in the id", with(0xFFFE, header.substr(0, 20)), kThemeId},
      {"header of 2 bytes", with(0xFFFE, header.substr(0, 2)), kThemeId},
      {"no header", without(0xFFFE), kThemeId},
      {"no tints", without(0xFFFD), kThemeId},
      {"no colours", without(0xFFFC), kThemeId},
      {"no display properties", without(0xFFFB), kThemeId},
      {"no image list", without(0xFFFA), kThemeId},
      {"no scale list", without(0xFFF9), kThemeId},
      {"five tints", with(0xFFFD, GoodPack()[0xFFFD].substr(0, 5 * 28)), kThemeId},
      {"colour table one byte short", with(0xFFFC, GoodPack()[0xFFFC].substr(0, 143)), kThemeId},
      {"colour table one byte long", with(0xFFFC, GoodPack()[0xFFFC] + "x"), kThemeId},
      {"two display properties", with(0xFFFB, GoodPack()[0xFFFB].substr(0, 16)), kThemeId},
      {"image list without its end", with(0xFFFA, no_end), kThemeId},
      {"image list cut in an id", with(0xFFFA, GoodPack()[0xFFFA].substr(0, 6)), kThemeId},
      {"empty image list", with(0xFFFA, ""), kThemeId},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.why);
    EXPECT_FALSE(OrvelleThemePack::LoadFromFile(Write(test_case.resources), test_case.expected_id));
  }
}

TEST_F(OrvelleThemePackTest, AcceptsLongerIdsAndOtherScales) {
  // The 16 characters that are compared match; the tail is ignored.
  EXPECT_TRUE(OrvelleThemePack::LoadFromFile(Write(GoodPack()), "abcdefghijklmnopXXXX"));
  auto resources = GoodPack();
  std::string scales;
  // A scale that is not among the supported ones must not matter, as the list is required but not
  // examined.
  Append32(&scales, 0x3FC00000);  // 1.5f only
  resources[0xFFF9] = scales;
  EXPECT_TRUE(OrvelleThemePack::LoadFromFile(Write(resources), kThemeId));
}

TEST_F(OrvelleThemePackTest, RefusesFilesThatAreNoPack) {
  std::string whole = ui::DataPackIndex::Build(GoodPack(), ui::DataPackIndex::BINARY);
  // Cuts range from an empty file to one lacking just its last byte.
  for (size_t length : {size_t{0}, size_t{5}, size_t{60}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(OrvelleThemePack::LoadFromFile(WriteBytes(whole.substr(0, length)), kThemeId));
  }
  std::string garbage(whole.size(), '\xFF');
  EXPECT_FALSE(OrvelleThemePack::LoadFromFile(WriteBytes(garbage), kThemeId));
  EXPECT_FALSE(OrvelleThemePack::LoadFromFile(dir_.path().Append("missing.pak"), kThemeId));
}

TEST(OrvelleThemePackIdsTest, ThemeableImages) {
  // Filled beforehand to show that the call replaces the set's contents rather than adding to
  // them.
  std::set<int> ids = {1, 2, 3};
  OrvelleThemePack::GetThemeableImageIds(&ids);
  EXPECT_EQ((std::set<int>{5676, 5757}), ids);
}

}  // namespace
