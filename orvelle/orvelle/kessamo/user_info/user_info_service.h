#ifndef ORVELLE_ORVELLE_KESSAMO_USER_INFO_USER_INFO_SERVICE_H_
#define ORVELLE_ORVELLE_KESSAMO_USER_INFO_USER_INFO_SERVICE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/files/file_path.h"
#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/user_account_service.h"

class PrefService;
struct CommandParams;

namespace secret {
class SecretCore;
}

namespace orvelle {
// 76 carries the area list as it arrived.
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_LIVE_AREA_CHANGED, std::vector<secret::LiveStreamingService::AreaListInfo>);
}  // namespace orvelle

// The signed-in user's information, avatar and room: fetched from the
// service core on request, kept in its stores, and announced through
// notifications and commands. Also keeps the table of live areas. One per
// process, owned by the application object. UI thread only; replies that
// come after the service is gone are dropped.
class UserInfoService {
 public:
  // What a room update changes, as the live area window fills it.
  struct RoomUpdate {
    std::string title;
    int64_t area_id = 0;
    std::string area_name;
  };

  // The parts of the program the service drives; the application object
  // fills them. Empty ones are skipped.
  struct Bindings {
    // Executes a command id with its record.
    base::Callback<void(int id, CommandParams* params)> execute_command;
    // Hides (true) or shows the camera frames of the engine.
    base::Callback<void(bool hidden)> set_camera_frames_hidden;
    // Tells the output controller that the room was just updated.
    base::Closure mark_room_info_updated;
  };

  // The area whose children show camera frames hidden.
  static constexpr int64_t kCameraHiddenParentArea = 5;
  // Resource id of the text shown when a room update got no answer.
  static constexpr int kTextRoomUpdateFailed = 32615;

  // |prefs| and |profile_dir| are the user profile's.
  UserInfoService(secret::SecretCore* secret_core, PrefService* prefs, const base::FilePath& profile_dir,
                  Bindings bindings);
  virtual ~UserInfoService();
  UserInfoService(const UserInfoService&) = delete;
  UserInfoService& operator=(const UserInfoService&) = delete;

  // The instance while it exists.
  static UserInfoService* Get();

  void RequestRoomInfo();
  void RequestUserInfo();
  void RequestRoomState();
  void RequestAreaList() { RequestAreaList(true); }
  void UpdateRoomInfo(const RoomUpdate& update);

  // 0 when |area_id| is not in the table.
  int64_t GetParentAreaId(int64_t area_id) const;
  base::FilePath GetAvatarCachePath() const;

 private:
  void RequestAreaList(bool notify);
  void RequestAvatar(const std::string& url);
  void ExecuteCommand(int id, CommandParams* params = nullptr);
  void ExecuteRoomUpdateFailed(const std::u16string& text);
  void UpdateCameraFrames(int64_t area_id);

  void OnRoomInfo(bool ok, int code, const std::string& message,
                  const secret::LiveStreamingService::RoomInfo& info);
  void OnUserInfo(bool ok, int code, const secret::UserAccountService::UserInfoData& info);
  void OnUserAvatar(bool ok, const secret::UserAccountService::UserAvatarInfo& info);
  void OnRoomState(bool ok, int state);
  void OnAreaList(bool notify, bool ok, const std::vector<secret::LiveStreamingService::AreaListInfo>& areas);
  void OnRoomUpdated(bool ok, int code, const std::string& message);

  secret::SecretCore* secret_core_;
  PrefService* prefs_;
  base::FilePath profile_dir_;
  Bindings bindings_;
  bool area_list_requested_ = false;
  // What the last room update sent.
  std::string title_;
  int64_t area_id_ = -1;
  std::string area_name_;
  std::map<int64_t, int64_t> parent_area_ids_;
  base::WeakPtrFactory<UserInfoService> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_KESSAMO_USER_INFO_USER_INFO_SERVICE_H_
