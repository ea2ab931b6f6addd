/*
 * Runs the file helpers against the real disk, with each test working inside its own fresh
 * temporary folder. What one interface writes is looked at through another: stat(),
 * FileEnumerator, File and MemoryMappedFile all check files made by the plain helpers. Failed
 * calls are tested for what they leave behind as well as for their result.
 */
#include "base/file_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "base/files/file.h"
#include "base/files/file_enumerator.h"
#include "base/files/memory_mapped_file.h"
#include "base/files/scoped_temp_dir.h"

namespace base {
namespace {

// A failed ASSERT in SetUp() keeps the test body from running, so no test works with an empty
// temp_ path. The folder and all that a test put there go when temp_ is destroyed.
class FileUtilTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.CreateUniqueTempDir()); }
  ScopedTempDir temp_;
};

TEST_F(FileUtilTest, AtomicWriteReplacesWholeFileWithUserOnlyMode) {
  FilePath file = temp_.path().Append("Preferences");
  // The old text is longer than "{}", so writing over it in place without truncating would leave a
  // tail and fail the comparison below.
  ASSERT_TRUE(WriteFile(file, std::string("old contents that are longer")));
  ASSERT_TRUE(WriteFileAtomically(file, "{}"));
  std::string contents;
  ASSERT_TRUE(ReadFileToString(file, &contents));
  EXPECT_EQ("{}", contents);
  struct stat st;
  ASSERT_EQ(0, stat(file.value().c_str(), &st));
  // The mask drops the file type bits and keeps the nine permission bits.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // No temporary file is left behind.
  FileEnumerator all(temp_.path(), false, FileEnumerator::FILES);
  // Next() joins the folder and the entry name, so the result can be compared with the full path.
  EXPECT_EQ(file, all.Next());
  EXPECT_TRUE(all.Next().empty());
}

TEST_F(FileUtilTest, AtomicWriteIntoMissingFolderFailsAndKeepsNothing) {
  EXPECT_FALSE(WriteFileAtomically(temp_.path().Append("missing").Append("f"), "x"));
  // Also shows that the missing parent was not created along the way.
  EXPECT_TRUE(IsDirectoryEmpty(temp_.path()));
}

TEST_F(FileUtilTest, CreateDirectoryMakesParentsAndDeleteRemovesTrees) {
  FilePath deep = temp_.path().Append("a").Append("b").Append("c");
  ASSERT_TRUE(CreateDirectory(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(CreateDirectory(deep));  // already there
  ASSERT_TRUE(WriteFile(deep.Append("f"), std::string("x")));
  // Without the recursive flag the call must refuse, because "a" still holds "b".
  EXPECT_FALSE(DeleteFile(temp_.path().Append("a"), false));
  EXPECT_TRUE(DeleteFile(temp_.path().Append("a"), true));
  EXPECT_FALSE(PathExists(temp_.path().Append("a")));
  // Deleting a path that does not exist counts as success.
  EXPECT_TRUE(DeleteFile(temp_.path().Append("never"), false));
}

TEST_F(FileUtilTest, ReadLimitsAndAppend) {
  FilePath file = temp_.path().Append("f");
  ASSERT_TRUE(WriteFile(file, std::string("abc")));
  ASSERT_TRUE(AppendToFile(file, "def", 3));
  std::string contents;
  // Six bytes exceed the limit of 4, so the result is false, yet the first four bytes are still
  // handed back.
  EXPECT_FALSE(ReadFileToString(file, &contents, 4));
  EXPECT_EQ("abcd", contents);
  EXPECT_TRUE(ReadFileToString(file, &contents));
  EXPECT_EQ("abcdef", contents);
  int64_t size = 0;
  EXPECT_TRUE(GetFileSize(file, &size));
  EXPECT_EQ(6, size);
  EXPECT_FALSE(ReadFileToString(temp_.path().Append("none"), &contents));

  File opened(file, File::FLAG_OPEN | File::FLAG_READ);
  char buffer[3];
  // Offset 2 of "abcdef" is 'c', so three bytes give "cde". The buffer has no terminator, hence
  // the explicit length below.
  ASSERT_EQ(3, opened.Read(2, buffer, 3));
  EXPECT_EQ("cde", std::string(buffer, 3));
  File missing(temp_.path().Append("none"), File::FLAG_OPEN | File::FLAG_READ);
  EXPECT_EQ(File::FILE_ERROR_NOT_FOUND, missing.error_details());

  MemoryMappedFile mapped;
  ASSERT_TRUE(mapped.Initialize(file));
  EXPECT_EQ("abcdef", std::string(reinterpret_cast<const char*>(mapped.data()), mapped.length()));
}

TEST_F(FileUtilTest, EnumeratorMatchesPatternAndRecurses) {
  ASSERT_TRUE(CreateDirectory(temp_.path().Append("sub")));
  for (const char* name : {"a.dmp", "b.txt", "sub/c.dmp"})
    ASSERT_TRUE(WriteFile(temp_.path().Append(name), std::string("x")));
  // Sets, because the file system decides the order of entries.
  std::set<std::string> flat, deep;
  FileEnumerator top(temp_.path(), false, FileEnumerator::FILES, "*.dmp");
  for (FilePath p = top.Next(); !p.empty(); p = top.Next()) flat.insert(p.BaseName().value());
  FileEnumerator all(temp_.path(), true, FileEnumerator::FILES | FileEnumerator::DIRECTORIES);
  for (FilePath p = all.Next(); !p.empty(); p = all.Next()) deep.insert(p.BaseName().value());
  EXPECT_EQ((std::set<std::string>{"a.dmp"}), flat);
  EXPECT_EQ((std::set<std::string>{"a.dmp", "b.txt", "sub", "c.dmp"}), deep);
}

}  // namespace
}  // namespace base
