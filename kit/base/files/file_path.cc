/*
 * Splits, joins and compares paths as text alone. The methods that take a path apart strip
 * trailing separators and cut at the last '/', returning a new FilePath and leaving this one as it
 * was. Questions about ancestry and ".." go through GetComponents() instead, so that whole names
 * are compared and not mere characters.
 */
#include "base/files/file_path.h"

#include <algorithm>
#include <cstring>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"

namespace base {

const FilePath::CharType FilePath::kSeparators[] = "/";
const size_t FilePath::kSeparatorsLength = 1;
const FilePath::CharType FilePath::kCurrentDirectory[] = ".";
const FilePath::CharType FilePath::kParentDirectory[] = "..";
const FilePath::CharType FilePath::kExtensionSeparator = '.';

namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly. The size check comes
// first because std::equal reads as many characters from b as a has.
bool IsAsciiLowerEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Position of the extension's dot in the last component, or npos.
size_t ExtensionSeparatorPosition(const std::string& path) {
  size_t last_slash = path.find_last_of('/');
  size_t start = last_slash == std::string::npos ? 0 : last_slash + 1;
  std::string name = path.substr(start);
  if (name == "." || name == "..") return std::string::npos;
  size_t dot = path.find_last_of('.');
  // The last dot may belong to a folder: in "/x.y/z" it is at 2 while the name starts at 5, so
  // there is no extension. A dot at the very start marks a hidden file such as ".hidden".
  if (dot == std::string::npos || dot < start || dot == start) return std::string::npos;
  return dot;
}

}  // namespace

FilePath::FilePath(const StringType& path) : path_(path) {
  // System calls stop at the first NUL, so cutting there keeps the stored text equal to the path
  // they would use.
  size_t nul = path_.find('\0');
  if (nul != StringType::npos) path_.erase(nul);
}

bool FilePath::EndsWithSeparator() const { return !path_.empty() && IsSeparator(path_.back()); }

FilePath FilePath::StripTrailingSeparators() const {
  // Stops at one character so that the root survives: "///" becomes "/".
  StringType p = path_;
  while (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
  return FilePath(p);
}

FilePath FilePath::DirName() const {
  StringType p = StripTrailingSeparators().path_;
  size_t last = p.find_last_of('/');
  if (last == StringType::npos) return FilePath(kCurrentDirectory);
  // The only separator left is the leading one, as in "/a"; erasing from there would give an empty
  // path instead of the root.
  if (last == 0) return FilePath(kSeparators);
  p.erase(last);
  // Doubled separators leave one behind: "/a//b" is cut to "/a/" and then stripped to "/a".
  return FilePath(p).StripTrailingSeparators();
}

FilePath FilePath::BaseName() const {
  StringType p = StripTrailingSeparators().path_;
  if (p == kSeparators) return FilePath(p);
  size_t last = p.find_last_of('/');
  if (last != StringType::npos) p.erase(0, last + 1);
  return FilePath(p);
}

FilePath::StringType FilePath::Extension() const {
  StringType base = BaseName().path_;
  size_t dot = ExtensionSeparatorPosition(base);
  return dot == StringType::npos ? StringType() : base.substr(dot);
}

FilePath FilePath::RemoveExtension() const {
  // Searches the full path, not BaseName(), so the folder is kept: "/d/x.deb" has its dot at 4 and
  // gives "/d/x".
  size_t dot = ExtensionSeparatorPosition(path_);
  return dot == StringType::npos ? *this : FilePath(path_.substr(0, dot));
}

FilePath FilePath::AddExtension(const StringType& extension) const {
  if (extension.empty() || extension == ".") return *this;
  StringType base = BaseName().path_;
  // These names cannot take an extension. Callers get an empty path and must be ready for it.
  if (base.empty() || base == "." || base == "..") return FilePath();
  StringType p = StripTrailingSeparators().path_;
  // Adds a dot only if neither side brings one: "x" and "x." with "part" both give "x.part".
  if (extension[0] != kExtensionSeparator && (p.empty() || p.back() != kExtensionSeparator))
    p.push_back(kExtensionSeparator);
  p.append(extension);
  return FilePath(p);
}

FilePath FilePath::ReplaceExtension(const StringType& extension) const {
  FilePath no_ext = RemoveExtension();
  return extension.empty() || extension == "." ? no_ext : no_ext.AddExtension(extension);
}

bool FilePath::MatchesExtension(const StringType& extension) const {
  // The dot is part of the comparison, so "jpg" does not match "a.jpg" but ".jpg" does.
  return IsAsciiLowerEqual(Extension(), extension);
}

FilePath FilePath::Append(const StringType& component) const {
  DCHECK(!FilePath(component).IsAbsolute()) << component;
  if (component.empty() || component == kCurrentDirectory) return *this;
  // The component replaces an empty or "." path, giving "c" and not "./c".
  if (path_.empty() || path_ == kCurrentDirectory) return FilePath(component);
  StringType p = StripTrailingSeparators().path_;
  // After stripping, only the root still ends in a separator; the check avoids "//a".
  if (!IsSeparator(p.back())) p.push_back('/');
  p.append(component);
  return FilePath(p);
}

FilePath FilePath::Append(const FilePath& component) const { return Append(component.value()); }

void FilePath::GetComponents(std::vector<StringType>* components) const {
  components->clear();
  if (path_.empty()) return;
  // The root is a component of its own, so "/a" and "a" do not compare as equal.
  if (IsAbsolute()) components->push_back(kSeparators);
  size_t pos = 0;
  while (pos < path_.size()) {
    while (pos < path_.size() && IsSeparator(path_[pos])) ++pos;
    size_t end = path_.find('/', pos);
    if (end == StringType::npos) end = path_.size();
    // Nothing remains after trailing separators, so "a//b/" gives just "a" and "b".
    if (end > pos) components->push_back(path_.substr(pos, end - pos));
    pos = end;
  }
}

bool FilePath::ReferencesParent() const {
  std::vector<StringType> components;
  GetComponents(&components);
  return std::find(components.begin(), components.end(), kParentDirectory) != components.end();
}

bool FilePath::IsParent(const FilePath& child) const { return AppendRelativePath(child, nullptr); }

bool FilePath::AppendRelativePath(const FilePath& child, FilePath* path) const {
  std::vector<StringType> parent_components, child_components;
  GetComponents(&parent_components);
  child.GetComponents(&child_components);
  // Equal counts fail too, so a path is not its own parent, and an empty path is the parent of
  // nothing.
  if (parent_components.empty() || parent_components.size() >= child_components.size()) return false;
  if (!std::equal(parent_components.begin(), parent_components.end(), child_components.begin()))
    return false;
  // Reached only on a match, so `path` stays untouched when the result is false. For "/a" and
  // "/a/b/c" the loop appends components 2 and 3, "b" and "c".
  if (path) {
    for (size_t i = parent_components.size(); i < child_components.size(); ++i)
      *path = path->Append(child_components[i]);
  }
  return true;
}

std::string FilePath::MaybeAsASCII() const { return IsStringASCII(path_) ? path_ : std::string(); }

string16 FilePath::LossyDisplayName() const { return UTF8ToUTF16(path_); }

std::ostream& operator<<(std::ostream& out, const FilePath& file_path) { return out << file_path.value(); }

}  // namespace base
