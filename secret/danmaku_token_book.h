#ifndef SECRET_DANMAKU_TOKEN_BOOK_H_
#define SECRET_DANMAKU_TOKEN_BOOK_H_

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace secret {

// When the core asked for each of the last comment-connection tokens it
// handed out, so that a connection started later with one of them knows how
// old it is. The time is that of the request, never later than the site
// issued the token, so an age read from it is never too small.
//
// Thread safety: every method may be called from any thread.
class DanmakuTokenBook {
 public:
  void Note(const std::string& token, int64_t asked_us);
  // Monotonic microseconds; 0 for a token the book does not hold.
  int64_t AskedAt(const std::string& token) const;

 private:
  static constexpr size_t kKept = 8;

  mutable std::mutex lock_;
  std::deque<std::pair<std::string, int64_t>> tokens_;  // newest last
};

}  // namespace secret

#endif  // SECRET_DANMAKU_TOKEN_BOOK_H_
