/*
 * Walks folders one at a time: ReadDirectory() loads a folder into entries_, and Next() hands
 * these out while pushing subfolders onto pending_dirs_. When the entries run out, the folder
 * pushed last is read next.
 */
#include "base/files/file_enumerator.h"

#include <dirent.h>
#include <fnmatch.h>

#include <cstring>

namespace base {

Time FileEnumerator::FileInfo::GetLastModifiedTime() const {
  return Time::FromTimeT(stat_.st_mtim.tv_sec) + TimeDelta::FromMicroseconds(stat_.st_mtim.tv_nsec / 1000);
}

FileEnumerator::FileEnumerator(const FilePath& root_path, bool recursive, int file_type)
    : FileEnumerator(root_path, recursive, file_type, std::string()) {}

FileEnumerator::FileEnumerator(const FilePath& root_path, bool recursive, int file_type,
                               const std::string& pattern)
    : root_path_(root_path), recursive_(recursive), file_type_(file_type), pattern_(pattern) {
  pending_dirs_.push_back(root_path);
}

FileEnumerator::~FileEnumerator() = default;

bool FileEnumerator::ReadDirectory(const FilePath& dir) {
  entries_.clear();
  index_ = 0;
  DIR* d = opendir(dir.value().c_str());
  if (!d) return false;
  while (struct dirent* entry = readdir(d)) {
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    FileInfo info;
    info.filename_ = FilePath(entry->d_name);
    // lstat() describes a link itself, so a link to a folder counts as a file and is not entered,
    // which rules out endless loops through links. An entry that vanished since readdir() is
    // skipped.
    if (lstat(dir.Append(entry->d_name).value().c_str(), &info.stat_) != 0) continue;
    entries_.push_back(info);
  }
  closedir(d);
  return true;
}

FilePath FileEnumerator::Next() {
  while (true) {
    // A loop, since the next folder may be empty or unreadable and leave entries_ empty again.
    while (index_ >= entries_.size()) {
      if (pending_dirs_.empty()) return FilePath();
      current_dir_ = pending_dirs_.back();
      pending_dirs_.pop_back();
      ReadDirectory(current_dir_);
    }
    const FileInfo& info = entries_[index_++];
    FilePath full = current_dir_.Append(info.filename_);
    // Queued before the filters, so "*.dmp" also finds files in subfolders whose own names do not
    // match.
    if (recursive_ && info.IsDirectory()) pending_dirs_.push_back(full);
    bool wanted_type = info.IsDirectory() ? (file_type_ & DIRECTORIES) : (file_type_ & FILES);
    if (!wanted_type) continue;
    if (!pattern_.empty() && fnmatch(pattern_.c_str(), info.filename_.value().c_str(), 0) != 0) continue;
    current_ = info;
    return full;
  }
}

}  // namespace base
