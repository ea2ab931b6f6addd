// The presenters of the comment tab's popups: the room mute, the blacklist
// and the room admins. Each asks the service core on the UI thread and
// answers its view there; an answer for a presenter that is gone is
// dropped. Requests are not retried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

class BannedPresenterDelegate {
 public:
  virtual void OnGetRoomBanned(bool ok, int code, int seconds) = 0;
  virtual void OnSetRoomBanned(bool begin, bool success) = 0;

 protected:
  virtual ~BannedPresenterDelegate() = default;
};

class BannedPresenterImpl {
 public:
  BannedPresenterImpl(BannedPresenterDelegate* delegate, secret::SecretCore* secret_core);
  virtual ~BannedPresenterImpl();

  virtual void GetRoomBanned();
  virtual void SetRoomBanned(bool begin, int minute, const std::string& type, int level);

 private:
  void OnSet(bool begin, bool ok, int code, const std::string& message);
  void OnGet(bool ok, int code, int seconds);

  BannedPresenterDelegate* const delegate_;
  secret::SecretCore* const secret_core_;
  base::WeakPtrFactory<BannedPresenterImpl> weak_factory_;
};

class BlacklistPresenterDelegate {
 public:
  virtual void OnRemoveBlockedUser(bool ok, int code) = 0;
  virtual void OnLoadBlockedUsers(bool ok) = 0;

 protected:
  virtual ~BlacklistPresenterDelegate() = default;
};

class BlacklistPresenterImpl {
 public:
  using Items = std::vector<secret::LiveStreamingService::BlockedUserItem>;
  // A site that keeps answering full pages ends the load here.
  static constexpr int kMaxPages = 100;
  static constexpr size_t kPageSize = 10;

  BlacklistPresenterImpl(BlacklistPresenterDelegate* delegate, secret::SecretCore* secret_core);
  virtual ~BlacklistPresenterImpl();

  virtual void RemoveBlockedUser(int64_t id);
  // Reads every page from the first on.
  virtual void LoadBlockedUsers();
  const Items& blocked_users() const { return blocked_users_; }

 private:
  void RequestPage(int page, Items collected);
  void OnPage(int page, Items collected, bool ok, int code, const Items& items);
  void OnRemoved(bool ok, int code, const std::string& message);

  BlacklistPresenterDelegate* const delegate_;
  secret::SecretCore* const secret_core_;
  Items blocked_users_;
  base::WeakPtrFactory<BlacklistPresenterImpl> weak_factory_;
};

class RoomAdminListPresenterDelegate {
 public:
  using Admins = std::vector<secret::LiveStreamingService::RoomAdminInfo>;
  virtual void OnGetRoomAdmins(bool ok, const Admins& admins) = 0;
  virtual void OnDismissRoomAdmin(bool ok, int code, const std::string& msg, int64_t uid) = 0;

 protected:
  virtual ~RoomAdminListPresenterDelegate() = default;
};

class RoomAdminListPresenterImpl {
 public:
  using Admins = RoomAdminListPresenterDelegate::Admins;
  static constexpr int kMaxPages = 100;

  RoomAdminListPresenterImpl(RoomAdminListPresenterDelegate* delegate, secret::SecretCore* secret_core);
  virtual ~RoomAdminListPresenterImpl();

  // Reads the current page; the pages follow until the last.
  virtual void RequestRoomAdmins();
  virtual void ResetRoomAdmins();
  virtual void DismissRoomAdmin(int64_t uid);

 private:
  void OnPage(bool ok, int code, const std::string& message, const secret::LiveStreamingService::PageInfo& page,
              const Admins& admins);
  void OnDismissed(int64_t uid, bool ok, int code, const std::string& message);

  RoomAdminListPresenterDelegate* const delegate_;
  secret::SecretCore* const secret_core_;
  int page_ = 1;
  Admins admins_;
  base::WeakPtrFactory<RoomAdminListPresenterImpl> weak_factory_;
};
