#ifndef SECRET_PUBLIC_ROOM_INFO_STORE_H_
#define SECRET_PUBLIC_ROOM_INFO_STORE_H_

#include <cstdint>
#include <string>

namespace secret {

// The room's information as last received or updated, and the CDN line the
// streamer chose. Getters and setters come in pairs in this order, which the
// program relies on. Safe to use from any thread.
class RoomInfoStore {
 public:
  virtual std::string title() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual int up_level() const = 0;
  virtual void set_up_level(int level) = 0;
  virtual int fans_count() const = 0;
  virtual void set_fans_count(int count) = 0;
  virtual int guard_count() const = 0;
  virtual void set_guard_count(int count) = 0;
  virtual int64_t area_id() const = 0;
  virtual void set_area_id(int64_t area_id) = 0;
  virtual std::string area_name() const = 0;
  virtual void set_area_name(const std::string& name) = 0;
  virtual int64_t level_score() const = 0;
  virtual void set_level_score(int64_t score) = 0;
  virtual int64_t next_level_score() const = 0;
  virtual void set_next_level_score(int64_t score) = 0;
  // The chosen CDN line and its flag, passed with every StartLive.
  virtual int cdn_line() const = 0;
  virtual void set_cdn_line(int line) = 0;
  virtual int cdn_line_flag() const = 0;
  virtual void set_cdn_line_flag(int flag) = 0;

 protected:
  virtual ~RoomInfoStore() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_ROOM_INFO_STORE_H_
