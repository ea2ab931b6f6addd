/*
 * Finds names through an inverted index: the constructor files each character position under the
 * codes it can be typed as, and Search checks the rest of the query at the positions in its first
 * code's bucket. A query that begins outside ASCII has no bucket and scans the names instead. Both
 * ways keep the list order.
 */
#include "orvelle/orvelle/search_index.h"

#include "orvelle/orvelle/pinyin_initials.h"

namespace orvelle {

namespace {

constexpr size_t kCodeCount = 128;

wchar_t LowerAscii(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

SearchIndex::SearchIndex(std::vector<const SearchIndexItem*> items)
    : items_(std::move(items)), buckets_(kCodeCount) {
  for (size_t item = 0; item < items_.size(); ++item) {
    const std::wstring& name = items_[item]->name;
    for (size_t position = 0; position < name.size(); ++position) {
      // A character lands in one bucket per code: 长 goes under both z and c.
      for (uint64_t codes = GetPinyinInitials(name[position]); codes; codes >>= 8)
        buckets_[codes & 0x7F].emplace_back(item, position);
    }
  }
}

std::vector<const SearchIndexItem*> SearchIndex::Search(const std::wstring& query) const {
  if (query.empty())
    return {};
  std::wstring lower(query.size(), L'\0');
  for (size_t i = 0; i < query.size(); ++i)
    lower[i] = LowerAscii(query[i]);
  if (static_cast<uint32_t>(lower[0]) >= kCodeCount)
    return SearchSubstring(lower);

  std::vector<const SearchIndexItem*> found;
  // The size is no valid item index, so it stands for "no match yet".
  size_t last_item = items_.size();
  for (const auto& [item, position] : buckets_[lower[0]]) {
    // Entries of one item are adjacent in a bucket, so comparing with the last match is enough to
    // list each record once.
    if (item == last_item || !MatchesAt(items_[item]->name, position, lower))
      continue;
    found.push_back(items_[item]);
    last_item = item;
  }
  return found;
}

std::vector<const SearchIndexItem*> SearchIndex::SearchSubstring(const std::wstring& query) const {
  std::vector<const SearchIndexItem*> found;
  for (const SearchIndexItem* item : items_) {
    if (item->name.find(query) != std::wstring::npos)
      found.push_back(item);
  }
  return found;
}

bool SearchIndex::MatchesAt(const std::wstring& name, size_t position,
                            const std::wstring& query) const {
  // Cannot wrap around, since |position| comes from a bucket and lies inside the name.
  if (name.size() - position < query.size())
    return false;
  for (size_t l = 0; l < query.size(); ++l) {
    wchar_t typed = query[l];
    wchar_t shown = name[position + l];
    uint64_t initials = GetPinyinInitials(shown);
    // A character with initials is matched by them alone; one without must be typed as itself.
    bool matched = initials ? (static_cast<uint32_t>(typed) < kCodeCount &&
                               InitialsContain(initials, static_cast<char>(typed)))
                            : shown == typed;
    if (!matched)
      return false;
  }
  return true;
}

std::unique_ptr<SearchIndex> CreateSearchIndex(std::vector<const SearchIndexItem*> items) {
  return std::make_unique<SearchIndex>(std::move(items));
}

}  // namespace orvelle
