/*
 * Checks a pack reader from three sides: packs built in memory and then damaged one field at a
 * time, packs written to disk and loaded by path, and a folder of recorded inputs. ThreeResources
 * supplies the well-formed pack that the first two start from, and Poke32 overwrites a field in a
 * copy of it. The index works on the caller's bytes, so each test keeps its string alive for as
 * long as it does lookups.
 */
#include "ui/base/resource/data_pack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/base/resource/data_pack_index.h"

namespace ui {
namespace {

// The pointer is borrowed from the string, so the string must outlive it and must not be changed
// while an index reads it.
const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// The ids ascend with gaps, and the middle resource is empty. That lets the tests tell a resource
// of zero length from a missing one.
std::string ThreeResources() {
  return DataPackIndex::Build({{4, "four"}, {6, ""}, {10, "ten!"}}, DataPackIndex::UTF8);
}

// Writes the low byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The four bytes from the given
// position must already exist in the string.
void Poke32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(DataPackIndexTest, ReadsResourcesById) {
  std::string pack = ThreeResources();
  DataPackIndex index;
  ASSERT_EQ(DataPackIndex::kOk, index.Parse(Bytes(pack), pack.size()));
  EXPECT_EQ(3u, index.resource_count());
  EXPECT_EQ(DataPackIndex::UTF8, index.text_encoding());
  std::string_view data;
  ASSERT_TRUE(index.GetStringPiece(4, &data));
  EXPECT_EQ("four", data);
  ASSERT_TRUE(index.GetStringPiece(6, &data));
  EXPECT_EQ("", data);
  ASSERT_TRUE(index.GetStringPiece(10, &data));
  EXPECT_EQ("ten!", data);
  // Id 5 falls between two stored ids and 11 lies after the last one, so both ways of missing are
  // tried. Id 6 must count as present although its data is empty.
  EXPECT_FALSE(index.GetStringPiece(5, &data));
  EXPECT_FALSE(index.HasResource(11));
  EXPECT_TRUE(index.HasResource(6));
}

TEST(DataPackIndexTest, RefusesTruncatedAndCorruptPacks) {
  // Each case damages one thing in this pack. Setting byte 15 to 2 turns the id of entry 1 from 6
  // into 2, below the 4 before it; position 17 is 11 + 6, the offset of entry 1; an offset of 3
  // points into the 9-byte header.
  const std::string good = ThreeResources();
  // Entries start at byte 9; entry i: id at 9 + 6i, offset at 11 + 6i.
  const struct {
    const char* what;
    std::string bytes;
    DataPackIndex::ParseResult expected;
  } cases[] = {
      {"empty", "", DataPackIndex::kTooShort},
      {"short header", good.substr(0, 8), DataPackIndex::kTooShort},
      {"table cut", good.substr(0, 20), DataPackIndex::kTableTooLong},
      {"data cut", good.substr(0, good.size() - 1), DataPackIndex::kBadOffset},
      {"version", [&] { auto s = good; Poke32(&s, 0, 5); return s; }(),
       DataPackIndex::kBadVersion},
      {"encoding", [&] { auto s = good; s[8] = 3; return s; }(), DataPackIndex::kBadEncoding},
      {"huge count", [&] { auto s = good; Poke32(&s, 4, 0xFFFFFFFF); return s; }(),
       DataPackIndex::kTableTooLong},
      {"ids out of order", [&] { auto s = good; s[15] = 2; return s; }(),
       DataPackIndex::kIdsOutOfOrder},
      {"offset past end", [&] { auto s = good; Poke32(&s, 17, 1000); return s; }(),
       DataPackIndex::kBadOffset},
      {"offset into table", [&] { auto s = good; Poke32(&s, 11, 3); return s; }(),
       DataPackIndex::kBadOffset},
      {"offsets decrease", [&] { auto s = good; Poke32(&s, 23, 34); return s; }(),
       DataPackIndex::kBadOffset},
  };
  // A refused pack must also answer no lookups, even for id 4, which the undamaged pack holds.
  for (const auto& c : cases) {
    DataPackIndex index;
    EXPECT_EQ(c.expected, index.Parse(Bytes(c.bytes), c.bytes.size())) << c.what;
    std::string_view data;
    EXPECT_FALSE(index.GetStringPiece(4, &data)) << c.what;
  }
}

TEST(DataPackTest, LoadsAFileAndRefusesAMissingOne) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("data_pack_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string bytes = ThreeResources();
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // load below.
  std::ofstream(dir / "good.pak", std::ios::binary) << bytes;
  // 15 bytes hold the 9-byte header and one 6-byte entry, while the header still announces three
  // resources.
  std::ofstream(dir / "bad.pak", std::ios::binary) << bytes.substr(0, 15);

  DataPack pack(SCALE_FACTOR_100P);
  ASSERT_TRUE(pack.LoadFromPath(base::FilePath((dir / "good.pak").string())));
  std::string_view data;
  ASSERT_TRUE(pack.GetStringPiece(10, &data));
  EXPECT_EQ("ten!", data);
  EXPECT_EQ(SCALE_FACTOR_100P, pack.GetScaleFactor());

  DataPack bad(SCALE_FACTOR_100P);
  EXPECT_FALSE(bad.LoadFromPath(base::FilePath((dir / "bad.pak").string())));
  EXPECT_FALSE(bad.HasResource(4));
  DataPack missing(SCALE_FACTOR_100P);
  EXPECT_FALSE(missing.LoadFromPath(base::FilePath((dir / "none.pak").string())));
  std::filesystem::remove_all(dir);
}

// Inputs the fuzzer once found interesting are replayed here: each must
// parse or be refused without reading outside its bytes.
TEST(DataPackIndexTest, SurvivesTheFuzzCorpus) {
  std::filesystem::path corpus =
      std::filesystem::path(std::getenv("ORVELLE_SOURCE_DIR")) /
      "kit/ui/base/resource/testdata/data_pack_corpus";
  // Counted so that an empty corpus folder fails the test instead of passing without having
  // checked anything.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DataPackIndex index;
    // Being refused is a fine outcome too. For an accepted pack, every listed id must be found and
    // its data must end inside the input.
    if (index.Parse(Bytes(bytes), bytes.size()) == DataPackIndex::kOk) {
      for (size_t i = 0; i < index.resource_count(); ++i) {
        std::string_view data;
        ASSERT_TRUE(index.GetStringPiece(index.IdAt(i), &data));
        EXPECT_LE(data.data() + data.size(), bytes.data() + bytes.size());
      }
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ui
