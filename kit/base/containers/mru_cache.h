// base::MRUCache<Key, Value>: a map of bounded size that keeps its entries
// in order of use. A Get or a Put makes its entry the most recent one; a
// Put into a full cache first drops the least recently used entry.
//
//   base::MRUCache<int, std::string> icons(64);
//   icons.Put(7, bytes);
//   auto it = icons.Get(7);          // icons.end() when absent
//
// Not thread safe: callers hold their own lock.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace base {

template <typename Key, typename Value>
class MRUCache {
 public:
  using value_type = std::pair<Key, Value>;
  using List = std::list<value_type>;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  explicit MRUCache(size_t max_size) : max_size_(max_size) {}
  MRUCache(const MRUCache&) = delete;
  MRUCache& operator=(const MRUCache&) = delete;

  // Inserts or replaces; the entry becomes the most recent.
  iterator Put(const Key& key, Value value) {
    auto found = index_.find(key);
    if (found != index_.end()) {
      found->second->second = std::move(value);
      ordering_.splice(ordering_.begin(), ordering_, found->second);
      return ordering_.begin();
    }
    if (max_size_ > 0 && ordering_.size() >= max_size_) {
      index_.erase(ordering_.back().first);
      ordering_.pop_back();
    }
    ordering_.emplace_front(key, std::move(value));
    index_[key] = ordering_.begin();
    return ordering_.begin();
  }

  // A hit becomes the most recent entry; end() when absent.
  iterator Get(const Key& key) {
    auto found = index_.find(key);
    if (found == index_.end())
      return end();
    ordering_.splice(ordering_.begin(), ordering_, found->second);
    return ordering_.begin();
  }

  // Looks without touching the order.
  iterator Peek(const Key& key) {
    auto found = index_.find(key);
    return found == index_.end() ? end() : found->second;
  }

  iterator Erase(iterator pos) {
    index_.erase(pos->first);
    return ordering_.erase(pos);
  }

  void Clear() {
    index_.clear();
    ordering_.clear();
  }

  size_t size() const { return ordering_.size(); }
  bool empty() const { return ordering_.empty(); }
  size_t max_size() const { return max_size_; }

  // From the most to the least recent.
  iterator begin() { return ordering_.begin(); }
  iterator end() { return ordering_.end(); }
  const_iterator begin() const { return ordering_.begin(); }
  const_iterator end() const { return ordering_.end(); }

 private:
  const size_t max_size_;  // 0: no bound
  List ordering_;
  std::map<Key, iterator> index_;
};

}  // namespace base
