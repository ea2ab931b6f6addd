#ifndef SECRET_PUBLIC_USER_CONTEXT_H_
#define SECRET_PUBLIC_USER_CONTEXT_H_

#include <cstdint>
#include <string>

#include "secret/public/user_account_service.h"

namespace secret {

// What the program learnt about the signed-in user during this run: the room
// id, the user information record, the avatar and the room state. Safe to
// use from any thread (the FILE thread reads the room id while the UI thread
// stores it).
class UserContext {
 public:
  // -1 until the room information arrived.
  virtual int64_t room_id() const = 0;
  virtual void set_room_id(int64_t room_id) = 0;

  virtual UserAccountService::UserInfoData user_info() const = 0;
  virtual void set_user_info(const UserAccountService::UserInfoData& info) = 0;
  // Shortcuts into user_info().
  virtual std::string user_name() const = 0;
  virtual int following_count() const = 0;

  // The avatar image bytes as downloaded or read from the cache.
  virtual std::string avatar() const = 0;
  virtual void set_avatar(const std::string& bytes) = 0;

  // The room state value of GetRoomState.
  virtual int room_state() const = 0;
  virtual void set_room_state(int state) = 0;

 protected:
  virtual ~UserContext() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_USER_CONTEXT_H_
