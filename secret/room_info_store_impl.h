/*
 * Keeps a room's values in one plain struct and serves them through paired getters and setters.
 * Each accessor passes a pointer to its struct member to one of two private templates, which take
 * the mutex and copy the value out or in. No reference into the struct leaves the class, so a
 * returned string stays valid when another thread sets a new one. Each call locks for itself: a
 * reader of area_id() and then area_name() can see an update fall between the two.
 */
#ifndef SECRET_ROOM_INFO_STORE_IMPL_H_
#define SECRET_ROOM_INFO_STORE_IMPL_H_

#include <mutex>
#include <string>

#include "secret/public/room_info_store.h"

namespace secret {

// The room's information behind one lock: every getter and setter is a
// single field access, so the lock is never held for long.
class RoomInfoStoreImpl : public RoomInfoStore {
 public:
  RoomInfoStoreImpl();
  ~RoomInfoStoreImpl() override;

  // RoomInfoStore:
  std::string title() const override { return Get(&Fields::title); }
  void set_title(const std::string& title) override { Set(&Fields::title, title); }
  int up_level() const override { return Get(&Fields::up_level); }
  void set_up_level(int level) override { Set(&Fields::up_level, level); }
  int fans_count() const override { return Get(&Fields::fans_count); }
  void set_fans_count(int count) override { Set(&Fields::fans_count, count); }
  int guard_count() const override { return Get(&Fields::guard_count); }
  void set_guard_count(int count) override { Set(&Fields::guard_count, count); }
  int64_t area_id() const override { return Get(&Fields::area_id); }
  void set_area_id(int64_t area_id) override { Set(&Fields::area_id, area_id); }
  std::string area_name() const override { return Get(&Fields::area_name); }
  void set_area_name(const std::string& name) override { Set(&Fields::area_name, name); }
  int64_t level_score() const override { return Get(&Fields::level_score); }
  void set_level_score(int64_t score) override { Set(&Fields::level_score, score); }
  int64_t next_level_score() const override { return Get(&Fields::next_level_score); }
  void set_next_level_score(int64_t score) override { Set(&Fields::next_level_score, score); }
  int cdn_line() const override { return Get(&Fields::cdn_line); }
  void set_cdn_line(int line) override { Set(&Fields::cdn_line, line); }
  int cdn_line_flag() const override { return Get(&Fields::cdn_line_flag); }
  void set_cdn_line_flag(int flag) override { Set(&Fields::cdn_line_flag, flag); }

 private:
  // Until the first set, getters return these defaults: 0 and empty texts.
  struct Fields {
    std::string title;
    int up_level = 0;
    int fans_count = 0;
    int guard_count = 0;
    int64_t area_id = 0;
    std::string area_name;
    int64_t level_score = 0;
    int64_t next_level_score = 0;
    int cdn_line = 0;
    int cdn_line_flag = 0;
  };

  // Returns by value: the copy is made before `hold` is destroyed, hence still under the lock.
  template <typename T>
  T Get(T Fields::*field) const {
    std::lock_guard<std::mutex> hold(lock_);
    return fields_.*field;
  }
  // V is deduced apart from T, so whatever can be assigned to the field is accepted, including a
  // number that the assignment narrows.
  template <typename T, typename V>
  void Set(T Fields::*field, const V& value) {
    std::lock_guard<std::mutex> hold(lock_);
    fields_.*field = value;
  }

  // Mutable because the const getters lock it too. Not recursive, so Get and Set must not be
  // called with it held.
  mutable std::mutex lock_;
  Fields fields_;
};

}  // namespace secret

#endif  // SECRET_ROOM_INFO_STORE_IMPL_H_
