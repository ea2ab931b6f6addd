// The user info service against a real orvelle-site on loopback: room and
// user information into the service core's stores, the avatar cache, the
// area table and camera frames, room updates and their failures.
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "secret/public/room_info_store.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/message_loop_waiting.h"
#include "tests/support/site_process.h"

namespace {

using orvelle_test::SiteProcess;

// Every notification the service sends, with the details tests look at.
class NotificationLog : public NotificationObserver {
 public:
  // Subscribes to each listed type from all sources. A type left out here would always count as 0,
  // so a notification new to the service must be added before a test can wait for it.
  NotificationLog() {
    for (int type : {orvelle::NOTIFICATION_ROOM_INFO_RECEIVED, orvelle::NOTIFICATION_DEFERRED_71,
                     orvelle::NOTIFICATION_ROOM_INFO_UPDATED, orvelle::NOTIFICATION_USER_AVATAR_UPDATED,
                     orvelle::NOTIFICATION_USER_INFO_UPDATED, orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE,
                     orvelle::NOTIFICATION_LIVE_AREA_CHANGED})
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    types.push_back(type);
    // The details point at data of the sender that may end with the call, so the values are copied
    // out here.
    if (type == orvelle::NOTIFICATION_ROOM_INFO_RECEIVED)
      room_info_details = *orvelle::GetDetails<orvelle::NOTIFICATION_ROOM_INFO_RECEIVED>(details);
    if (type == orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE)
      area_unavailable_ok = *orvelle::GetDetails<orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE>(details);
    if (type == orvelle::NOTIFICATION_LIVE_AREA_CHANGED)
      area_parents = orvelle::GetDetails<orvelle::NOTIFICATION_LIVE_AREA_CHANGED>(details)->size();
  }
  int Count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }

  std::vector<int> types;
  // The starting values differ from what the tests expect, so a passing check proves that the
  // details were read: -1 is no guard count, and the failure test expects false where this begins
  // as true.
  int room_info_details = -1;
  bool area_unavailable_ok = true;
  size_t area_parents = 0;

 private:
  NotificationRegistrar registrar_;
};

struct ExecutedCommand {
  int id;
  std::u16string text;
};

void KeepCommand(std::vector<ExecutedCommand>* commands, int id, CommandParams* params) {
  // Only the failure command carries a string, so the record is not read as one for any other id,
  // and those commands are kept with an empty text.
  const std::u16string* text = id == IDC_ROOM_INFO_UPDATE_FAILED ? CommandData<std::u16string>(params) : nullptr;
  commands->push_back({id, text ? *text : std::u16string()});
}

void KeepBool(std::vector<bool>* values, bool value) {
  values->push_back(value);
}

void Count(int* count) {
  ++*count;
}

class UserInfoServiceSiteTest : public ::testing::Test {
 protected:
  // One site process serves the whole suite, so its state carries over from test to test.
  static void SetUpTestSuite() { site_ = new SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    // Faults are kept by the shared site; clearing them stops one left by an earlier test from
    // hitting this one.
    site_->Admin("DELETE", "/admin/faults");
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal. Each test gets its own directory and so starts without a cached
    // avatar.
    char pattern[] = "/tmp/user_info_XXXXXX";
    profile_dir_ = base::FilePath(mkdtemp(pattern));

    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    // The empty default means that the first avatar request of a test names no cached copy.
    registry->RegisterStringPref(prefs::kAvatarCacheTag, std::string());
    prefs_ = std::make_unique<PrefService>(
        new JsonPrefStore(profile_dir_.Append("Preferences"), base::ThreadTaskRunnerHandle::Get()), registry);

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_.value(), nullptr);
    token_ = site_->Login();
    ASSERT_FALSE(token_.empty());
    // The service reads the uid and the access token of its requests from this login; without a
    // token RequestUserInfo returns at once.
    core_->SetLoginInfo(false, site_->demo_uid(), SiteProcess::kDemoUser, token_, "", time(nullptr) + 3600, "", "",
                        false);

