/*
 * Checks which entry a full cache drops and how Get, Put and Peek affect the order of use. Keys
 * lists the keys from most to least recent, so one comparison covers both content and order.
 */
#include "base/containers/mru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Keys(base::MRUCache<int, std::string>& cache) {
  std::vector<int> keys;
  for (const auto& entry : cache)
    keys.push_back(entry.first);
  return keys;
}

TEST(MRUCacheTest, FullCacheDropsTheLeastRecentlyUsed) {
  base::MRUCache<int, std::string> cache(3);
  cache.Put(1, "a");
  cache.Put(2, "b");
  cache.Put(3, "c");
  ASSERT_NE(cache.Get(1), cache.end());  // 2 is now the least recent
  // The order is 1, 3, 2 before this Put, so 2 falls off the back and 4 goes in front.
  cache.Put(4, "d");
  EXPECT_EQ(cache.Get(2), cache.end());
  EXPECT_EQ(Keys(cache), (std::vector<int>{4, 1, 3}));
}

TEST(MRUCacheTest, PutOfAPresentKeyReplacesAndRefreshes) {
  base::MRUCache<int, std::string> cache(2);
  cache.Put(1, "a");
  cache.Put(2, "b");
  // Moves 1 ahead of 2 without growing the cache, so the next Put drops 2.
  cache.Put(1, "A");
  cache.Put(3, "c");
  EXPECT_EQ(cache.size(), 2u);
  ASSERT_NE(cache.Peek(1), cache.end());
  EXPECT_EQ(cache.Peek(1)->second, "A");
  EXPECT_EQ(cache.Peek(2), cache.end());
}

TEST(MRUCacheTest, PeekKeepsTheOrder) {
  base::MRUCache<int, std::string> cache(2);
  cache.Put(1, "a");
  cache.Put(2, "b");
  // A Get here would have saved 1; after a Peek it is still the oldest.
  cache.Peek(1);
  cache.Put(3, "c");
  EXPECT_EQ(cache.Peek(1), cache.end());
  cache.Erase(cache.Peek(3));
  EXPECT_EQ(Keys(cache), (std::vector<int>{2}));
}

}  // namespace
