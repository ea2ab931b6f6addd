/*
 * Keeps recent tokens with their ask times in a short queue under one lock, dropping the oldest
 * beyond kKept.
 */
#include "secret/danmaku_token_book.h"

#include <algorithm>

namespace secret {

void DanmakuTokenBook::Note(const std::string& token, int64_t asked_us) {
  if (token.empty())
    return;
  std::lock_guard<std::mutex> hold(lock_);
  // Removing the old entry first keeps tokens unique and moves a repeated one to the newest place.
  std::erase_if(tokens_, [&](const auto& entry) { return entry.first == token; });
  tokens_.emplace_back(token, asked_us);
  if (tokens_.size() > kKept)
    tokens_.pop_front();
}

int64_t DanmakuTokenBook::AskedAt(const std::string& token) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto entry = std::find_if(tokens_.begin(), tokens_.end(),
                            [&](const auto& e) { return e.first == token; });
  return entry == tokens_.end() ? 0 : entry->second;
}

}  // namespace secret