    UserInfoService::Bindings bindings;
    // The callbacks write into members of the fixture through raw pointers, so the service must
    // not outlive them.
    bindings.execute_command = base::Bind(&KeepCommand, &commands_);
    bindings.set_camera_frames_hidden = base::Bind(&KeepBool, &camera_hidden_);
    bindings.mark_room_info_updated = base::Bind(&Count, &room_updates_marked_);
    service_ = std::make_unique<UserInfoService>(core_.get(), prefs_.get(), profile_dir_, std::move(bindings));
  }

  void TearDown() override {
    // The service holds raw pointers to the core and the preferences, so it goes first. The
    // directory is removed last, after the preference store that has its file there.
    service_.reset();
    core_->Shutdown();
    prefs_.reset();
    std::filesystem::remove_all(profile_dir_.value());
  }

  bool RunUntil(const std::function<bool()>& condition, int limit_ms = 15000) {
    return orvelle_test::RunMessageLoopUntil(condition, limit_ms);
  }

  // count is the total since the test began, not the number of new ones, so a test waiting for a
  // second notification passes 2.
  bool WaitForNotification(int type, int count = 1) {
    return RunUntil([&] { return notifications_.Count(type) >= count; });
  }

  // Puts the demo room in |area_id| at the site and loads its information.
  void LoadRoomInArea(int64_t area_id) {
    // Goes to the site directly and not through the service, so no command or update mark is
    // recorded for it.
    auto reply = site_->Call("POST", "/api/room/update", {{"room_id", site_->demo_room_id()}, {"area_id", area_id}},
                             token_);
    ASSERT_EQ(reply.code(), 0) << reply.body;
    service_->RequestRoomInfo();
    // OnRoomInfo sends this notification last, so the stores are filled and the silent area list
    // request has been started by now.
    ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_DEFERRED_71));
  }

  std::vector<int> CommandIds() const {
    std::vector<int> ids;
    for (const auto& command : commands_)
      ids.push_back(command.id);
    return ids;
  }

  static SiteProcess* site_;
  // Members are built in this order and destroyed in reverse: the loop and the notification
  // service must exist before the log registers with them, and must outlast it.
  base::MessageLoop loop_;
  NotificationService notification_service_;
  NotificationLog notifications_;
  base::FilePath profile_dir_;
  std::unique_ptr<PrefService> prefs_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::string token_;
  std::vector<ExecutedCommand> commands_;
  std::vector<bool> camera_hidden_;
  int room_updates_marked_ = 0;
  std::unique_ptr<UserInfoService> service_;
};

SiteProcess* UserInfoServiceSiteTest::site_ = nullptr;

// Follows the first room reply through the stores and the silent area list, then asks again to
// show that the list is not fetched twice.
TEST_F(UserInfoServiceSiteTest, RoomInformationFillsTheStoresAndFetchesTheAreaListOnce) {
  LoadRoomInArea(101);
  EXPECT_EQ(core_->user_context()->room_id(), site_->demo_room_id());
  EXPECT_EQ(core_->room_info()->area_id(), 101);
  EXPECT_FALSE(core_->room_info()->area_name().empty());
  EXPECT_EQ(notifications_.room_info_details, core_->room_info()->guard_count());
  EXPECT_EQ(notifications_.Count(orvelle::NOTIFICATION_ROOM_INFO_RECEIVED), 1);

  // The silent area list request files the table and sets the camera frames.
  ASSERT_TRUE(RunUntil([&] { return !camera_hidden_.empty(); }));
  // Area 101 has parent 1, not 5, so the frames are shown.
  EXPECT_EQ(camera_hidden_, std::vector<bool>{false});
  EXPECT_EQ(service_->GetParentAreaId(101), 1);
  EXPECT_EQ(service_->GetParentAreaId(501), 5);
  EXPECT_EQ(service_->GetParentAreaId(999999), 0);

  service_->RequestRoomInfo();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_DEFERRED_71, 2));
  // The condition is never met: this just runs the loop for 300 ms so that a second area list
  // reply, if one were requested, would have time to show.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(camera_hidden_.size(), 1u) << "the area list was requested again";
  // The automatic request passes notify as false, so neither outcome of the area list is
  // announced.
  EXPECT_EQ(notifications_.Count(orvelle::NOTIFICATION_LIVE_AREA_CHANGED), 0);
  EXPECT_EQ(notifications_.Count(orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE), 0);
}

