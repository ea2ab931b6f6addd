/*
 * Checks the text handling of FilePath with fixed inputs; none of the paths has to exist. A table
 * drives the splitting methods, and single expectations cover extensions, joining and ancestry.
 */
#include "base/files/file_path.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(FilePathTest, NameParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* base;
    const char* extension;
  } cases[] = {
      {"/a/b/c.txt", "/a/b", "c.txt", ".txt"},
      {"/a/b/", "/a", "b", ""},
      {"c", ".", "c", ""},
      {"/", "/", "/", ""},
      {"/x/.hidden", "/x", ".hidden", ""},
      {"/x/a.tar.gz", "/x", "a.tar.gz", ".gz"},
      {"/x.y/z", "/x.y", "z", ""},
  };
  for (const Case& c : cases) {
    FilePath path(c.path);
    // EXPECT carries on after a failure, so the path is printed to tell which row went wrong.
    EXPECT_EQ(c.dir, path.DirName().value()) << c.path;
    EXPECT_EQ(c.base, path.BaseName().value()) << c.path;
    EXPECT_EQ(c.extension, path.Extension()) << c.path;
  }
}

TEST(FilePathTest, ExtensionsAndAppend) {
  EXPECT_EQ("x.deb.part", FilePath("x.deb").AddExtension("part").value());
  EXPECT_EQ("x.deb.part", FilePath("x.deb").AddExtension(".part").value());
  EXPECT_EQ("/d/x", FilePath("/d/x.deb").RemoveExtension().value());
  EXPECT_EQ("/d/x.png", FilePath("/d/x.jpg").ReplaceExtension("png").value());
  EXPECT_TRUE(FilePath("a.JPG").MatchesExtension(".jpg"));
  EXPECT_EQ("/a/b/c", FilePath("/a/b/").Append("c").value());
  EXPECT_EQ("c", FilePath().Append("c").value());
  EXPECT_TRUE(FilePath("/a/../b").ReferencesParent());
  // "..b" is an ordinary name that merely begins with two dots.
  EXPECT_FALSE(FilePath("/a/..b").ReferencesParent());
  EXPECT_TRUE(FilePath("/a").IsParent(FilePath("/a/b/c")));
  // "/ab" starts with the text "/a" but has a different component there.
  EXPECT_FALSE(FilePath("/a").IsParent(FilePath("/ab")));
  // Starts out non-empty to show that the rest is appended and does not replace the value.
  FilePath relative("/base");
  EXPECT_TRUE(FilePath("/a").AppendRelativePath(FilePath("/a/b/c"), &relative));
  EXPECT_EQ("/base/b/c", relative.value());
}

}  // namespace
}  // namespace base
