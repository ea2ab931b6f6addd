/*
 * Holds the signed-in user's state behind one mutex. Getters return copies made under the lock, so
 * a caller never keeps a reference into data that another thread may replace. Each call is atomic
 * by itself, but two calls in a row may see values from before and after a change.
 */
#include "secret/room_info_store_impl.h"
#include "secret/user_context_impl.h"

namespace secret {

RoomInfoStoreImpl::RoomInfoStoreImpl() = default;
RoomInfoStoreImpl::~RoomInfoStoreImpl() = default;

UserContextImpl::UserContextImpl() = default;
UserContextImpl::~UserContextImpl() = default;

int64_t UserContextImpl::room_id() const {
  std::lock_guard<std::mutex> hold(lock_);
  return room_id_;
}

void UserContextImpl::set_room_id(int64_t room_id) {
  std::lock_guard<std::mutex> hold(lock_);
  room_id_ = room_id;
}

UserAccountService::UserInfoData UserContextImpl::user_info() const {
  std::lock_guard<std::mutex> hold(lock_);
  return user_info_;
}

void UserContextImpl::set_user_info(const UserAccountService::UserInfoData& info) {
  std::lock_guard<std::mutex> hold(lock_);
  user_info_ = info;
}

// Reads from the stored user info, so the name changes with set_user_info and has no setter here.
std::string UserContextImpl::user_name() const {
  std::lock_guard<std::mutex> hold(lock_);
  return user_info_.uname;
}

int UserContextImpl::following_count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return user_info_.following;
}

std::string UserContextImpl::avatar() const {
  std::lock_guard<std::mutex> hold(lock_);
  return avatar_;
}

void UserContextImpl::set_avatar(const std::string& bytes) {
  std::lock_guard<std::mutex> hold(lock_);
  avatar_ = bytes;
}

int UserContextImpl::room_state() const {
  std::lock_guard<std::mutex> hold(lock_);
  return room_state_;
}

void UserContextImpl::set_room_state(int state) {
  std::lock_guard<std::mutex> hold(lock_);
  room_state_ = state;
}

// Clears the fields under a single lock, so no getter runs halfway through. It assigns them
// directly because std::mutex is not recursive: calling a setter here would deadlock. Afterwards
// room_id() gives -1, while room_state() gives 0.
void UserContextImpl::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  room_id_ = -1;
  user_info_ = {};
  avatar_.clear();
  room_state_ = 0;
}

}  // namespace secret
