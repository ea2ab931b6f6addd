#ifndef SECRET_LOGIN_STORE_H_
#define SECRET_LOGIN_STORE_H_

#include <string>

#include "secret/public/login_record.h"

namespace secret {

// The saved login: one small JSON file in the global profile folder, readable
// by the user only (mode 0600), replaced atomically. It holds the tokens but
// never a password.
//
// Thread safety: any thread may call any method. Saves and clears run one
// at a time in the process; a load sees either the previous file or the
// new one, never part of a write.
class LoginStore {
 public:
  // The file's name inside the global profile folder.
  static constexpr const char kFileName[] = "Login Session";

  explicit LoginStore(std::string path);

  // The stored record; an empty one when there is none or it cannot be read.
  LoginRecord Load() const;

  bool Save(const LoginRecord& record) const;
  bool Clear() const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace secret

#endif  // SECRET_LOGIN_STORE_H_
