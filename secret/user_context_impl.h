/*
 * Declares a UserContext that keeps the room, the user's details and the avatar bytes as plain
 * values guarded by one mutex. Getters return by value, so a caller never holds a reference into
 * state that another thread may replace.
 */
#ifndef SECRET_USER_CONTEXT_IMPL_H_
#define SECRET_USER_CONTEXT_IMPL_H_

#include <mutex>
#include <string>

#include "secret/public/user_context.h"

namespace secret {

// The user's run-time context behind one lock.
class UserContextImpl : public UserContext {
 public:
  UserContextImpl();
  ~UserContextImpl() override;

  // UserContext:
  int64_t room_id() const override;
  void set_room_id(int64_t room_id) override;
  UserAccountService::UserInfoData user_info() const override;
  void set_user_info(const UserAccountService::UserInfoData& info) override;
  std::string user_name() const override;
  int following_count() const override;
  std::string avatar() const override;
  void set_avatar(const std::string& bytes) override;
  int room_state() const override;
  void set_room_state(int state) override;

  // Forgets everything learnt about the signed-in user.
  void Reset();

 private:
  // Mutable so that the const getters can lock it.
  mutable std::mutex lock_;
  // Stays -1 until a room is set.
  int64_t room_id_ = -1;
  UserAccountService::UserInfoData user_info_;
  std::string avatar_;
  int room_state_ = 0;
};

}  // namespace secret

#endif  // SECRET_USER_CONTEXT_IMPL_H_
