/*
 * Tests the package table parser, the file reader on top of it and the build's packer, mostly on
 * one small package made by BuildSequencedImagePackage. The parser tests work on byte strings in
 * memory: a good package is read back, then patched at fixed offsets, truncated or randomly
 * altered to see it refused or kept within its bytes. The file tests write packages to a scratch
 * directory and open them through SequencedImagePackage. Entries and frames are pointers into the
 * parsed bytes, so a test must keep those bytes alive while it looks at them.
 */
#include "orvelle/orvelle/sequenced_image_package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"
#include "orvelle/orvelle/sequenced_image_table.h"

namespace orvelle {
namespace {

using Sequences = std::vector<std::pair<uint32_t, std::vector<std::string>>>;
using Result = SequencedImageTableResult;

// Eight signature bytes and ten of text make 18. The parser does not look inside a frame, so no
// real image is needed.
const std::string kPngFrame("\x89PNG\r\n\x1a\n-png-frame", 18);
const std::string kGifFrame = "GIF89a-gif-frame";

// Two sequences: id 7 with two frames, id 3 with one.
std::string TwoSequencePackage() {
  // The package is 102 bytes long, and the patched offsets below depend on its layout. The entry
  // pairs are at 4 and 12. Block 7 starts at 20, with frame pairs at 24 and 32 and frames at 40
  // and 58. Block 3 starts at 74, with its pair at 78 and its frame at 86.
  return BuildSequencedImagePackage({{7, {kPngFrame, kGifFrame}}, {3, {kGifFrame}}});
}

// The resulting entries point into |bytes|, so the string has to outlive any use of their frames.
Result Parse(const std::string& bytes, std::vector<SequencedImageEntry>* entries) {
  return ParseSequencedImageTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  entries);
}

// Overwrites four existing bytes, low byte first as the format wants; |at| + 4 must not exceed the
// string's size.
void PutUint32(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    (*bytes)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string FrameText(const SequencedImageFrame& frame) {
  return std::string(reinterpret_cast<const char*>(frame.first), frame.second);
}

TEST(SequencedImageTableTest, ReadsFramesInOrderWithoutCopying) {
  std::string bytes = TwoSequencePackage();
  std::vector<SequencedImageEntry> entries;
  ASSERT_EQ(Result::kOk, Parse(bytes, &entries));
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ(7u, entries[0].id());
  std::vector<SequencedImageFrame> frames = entries[0].GetFrames();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(kPngFrame, FrameText(frames[0]));
  EXPECT_EQ(kGifFrame, FrameText(frames[1]));
  const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
  // A frame pointer inside the buffer of |bytes| shows that the parser handed out the original
  // bytes and not a copy.
  EXPECT_TRUE(frames[0].first > begin && frames[0].first < begin + bytes.size());
  EXPECT_EQ(3u, entries[1].id());
  EXPECT_EQ(1u, entries[1].GetFrames().size());
}

TEST(SequencedImageTableTest, EmptyPackageAndEmptySequence) {
  std::vector<SequencedImageEntry> entries;
  EXPECT_EQ(Result::kOk, Parse(BuildSequencedImagePackage({}), &entries));
  EXPECT_TRUE(entries.empty());
  // The temporary package is gone after this statement and the entry's pointers dangle. That does
  // no harm only because the frame count of 0 keeps GetFrames from reading through them; a
  // sequence with frames would need a named string.
  ASSERT_EQ(Result::kOk, Parse(BuildSequencedImagePackage({{5, {}}}), &entries));
  ASSERT_EQ(1u, entries.size());
  EXPECT_TRUE(entries[0].GetFrames().empty());
}

// Every way a table can point outside the file, and the verdict on it.
TEST(SequencedImageTableTest, RefusesTablesThatLeaveTheFile) {
  const std::string good = TwoSequencePackage();
  // Skips the entry count and two pairs, which gives 20. The first block's frame count is there,
  // its first frame's offset 4 bytes on and that frame's size 8 bytes on.
  const size_t first_block = 4 + 2 * 8;
  struct Case {
    const char* name;
    std::string bytes;
    Result expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", "", Result::kTooShort});
  cases.push_back({"three bytes", good.substr(0, 3), Result::kTooShort});
  // Leaves 16 bytes, where the count of 2 calls for 4 + 2 * 8 = 20.
  cases.push_back({"entry table cut", good.substr(0, 4 + 8 + 4), Result::kEntryTableTooLong});
  {
    std::string b = good;
    PutUint32(&b, 0, 0xFFFFFFFF);  // a count that would overflow 32 bits
    cases.push_back({"huge entry count", b, Result::kEntryTableTooLong});
  }
  {
    std::string b = good;
    // Offset 8 is the first entry's block offset. Pointing it at 102 is the boundary case: the
    // offset equals the length, but the 4-byte frame count no longer fits behind it.
    PutUint32(&b, 8, static_cast<uint32_t>(b.size()));
    cases.push_back({"block at the end", b, Result::kBadBlockOffset});
  }
  {
    std::string b = good;
    PutUint32(&b, 8, 0xFFFFFFF0);
    cases.push_back({"block far past the end", b, Result::kBadBlockOffset});
  }
  {
    std::string b = good;
    // The product is 0x100000000, which would be 0 in 32 bits and make the table seem to fit.
    PutUint32(&b, first_block, 0x20000000);  // frame_count * 8 wraps in 32 bits
    cases.push_back({"huge frame count", b, Result::kFrameTableTooLong});
  }
  {
    std::string b = good;
    // In 32 bits, 20 + 0xFFFFFFFF would wrap to 19, a place inside the file where the 18-byte
    // frame fits.
    PutUint32(&b, first_block + 4, 0xFFFFFFFF);
    cases.push_back({"frame offset past the end", b, Result::kBadFrame});
  }
  {
    std::string b = good;
    PutUint32(&b, first_block + 8, 0xFFFFFFFF);
    cases.push_back({"frame size past the end", b, Result::kBadFrame});
  }
  {
    std::string b = good;
    PutUint32(&b, first_block + 8, 0);
    cases.push_back({"empty frame", b, Result::kBadFrame});
  }
  // The last frame runs from 86 to 102, so losing a single byte is enough to refuse the whole
  // package.
  cases.push_back({"last frame cut", good.substr(0, good.size() - 1), Result::kBadFrame});

  for (const Case& c : cases) {
    std::vector<SequencedImageEntry> entries;
    EXPECT_EQ(c.expected, Parse(c.bytes, &entries)) << c.name;
    // Holds also where the first block is good and the second is bad: no entry from before the
    // failure may remain.
    EXPECT_TRUE(entries.empty()) << c.name;
  }
}

// Every prefix and random corruptions of a good package either parse to
// frames inside the bytes or are refused; none reads outside them.
TEST(SequencedImageTableTest, SurvivesTruncationAndMutation) {
  const std::string good = TwoSequencePackage();
  // A refusal counts as a pass here. ASSERT needs a function returning void, and a failed one
  // leaves this lambda only, not the loops that call it.
  auto check_inside = [](const std::string& bytes) {
    std::vector<SequencedImageEntry> entries;
    if (Parse(bytes, &entries) != Result::kOk)
      return;
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = begin + bytes.size();
    for (const SequencedImageEntry& entry : entries) {
      for (const SequencedImageFrame& frame : entry.GetFrames()) {
        ASSERT_GE(frame.first, begin);
        ASSERT_LE(frame.second, static_cast<size_t>(end - frame.first));
      }
    }
  };
  // Starts with the empty string and stops one byte short of the full package.
  for (size_t n = 0; n < good.size(); ++n)
    check_inside(good.substr(0, n));

  // The fixed seed repeats the same corruptions on each run, so a failure can be reproduced.
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = good;
    int edits = 1 + round % 4;
    // The one to four edits come before the truncation, because that may leave no bytes and the
    // index is taken modulo the size.
    for (int e = 0; e < edits; ++e)
      bytes[random() % bytes.size()] = static_cast<char>(byte(random));
    if (round % 5 == 0)
      bytes.resize(random() % (bytes.size() + 1));
    check_inside(bytes);
  }
}

class SequencedImagePackageTest : public ScratchDirTest {
 protected:
  base::FilePath PathOf(const std::string& name) { return base::FilePath((dir_ / name).string()); }
};

TEST_F(SequencedImagePackageTest, FindsTheFirstEntryWithAnId) {
  // Both sequences have id 1 but differ in their number of frames, which tells the first from the
  // second below.
  std::string bytes = BuildSequencedImagePackage({{1, {kPngFrame}}, {1, {kGifFrame, kGifFrame}}});
  Write("anim.pak", bytes);
  std::filesystem::create_directories(dir_ / "sub");
  // The ".." sends the constructor through MakeAbsoluteFilePath; "sub" has to exist for such a
  // path to resolve.
  SequencedImagePackage package(PathOf("sub/../anim.pak"));
  ASSERT_TRUE(package.is_valid());
  EXPECT_EQ(2u, package.entry_count());
  const SequencedImagePackage::Entry* entry = package.FindEntry(1);
  ASSERT_NE(nullptr, entry);
  ASSERT_EQ(1u, entry->GetFrames().size());
  EXPECT_EQ(kPngFrame, FrameText(entry->GetFrames()[0]));
  EXPECT_EQ(nullptr, package.FindEntry(2));
}

TEST_F(SequencedImagePackageTest, MissingOrCorruptFileGivesAnEmptyPackage) {
  SequencedImagePackage missing(PathOf("none.pak"));
  EXPECT_FALSE(missing.is_valid());
  EXPECT_EQ(nullptr, missing.FindEntry(0));

  std::string bytes = TwoSequencePackage();
  // Cuts into the last frame only. Sequence 7 is still whole in the file, yet looking it up must
  // find nothing, since a package is taken entirely or not at all.
  Write("cut.pak", bytes.substr(0, bytes.size() - 4));
  SequencedImagePackage cut(PathOf("cut.pak"));
  EXPECT_FALSE(cut.is_valid());
  EXPECT_EQ(0u, cut.entry_count());
  EXPECT_EQ(nullptr, cut.FindEntry(7));
}

// The build's packer writes what the reader reads back, in the given order.
TEST_F(SequencedImagePackageTest, PackerOutputReadsBack) {
  // The packer is run as a separate program, so the test environment must name the build directory
  // that holds it.
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_NE(nullptr, build_dir);
  Write("a.png", kPngFrame);
  Write("b.gif", kGifFrame);
  std::string tool = std::string(build_dir) + "/tools/pack_image_sequences";
  std::string command = tool + " " + (dir_ / "out.pak").string() + " --sequence 4 " +
                        (dir_ / "a.png").string() + " " + (dir_ / "b.gif").string() +
                        " --sequence 0 " + (dir_ / "b.gif").string();
  ASSERT_EQ(0, std::system(command.c_str()));
  SequencedImagePackage package(PathOf("out.pak"));
  ASSERT_TRUE(package.is_valid());
  ASSERT_NE(nullptr, package.FindEntry(4));
  std::vector<SequencedImageFrame> frames = package.FindEntry(4)->GetFrames();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(kPngFrame, FrameText(frames[0]));
  EXPECT_EQ(kGifFrame, FrameText(frames[1]));
  ASSERT_NE(nullptr, package.FindEntry(0));

  // A frame that cannot be read fails the build rather than packing a hole.
  std::string missing = tool + " " + (dir_ / "bad.pak").string() + " --sequence 1 " +
                        (dir_ / "none.png").string() + " 2>/dev/null";
  EXPECT_NE(0, std::system(missing.c_str()));
}

// Inputs the fuzzer once found troublesome, replayed on every run.
TEST(SequencedImageTableTest, ReplaysFuzzerFixtures) {
  std::filesystem::path dir = std::filesystem::path(ORVELLE_SHELL_UTILS_TEST_DATA) /
                              "sequenced_image_package";
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    std::string bytes;
    ASSERT_TRUE(base::ReadFileToString(base::FilePath(file.path().string()), &bytes));
    std::vector<SequencedImageEntry> entries;
    // The result is ignored because either verdict is fine; the test is that parsing and walking
    // the tables does not crash. After a refusal there are no entries to walk.
    Parse(bytes, &entries);
    for (const SequencedImageEntry& entry : entries)
      entry.GetFrames();
  }
}

}  // namespace
}  // namespace orvelle
