/*
 * Declares the UserAccountService implementation that sends account calls over a SiteChannel. Each
 * call starts one request, fills the caller's RequestHandle and reports through the callback
 * passed with it. Tokens are not remembered between calls, so the caller passes them in each time
 * they are needed.
 */
#ifndef SECRET_USER_ACCOUNT_SERVICE_IMPL_H_
#define SECRET_USER_ACCOUNT_SERVICE_IMPL_H_

#include <memory>

#include "secret/public/user_account_service.h"
#include "secret/site_channel.h"

namespace secret {

class UserAccountServiceImpl : public UserAccountService {
 public:
  // The channel must not be null, because the request methods call through it without testing it.
  explicit UserAccountServiceImpl(std::shared_ptr<SiteChannel> channel);
  ~UserAccountServiceImpl() override;

  // UserAccountService:
  void PrepareLogin(RequestHandle* request, const PrepareLoginCallback& callback) override;
  void Login(RequestHandle* request,
             const LoginRequestInfo& info,
             const LoginCallback& callback) override;
  void SecondaryVerifyLogin(RequestHandle* request,
                            const SecondaryVerifyInfo& info,
                            const LoginCallback& callback) override;
  void RefreshToken(RequestHandle* request,
                    const std::string& access_token,
                    const std::string& refresh_token,
                    const LoginCallback& callback) override;
  void LoginWithToken(RequestHandle* request,
                      const std::string& access_token,
                      const TokenLoginCallback& callback) override;
  void GetUserInfo(RequestHandle* request,
                   const std::string& access_token,
                   const UserInfoCallback& callback) override;
  void GetUserAvatar(RequestHandle* request,
                     const std::string& url,
                     const std::string& cache_tag,
                     const UserAvatarCallback& callback) override;

 private:
  // Shared ownership keeps the channel alive for at least as long as this service.
  std::shared_ptr<SiteChannel> channel_;
};

}  // namespace secret

#endif  // SECRET_USER_ACCOUNT_SERVICE_IMPL_H_