// One accepted update sets the state that the two failing ones must then leave untouched.
TEST_F(UserInfoServiceSiteTest, RoomUpdatesSetTheAreaAndReportFailuresAsCommands) {
  LoadRoomInArea(101);
  ASSERT_TRUE(RunUntil([&] { return !camera_hidden_.empty(); }));

  // 501 lies under parent 5, so the accepted update also switches the camera frames to hidden.
  service_->UpdateRoomInfo({"深夜电台", 501, "唱歌电台"});
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_ROOM_INFO_UPDATED));
  EXPECT_EQ(CommandIds(), (std::vector<int>{IDC_ROOM_INFO_UPDATING, IDC_ROOM_INFO_UPDATED}));
  EXPECT_EQ(core_->room_info()->area_id(), 501);
  EXPECT_EQ(core_->room_info()->area_name(), "唱歌电台");
  EXPECT_EQ(core_->room_info()->title(), "深夜电台");
  EXPECT_EQ(camera_hidden_.back(), true);
  EXPECT_EQ(room_updates_marked_, 1);

  // Each fault applies to one request only. An answer with code 1 and message "x" must give "1 x";
  // a dropped request has no message, and the expected text is empty, as the service sends it
  // without a shared resource bundle.
  const struct {
    const char* name;
    nlohmann::json fault;  // null: the site's own answer
    int64_t area_id;
    std::u16string text;
  } kCases[] = {
      {"a code with a message", {{"path", "/api/room/update"}, {"code", 1}, {"message", "x"}, {"times", 1}}, 101,
       u"1 x"},
      {"no answer", {{"path", "/api/room/update"}, {"drop", true}, {"times", 1}}, 101, u""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // After clearing, entry 0 is the updating command and entry 1 the outcome, which is why the
    // wait below is for two.
    commands_.clear();
    site_->Admin("POST", "/admin/faults", c.fault);
    service_->UpdateRoomInfo({"没有生效的标题", c.area_id, "x"});
    ASSERT_TRUE(RunUntil([&] { return commands_.size() == 2; }));
    EXPECT_EQ(commands_[1].id, IDC_ROOM_INFO_UPDATE_FAILED);
    EXPECT_EQ(commands_[1].text, c.text);
    // The stores still hold the accepted update and not the title and area just sent.
    EXPECT_EQ(core_->room_info()->area_id(), 501);
    EXPECT_EQ(core_->room_info()->title(), "深夜电台");
  }
  // Only the accepted update was marked; the two failures added nothing.
  EXPECT_EQ(room_updates_marked_, 1);
}

TEST_F(UserInfoServiceSiteTest, TheAreaListOnRequestIsAnnouncedOrReportedUnavailable) {
  // The public overload passes notify as true, so the reply is announced, unlike the automatic
  // request after room information.
  service_->RequestAreaList();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_LIVE_AREA_CHANGED));
  EXPECT_EQ(notifications_.area_parents, 6u);

  // The single 500 makes the next request fail, which reaches the log as false, while an empty
  // list would have arrived as true.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/room/areas"}, {"status", 500}, {"times", 1}});
  service_->RequestAreaList();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE));
  EXPECT_FALSE(notifications_.area_unavailable_ok);
  EXPECT_EQ(service_->GetParentAreaId(101), 1) << "the table stays as it was";
}

TEST_F(UserInfoServiceSiteTest, TheAvatarIsCachedAndReadBackWhenTheSiteSaysItIsUnchanged) {
  // One call runs the whole chain: user information, then the avatar it names, then the cache file
  // and the notification.
  service_->RequestUserInfo();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_USER_AVATAR_UPDATED));
  EXPECT_EQ(core_->user_context()->user_info().uid, site_->demo_uid());
  const std::string avatar = core_->user_context()->avatar();
  ASSERT_FALSE(avatar.empty());
  std::string cached;
  ASSERT_TRUE(base::ReadFileToString(service_->GetAvatarCachePath(), &cached));
  EXPECT_EQ(cached, avatar);
  EXPECT_EQ(service_->GetAvatarCachePath().BaseName().value(), "avatar.jpg");
  // The tag is kept because the file was written; the next request depends on it.
  EXPECT_FALSE(prefs_->GetString(prefs::kAvatarCacheTag).empty());

  // With the tag the site answers "unchanged": the cached copy is used.
  core_->user_context()->set_avatar("");
  // The avatar in the user context was emptied first, so a match below can only come from the
  // cache file.
  service_->RequestUserInfo();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_USER_AVATAR_UPDATED, 2));
  EXPECT_EQ(core_->user_context()->avatar(), avatar);

  // Unchanged and no cached copy: still announced.
  ASSERT_TRUE(base::DeleteFile(service_->GetAvatarCachePath(), false));
  // The tag is still stored, so the site again sends no data. With the file gone nothing refills
  // the emptied avatar, yet the notification must arrive.
  core_->user_context()->set_avatar("");
  service_->RequestUserInfo();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_USER_AVATAR_UPDATED, 3));
  EXPECT_TRUE(core_->user_context()->avatar().empty());
}

TEST_F(UserInfoServiceSiteTest, AnExpiredLoginPromptsAndARoomStateIsStored) {
  service_->RequestRoomState();
  ASSERT_TRUE(WaitForNotification(orvelle::NOTIFICATION_USER_INFO_UPDATED));
  EXPECT_EQ(core_->user_context()->room_state(), 0);

  // Expires the tokens at the site only. The service still sends its old one, and the answer must
  // lead to the prompt alone, without an avatar request.
  site_->Admin("POST", "/admin/users/" + std::to_string(site_->demo_uid()) + "/expire-tokens");
  service_->RequestUserInfo();
  ASSERT_TRUE(RunUntil([&] { return !commands_.empty(); }));
  EXPECT_EQ(CommandIds(), std::vector<int>{IDC_LOGIN_EXPIRED_PROMPT});
  EXPECT_EQ(notifications_.Count(orvelle::NOTIFICATION_USER_AVATAR_UPDATED), 0);
}

}  // namespace
