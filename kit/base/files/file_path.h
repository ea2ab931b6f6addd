// base::FilePath: a path in the file system's own encoding (bytes; UTF-8 by
// convention here). It only manipulates text and never touches the disk.
//
//   FilePath dir("/home/a/.local/share/orvelle");
//   FilePath prefs = dir.Append("User Data").Append("Preferences");
//   prefs.DirName().BaseName().value()   == "User Data"
//   FilePath("x.deb").AddExtension("part").value() == "x.deb.part"
//   FilePath("a/b.tar.gz").Extension()   == ".gz"  (the last dot only)
//
// Paths use '/' as separator; a trailing separator is dropped by DirName and
// BaseName. Append() of an absolute path or of a component with ".." is a
// caller error (checked in debug) and still appends.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/strings/string16.h"

#define FILE_PATH_LITERAL(x) x
#define PRFilePath "s"

namespace base {

class FilePath {
 public:
  typedef std::string StringType;
  typedef char CharType;

  static const CharType kSeparators[];
  static const size_t kSeparatorsLength;
  static const CharType kCurrentDirectory[];
  static const CharType kParentDirectory[];
  static const CharType kExtensionSeparator;

  FilePath() = default;
  explicit FilePath(const StringType& path);

  static bool IsSeparator(CharType character) { return character == '/'; }
  static FilePath FromUTF8Unsafe(const std::string& utf8) { return FilePath(utf8); }

  const StringType& value() const { return path_; }
  bool empty() const { return path_.empty(); }
  void clear() { path_.clear(); }

  // The folder holding this path ("." for a bare name, "/" for the root).
  FilePath DirName() const;
  // The last component ("" for an empty path, "/" for the root).
  FilePath BaseName() const;
  // ".ext" of the last component, or "" (a leading dot is no extension).
  StringType Extension() const;
  StringType FinalExtension() const { return Extension(); }
  FilePath RemoveExtension() const;
  FilePath RemoveFinalExtension() const { return RemoveExtension(); }
  // Adds ".ext" (the dot is optional in `extension`).
  FilePath AddExtension(const StringType& extension) const;
  FilePath ReplaceExtension(const StringType& extension) const;
  // Case-insensitive ASCII compare of Extension() with ".ext".
  bool MatchesExtension(const StringType& extension) const;

  FilePath Append(const StringType& component) const;
  FilePath Append(const FilePath& component) const;
  FilePath AppendASCII(const std::string& component) const { return Append(component); }
  // When this is a parent of `child`, appends the rest of `child` to `path`.
  bool AppendRelativePath(const FilePath& child, FilePath* path) const;

  bool IsAbsolute() const { return !path_.empty() && IsSeparator(path_[0]); }
  // True when any component is "..".
  bool ReferencesParent() const;
  // True when this is a proper ancestor of `child` (component-wise).
  bool IsParent(const FilePath& child) const;
  bool EndsWithSeparator() const;
  FilePath StripTrailingSeparators() const;
  // The components: "/a/b" -> {"/", "a", "b"}.
  void GetComponents(std::vector<StringType>* components) const;

  std::string AsUTF8Unsafe() const { return path_; }
  std::string MaybeAsASCII() const;
  // The path as UTF-16 for display (invalid bytes become U+FFFD).
  string16 LossyDisplayName() const;

  bool operator==(const FilePath& that) const { return path_ == that.path_; }
  bool operator!=(const FilePath& that) const { return path_ != that.path_; }
  bool operator<(const FilePath& that) const { return path_ < that.path_; }

 private:
  StringType path_;
};

std::ostream& operator<<(std::ostream& out, const FilePath& file_path);

}  // namespace base

template <>
struct std::hash<base::FilePath> {
  size_t operator()(const base::FilePath& path) const { return std::hash<std::string>()(path.value()); }
};
