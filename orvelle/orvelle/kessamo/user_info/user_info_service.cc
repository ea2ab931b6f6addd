/*
 * Fetches the signed-in user's room, profile, avatar and area list through the service core and
 * announces the results. Each Request method starts one request whose reply comes back to the
 * matching On method, which fills the core's stores before it notifies, so observers can read the
 * new values there. Some replies start further requests: user information leads to the avatar, and
 * the first good room information leads to a silent area list. A room update is held in members
 * until the site accepts it, and it ends in an updated or a failed command.
 */
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/user_info/live_area_table.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

constexpr char kAvatarCacheFileName[] = "avatar.jpg";

UserInfoService* g_user_info_service_ = nullptr;

}  // namespace

UserInfoService::UserInfoService(secret::SecretCore* secret_core,
                                 PrefService* prefs,
                                 const base::FilePath& profile_dir,
                                 Bindings bindings)
    : secret_core_(secret_core), prefs_(prefs), profile_dir_(profile_dir), bindings_(std::move(bindings)) {
  // A second instance must not be created while one exists, as Get() can name only one.
  DCHECK(g_user_info_service_ == nullptr);
  g_user_info_service_ = this;
}

UserInfoService::~UserInfoService() {
  if (g_user_info_service_ == this)
    g_user_info_service_ = nullptr;
}

// static
UserInfoService* UserInfoService::Get() {
  return g_user_info_service_;
}

base::FilePath UserInfoService::GetAvatarCachePath() const {
  return profile_dir_.Append(kAvatarCacheFileName);
}

// The 0 for an unknown area differs from kCameraHiddenParentArea, so camera frames are shown for
// areas the table lacks, and for every area until the table is loaded.
int64_t UserInfoService::GetParentAreaId(int64_t area_id) const {
  auto it = parent_area_ids_.find(area_id);
  return it == parent_area_ids_.end() ? 0 : it->second;
}

void UserInfoService::ExecuteCommand(int id, CommandParams* params) {
  if (bindings_.execute_command.is_null())
    return;
  CommandParams empty;
  bindings_.execute_command.Run(id, params ? params : &empty);
}

// With the table loaded, area 501 has parent 5 and hides the frames, while 101 has parent 1 and
// shows them.
void UserInfoService::UpdateCameraFrames(int64_t area_id) {
  if (!bindings_.set_camera_frames_hidden.is_null())
    bindings_.set_camera_frames_hidden.Run(GetParentAreaId(area_id) == kCameraHiddenParentArea);
}

// Room information -------------------------------------------------------

