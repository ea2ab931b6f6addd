// Filters a list of display names as the user types: a query matches a run
// of consecutive characters anywhere in a name, each character matched by
// one of its pinyin initials or, for characters without any, by itself
// ("zg" finds 中国 and ZG). A query that starts with a non-ASCII character
// matches names that contain it as a substring. The index is built once;
// each search then walks only the names that hold the query's first code.
// Use it on one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

// The base of the records a search index lists; callers derive their own
// records (an area, a font) from it.
struct SearchIndexItem {
  std::wstring name;
};

class SearchIndex {
 public:
  // The records stay the caller's and must outlive the index.
  explicit SearchIndex(std::vector<const SearchIndexItem*> items);
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // The matching records in their list order; empty for an empty query.
  std::vector<const SearchIndexItem*> Search(const std::wstring& query) const;

  const std::vector<const SearchIndexItem*>& items() const { return items_; }

 private:
  // (item index, character position) of every character that can be typed
  // as a code, ordered by item and then by position.
  using Bucket = std::vector<std::pair<size_t, size_t>>;

  std::vector<const SearchIndexItem*> SearchSubstring(const std::wstring& query) const;
  bool MatchesAt(const std::wstring& name, size_t position, const std::wstring& query) const;

  std::vector<const SearchIndexItem*> items_;
  std::vector<Bucket> buckets_;
};

std::unique_ptr<SearchIndex> CreateSearchIndex(std::vector<const SearchIndexItem*> items);

}  // namespace orvelle
