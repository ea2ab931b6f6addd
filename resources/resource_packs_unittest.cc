// The built packs against the table they were built from, and the table
// checks of the pack step.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/data_pack.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/gfx/codec/png_codec.h"

namespace {

struct TableEntry {
  int id;
  std::string kind;
};

// Both variables must be set when the test runs: getenv returns null for an unset one, and a path
// cannot be built from null.
std::filesystem::path SourceDir() { return std::getenv("ORVELLE_SOURCE_DIR"); }
std::filesystem::path BuildDir() { return std::getenv("ORVELLE_BUILD_DIR"); }

// Parses the table separately from the pack tool, so the packs are compared with the table itself.
std::vector<TableEntry> ReadTable() {
  std::ifstream file(SourceDir() / "resources/resource_ids.txt");
  std::vector<TableEntry> entries;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    TableEntry entry;
    std::string name;
    // Extraction stops after the kind, so the text or file name that follows stays unread. A line
    // with fewer than three fields is left out.
    if (fields >> entry.id >> name >> entry.kind)
      entries.push_back(entry);
  }
  return entries;
}

// Gives an empty size for bytes that do not decode, which the caller's IsEmpty check turns into a
// failure.
gfx::Size PngSize(std::string_view png) {
  SkBitmap bitmap;
  if (!gfx::PNGCodec::Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size(),
                             &bitmap))
    return gfx::Size();
  return gfx::Size(bitmap.width(), bitmap.height());
}

TEST(ResourcePacksTest, EveryIdOfTheTableIsPackedAtBothScales) {
  std::vector<TableEntry> table = ReadTable();
  // ReadTable returns an empty list when the file cannot be opened; without this floor the loop
  // below would check nothing and the test would pass.
  ASSERT_GT(table.size(), 30u);
  ui::DataPack locale(ui::SCALE_FACTOR_NONE), p100(ui::SCALE_FACTOR_100P),
      p200(ui::SCALE_FACTOR_200P);
  ASSERT_TRUE(locale.LoadFromPath(base::FilePath((BuildDir() / "out/locales/zh-CN.pak").string())));
  ASSERT_TRUE(p100.LoadFromPath(base::FilePath((BuildDir() / "out/orvelle_100_percent.pak").string())));
  ASSERT_TRUE(p200.LoadFromPath(base::FilePath((BuildDir() / "out/orvelle_200_percent.pak").string())));
  for (const TableEntry& entry : table) {
    SCOPED_TRACE(entry.id);
    std::string_view data;
    if (entry.kind == "text") {
      ASSERT_TRUE(locale.GetStringPiece(entry.id, &data));
      EXPECT_FALSE(data.empty());
      EXPECT_FALSE(p100.HasResource(entry.id));
      continue;
    }
    ASSERT_TRUE(p100.GetStringPiece(entry.id, &data));
    gfx::Size size = PngSize(data);
    ASSERT_FALSE(size.IsEmpty());
    // The 100 % dimensions are already held in size, so data can be reused for the other pack: a
    // 30x30 image there must be 60x60 here.
    ASSERT_TRUE(p200.GetStringPiece(entry.id, &data));
    EXPECT_EQ(gfx::Size(size.width() * 2, size.height() * 2), PngSize(data));
  }
}

TEST(ResourcePacksTest, BundleServesTheProgramTextsAndImages) {
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath((BuildDir() / "out").string()));
  ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
  ui::ResourceBundle& bundle = ui::ResourceBundle::GetSharedInstance();
  EXPECT_EQ(u"关闭", bundle.GetLocalizedString(IDS_TITLEBAR_CLOSE));
  EXPECT_EQ(12, bundle.GetMinimumFontSize());
  gfx::ImageSkia* close = bundle.GetImageSkiaNamed(IDR_TITLEBAR_CLOSE);
  ASSERT_NE(nullptr, close);
  EXPECT_EQ(gfx::Size(30, 30), close->size());
  EXPECT_EQ(120, bundle.GetImageSkiaNamed(IDR_LIST_PLACEHOLDER_LOADING)->height());
  ui::ResourceBundle::CleanupSharedInstance();
}

// The pack step refuses a table it cannot pack faithfully.
TEST(ResourcePacksTest, PackStepRefusesBadTables) {
  // Each table breaks one rule. The id 70000 is above 0xFFFF and stops in the parser, while
  // missing.svg passes the parser and fails later, when missing.100.png is not found.
  const struct {
    const char* table;
    const char* why;
  } kCases[] = {
      {"1 IDS_A text a\n1 IDS_B text b\n", "id used twice"},
      {"1 IDS_A text a\n2 IDS_A text b\n", "name used twice"},
      {"70000 IDS_A text a\n", "id out of range"},
      {"1 ids_a text a\n", "lower-case name"},
      {"1 IDS_A text\n", "no text"},
      {"1 IDR_A svg a.png\n", "not an SVG"},
      {"1 IDR_A svg missing.svg\n", "no rendered PNG"},
      {"1 IDS_A sound a.wav\n", "unknown kind"},
  };
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pack_step_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.why);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // table before the tool reads it.
    std::ofstream(dir / "table.txt") << test_case.table;
    std::string command = (BuildDir() / "tools/pack_resources").string() + " --table " +
                          (dir / "table.txt").string() + " --png-dir " + dir.string() +
                          " --out-100 " + (dir / "a.pak").string() + " --out-200 " +
                          (dir / "b.pak").string() + " --out-locale " +
                          (dir / "c.pak").string() + " --header " + (dir / "h.h").string() +
                          " 2>/dev/null";
    EXPECT_NE(0, std::system(command.c_str()));
    // The tool writes its packs only after the whole table and its images are read, so a refused
    // table leaves none. The cases share one directory, so a pack left by one would also fail
    // those after it.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.pak"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