void UserInfoService::RequestRoomInfo() {
  secret::RequestHandle request;
  // The weak pointer drops the reply if the service is destroyed first; the other requests here
  // are bound the same way.
  secret_core_->live_streaming_service()->GetRoomInfo(
      &request, secret_core_->account_info().uid,
      base::Bind(&UserInfoService::OnRoomInfo, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void UserInfoService::OnRoomInfo(bool ok,
                                 int code,
                                 const std::string& message,
                                 const secret::LiveStreamingService::RoomInfo& info) {
  // ok tells whether an answer came, code is the site's own result; both must be good before a
  // store is touched.
  if (!ok || code != 0)
    return;
  secret_core_->user_context()->set_room_id(info.room_id);
  secret::RoomInfoStore* store = secret_core_->room_info();
  store->set_title(info.title);
  store->set_up_level(info.up_level);
  store->set_fans_count(info.fans_count);
  store->set_guard_count(info.guard_count);
  store->set_area_id(info.area_id);
  store->set_area_name(info.area_name);
  store->set_level_score(info.level_score);
  store->set_next_level_score(info.next_level_score);
  // Only the first good room reply fetches the area list. It does so after the area id is stored,
  // because OnAreaList reads that id back to set the camera frames.
  if (!area_list_requested_) {
    area_list_requested_ = true;
    RequestAreaList(false);
  }
  const int guard_count = info.guard_count;
  // The details point at a local, so observers must copy the number during the call.
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_RECEIVED>(&guard_count);
  orvelle::Notify<orvelle::NOTIFICATION_DEFERRED_71>();
}

// User information and avatar ---------------------------------------------

void UserInfoService::RequestUserInfo() {
  const std::string access_token = secret_core_->account_info().access_token;
  if (access_token.empty())
    return;
  secret::RequestHandle request;
  secret_core_->user_account_service()->GetUserInfo(
      &request, access_token, base::Bind(&UserInfoService::OnUserInfo, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void UserInfoService::OnUserInfo(bool ok, int code, const secret::UserAccountService::UserInfoData& info) {
  if (!ok)
    return;
  // This has to come before the general test of code below, which would return without the prompt.
  if (code == -101) {
    ExecuteCommand(IDC_LOGIN_EXPIRED_PROMPT);
    return;
  }
  // Without an avatar address nothing is stored, not even the rest of the user information.
  if (code != 0 || info.face.empty())
    return;
  secret_core_->user_context()->set_user_info(info);
  RequestAvatar(info.face);
}

void UserInfoService::RequestAvatar(const std::string& url) {
  if (url.empty())
    return;
  secret::RequestHandle request;
  // The stored tag tells the site which copy is cached, so an unchanged avatar can come back with
  // empty data.
  secret_core_->user_account_service()->GetUserAvatar(
      &request, url, prefs_->GetString(prefs::kAvatarCacheTag),
      base::Bind(&UserInfoService::OnUserAvatar, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void UserInfoService::OnUserAvatar(bool ok, const secret::UserAccountService::UserAvatarInfo& info) {
  if (!ok)
    return;
  // A bad download is only reported, with its announced and received sizes. The cache, the tag and
  // the current avatar stay as they are, and no notification goes out.
  if (info.bad_download) {
    secret::RequestHandle request;
    secret_core_->event_tracking_service()->ReportEvent(
        &request, orvelle::USAGE_EVENT_AVATAR_DOWNLOADED, secret_core_->account_info().uid,
        base::StringPrintf("contentlength:%d;datasize:%d", static_cast<int>(info.content_length),
                           static_cast<int>(info.data.size())),
        secret::EventTrackingService::ReportCallback());
    orvelle::StartSecretRequest(&request);
    return;
  }
  const base::FilePath cache_path = GetAvatarCachePath();
  bool tag_matches_cache = true;
  // Empty data means the cached copy still holds. If that file is missing or unreadable, the
  // avatar in the user context is left alone and the notification is still sent.
  if (info.data.empty()) {
    std::string cached;
    if (base::PathExists(cache_path) && base::ReadFileToString(cache_path, &cached))
      secret_core_->user_context()->set_avatar(cached);
  } else {
    // The tag names the cached copy: it is kept only once the copy is on
    // disk, so a failed write makes the next start download it again.
    tag_matches_cache = base::WriteFileAtomically(cache_path, info.data, 0644);
    if (!tag_matches_cache)
      LOG(WARNING) << "Cannot write the avatar cache " << cache_path.value();
    // The new avatar is used for this session even when it could not be written to disk.
    secret_core_->user_context()->set_avatar(info.data);
  }
  // A failed write stores an empty tag over the old one; keeping a tag without its file would make
  // the site answer "unchanged" for a copy that is not there.
  if (!info.cache_tag.empty())
    prefs_->SetString(prefs::kAvatarCacheTag, tag_matches_cache ? info.cache_tag : std::string());
  orvelle::Notify<orvelle::NOTIFICATION_USER_AVATAR_UPDATED>();
}

// Room state ---------------------------------------------------------------

void UserInfoService::RequestRoomState() {
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetRoomState(
      &request, secret_core_->account_info().uid,
      base::Bind(&UserInfoService::OnRoomState, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void UserInfoService::OnRoomState(bool ok, int state) {
  if (!ok)
    return;
  secret_core_->user_context()->set_room_state(state);
  orvelle::Notify<orvelle::NOTIFICATION_USER_INFO_UPDATED>();
}

// Areas --------------------------------------------------------------------

void UserInfoService::RequestAreaList(bool notify) {
  // notify is bound ahead of the reply's own arguments, so it must stay the first parameter of
  // OnAreaList.
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetAreaList(
      &request, base::Bind(&UserInfoService::OnAreaList, weak_factory_.GetWeakPtr(), notify));
  orvelle::StartSecretRequest(&request);
}

void UserInfoService::OnAreaList(bool notify,
                                 bool ok,
                                 const std::vector<secret::LiveStreamingService::AreaListInfo>& areas) {
  // A failed or empty reply keeps the previous table. The notification's detail tells the two
  // apart: false for a failed request, true for an empty list.
  if (!ok || areas.empty()) {
    if (notify)
      orvelle::Notify<orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE>(&ok);
    return;
  }
  // The table must be replaced before the camera frames are set, since UpdateCameraFrames looks
  // the parent up in it.
  parent_area_ids_ = BuildParentAreaTable(areas);
  UpdateCameraFrames(secret_core_->room_info()->area_id());
  if (notify) {
    const std::vector<secret::LiveStreamingService::AreaListInfo> copy = areas;
    orvelle::Notify<orvelle::NOTIFICATION_LIVE_AREA_CHANGED>(&copy);
  }
}

// Room update ----------------------------------------------------------------

void UserInfoService::UpdateRoomInfo(const RoomUpdate& update) {
  // The reply carries only a code and a message, so the sent values are kept here for
  // OnRoomUpdated to store once the site accepts them.
  title_ = update.title;
  area_id_ = update.area_id;
  area_name_ = update.area_name;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->UpdateRoomInfo(
      &request, secret_core_->user_context()->room_id(), update.title, update.area_id,
      base::Bind(&UserInfoService::OnRoomUpdated, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
  // Marks the update as under way; OnRoomUpdated later closes it with IDC_ROOM_INFO_UPDATED or
  // IDC_ROOM_INFO_UPDATE_FAILED.
  ExecuteCommand(IDC_ROOM_INFO_UPDATING);
}

void UserInfoService::OnRoomUpdated(bool ok, int code, const std::string& message) {
  // No answer came, so there is no message from the site to show. The text comes from the
  // resources and stays empty when no resource bundle is loaded.
  if (!ok) {
    LOG(WARNING) << "Update room information unsuccess!";
    std::u16string text;
    if (ui::ResourceBundle::HasSharedInstance())
      text = ui::ResourceBundle::GetSharedInstance().GetLocalizedString(kTextRoomUpdateFailed);
    ExecuteRoomUpdateFailed(text);
    return;
  }
  if (code != 0) {
    // Code 1 with the message "x" gives the text "1 x".
    ExecuteRoomUpdateFailed(base::UTF8ToUTF16(base::StringPrintf("%d ", code) + message));
    return;
  }
  // Reached only on success, so a refused update leaves the stores at the last accepted title and
  // area.
  secret::RoomInfoStore* store = secret_core_->room_info();
  store->set_title(title_);
  store->set_area_id(area_id_);
  store->set_area_name(area_name_);
  UpdateCameraFrames(area_id_);
  if (!bindings_.mark_room_info_updated.is_null())
    bindings_.mark_room_info_updated.Run();
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATED>();
  ExecuteCommand(IDC_ROOM_INFO_UPDATED);
}

void UserInfoService::ExecuteRoomUpdateFailed(const std::u16string& text) {
  // The record points at this local copy, so a handler that needs the text after the command
  // returns must copy it.
  std::u16string copy = text;
  CommandParams params;
  params.data = &copy;
  ExecuteCommand(IDC_ROOM_INFO_UPDATE_FAILED, &params);
}
