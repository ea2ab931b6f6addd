// The top toolbar in a real window on the test display, against a real
// orvelle-site on loopback: titles typed and committed, what the server
// answers (accepted, refused, no answer), the title history and its
// drop-down, and the live area button.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/notification/notification_service.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/input_test_util.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/top_toolbar/kessamo_top_toolbar_view.h"
#include "orvelle/orvelle/ui/kessamo/top_toolbar/room_title_history.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"
#include "ui/base/events/event.h"
#include "ui/views/background.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle_test::SiteProcess;
using Titles = std::vector<std::wstring>;

// Four characters, which is where the counter's "4/20 " in the first test comes from.
constexpr char kInitialTitle[] = "初始标题";
// Goes along with each title that SetSiteTitle posts.
constexpr int64_t kArea = 101;
constexpr SkColor kBarGround = 0xFF2491FF;

// The site and the service core hold titles as UTF-8, while the history is wide strings; the tests
// compare in wide form.
std::wstring Wide(const std::string& utf8) {
  return base::UTF8ToWide(utf8);
}

std::wstring Localized(int id) {
  return base::UTF16ToWide(GetLocalizedString(id));
}

// Each test gets its own profile directory, preferences, service core, user info service and
// window; only the site process is shared by the suite. A test drives the bar either by calling
// its listener methods (Press, Edit, Accept) or with real input, then compares three places a
// title can be: the label (ShownTitle), the service core (StoredTitle) and the saved history.
class TopToolbarTest : public InputWindowTest {
 protected:
  static void SetUpTestSuite() {
    InputWindowTest::SetUpTestSuite();
    // One site serves the whole suite, so a title or fault set by one test is still there for the
    // next. SetUp therefore resets both.
    site_ = new SiteProcess();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  // A skip or a failed ASSERT leaves this method early, but gtest still runs TearDown, which is
  // why TearDown checks the widget, the core and the profile directory before using them.
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ASSERT_TRUE(site_->ok()) << site_->error();
    InputWindowTest::SetUp();
    // Must come before SetSiteTitle, which posts to the same path that InstallFault targets. The
    // fault with code 77, for one, is installed without a count and its test does not remove it.
    site_->Admin("DELETE", "/admin/faults");
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/top_toolbar_XXXXXX";
    profile_dir_ = base::FilePath(mkdtemp(pattern));

    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    // The list has to be registered before the PrefService is built on the registry. The fresh
    // directory holds no preferences file, so each test starts with an empty history.
    registry->RegisterListPref(kRoomTitleHistoryPref);
    prefs_ = std::make_unique<PrefService>(
        new JsonPrefStore(profile_dir_.Append("Preferences"), base::ThreadTaskRunnerHandle::Get()), registry);

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_.value(), nullptr);
    token_ = site_->Login();
    ASSERT_FALSE(token_.empty());
    // The login is valid for an hour from now and must be in place before LoadRoomInfo makes the
    // core ask the site for the room.
    core_->SetLoginInfo(false, site_->demo_uid(), SiteProcess::kDemoUser, token_, "", time(nullptr) + 3600, "", "",
                        false);
    user_info_ = std::make_unique<UserInfoService>(core_.get(), prefs_.get(), profile_dir_,
                                                   UserInfoService::Bindings());
    // Unretained does not keep the fixture alive, so TearDown has to take this callback out again
    // before the fixture goes.
    orvelle::SetApplicationCommandRunnerForTesting(base::Bind(&TopToolbarTest::OnCommand, base::Unretained(this)));

    // A focus loss with the pointer on OK counts as pressing OK: start away
    // from where OK will be.
    ASSERT_TRUE(XdoTool("mousemove 1200 780"));
    // The order matters: the title goes to the site, LoadRoomInfo brings it into the core, and
    // only then is the bar built, so it finds a stored title to show from the start.
    SetSiteTitle(kInitialTitle);
    LoadRoomInfo();

    widget_ = ShowHostWindow(gfx::Rect(40, 40, 640, 120), &contents_);
    contents_->set_background(views::Background::CreateSolidBackground(kBarGround));
    // The bar gets raw pointers to the core and the preferences, so both must outlive it. Its
    // parts are created when AddChildView puts it into the widget; asking for its size or its
    // title edit has to wait until then.
    bar_ = new KessamoTopToolbarView(core_.get(), prefs_.get());
    contents_->AddChildView(bar_);
    bar_->SetBounds(0, 20, 640, bar_->GetPreferredSize().height());
    bar_->Layout();
    // The GTK entry may not exist right after the layout; tests that focus it or read its scroll
    // offset need it.
    ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->edit()->native_edit() != nullptr; }));
    RunFor(50);
  }

  // Users go before what they use: first the window with the bar, then the user info service, then
  // the core and the preferences both of them point to. The directory is removed last, once the
  // preference store that keeps its file there has been released.
  void TearDown() override {
    orvelle::SetApplicationCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
    if (widget_)
      widget_->CloseNow();
    widget_ = nullptr;
    RunFor(20);
    user_info_.reset();
    if (core_)
      core_->Shutdown();
    prefs_.reset();
    if (!profile_dir_.empty())
      std::filesystem::remove_all(profile_dir_.value());
    InputWindowTest::TearDown();
  }

  // Only records the id; the command itself is not carried out, so no chooser opens during a test.
  void OnCommand(int id, CommandParams* params) { commands_.push_back(id); }

  // Goes straight to the site, past the bar and the core, as if the title had been changed
  // elsewhere. The core keeps the old title until LoadRoomInfo. A failed ASSERT here ends only
  // this helper, not the calling test.
  void SetSiteTitle(const std::string& title) {
    auto reply = site_->Call("POST", "/api/room/update",
                             {{"room_id", site_->demo_room_id()}, {"area_id", kArea}, {"title", title}}, token_);
    ASSERT_EQ(reply.code(), 0) << reply.body;
  }

  // The room's information from the site into the service core; the bar
  // hears it as notification 71.
  void LoadRoomInfo() {
    int received = 0;
    NotificationRegistrar registrar;
    CountingObserver observer(&received);
    // Observing starts before the request so that the answer cannot be missed, and the count
    // starts at zero so that an earlier notification does not end the wait.
    registrar.Add(&observer, orvelle::NOTIFICATION_DEFERRED_71, NotificationService::AllSources());
    user_info_->RequestRoomInfo();
    ASSERT_TRUE(RunUntil([&] { return received > 0; }, 15000));
  }

  // Adds the path to a copy of the fault, so the callers give only what differs: code and message,
  // delay, dropped connection or status.
  void InstallFault(const nlohmann::json& fault) {
    nlohmann::json body = fault;
    body["path"] = "/api/room/update";
    site_->Admin("POST", "/admin/faults", body);
  }

  // The stored title is the core's and the shown one is the label's. They can differ while a
  // request is under way, so the tests check them separately.
  std::wstring StoredTitle() const { return Wide(core_->room_info()->title()); }
  std::wstring ShownTitle() const { return base::UTF16ToWide(bar_->title_label()->GetText()); }

  Titles DropDown() const {
    Titles entries;
    for (int i = 0; i < bar_->title_edit()->GetItemCount(); ++i)
      entries.push_back(base::UTF16ToWide(bar_->title_edit()->GetItemText(i)));
    return entries;
  }

  // Calls the listener directly: the real pointer stays where SetUp parked it, away from OK, and
  // whether the button is enabled or visible plays no part.
  void Press(views::Button* button) {
    ui::MouseEvent event(ui::ET_MOUSE_PRESSED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
    bar_->ButtonPressed(button, event);
  }

  // The edit as the streamer leaves it: its text, then the focus loss with
  // |reason| that the edit reports.
  void Edit(const std::wstring& text, int reason) {
    Press(bar_->title_label());
    ASSERT_TRUE(bar_->editing());
    bar_->title_edit()->SetText(base::WideToUTF16(text));
    bar_->OnFocusLost(bar_->title_edit(), reason);
    // Editing ends within OnFocusLost itself; it does not wait for the server's answer.
    EXPECT_FALSE(bar_->editing());
  }

  // Commits |title| and waits until the service core holds it.
  void Accept(const std::wstring& title) {
    // The title must differ from the stored one, or the wait below is satisfied at once, before
    // the server has answered.
    Edit(title, TarkamiSearchListViewDelegate::kReasonEnter);
    ASSERT_TRUE(RunUntil([&] { return StoredTitle() == title; }, 15000)) << "still " << StoredTitle();
  }

  // The key is made of the box title, the message and the button text, so the message has to match
  // exactly, for example "1234 标题含有敏感词" with code, space and text.
  bool BoxShowing(const std::wstring& message) const {
    return KessamoMessageBox::IsShowing(KessamoMessageBox::MakeKey(Localized(IDS_ROOM_UPDATE_FAILED_TITLE), message,
                                                                   Localized(IDS_MESSAGEBOX_GOT_IT)));
  }

  // Walks the process's top-level windows and closes those whose delegate is a message box,
  // leaving the host window open. Toplevels that do not belong to a views widget give null and are
  // skipped.
  void CloseMessageBoxes() {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
      views::Widget* widget = views::Widget::GetWidgetForNativeWindow(GTK_WINDOW(l->data));
      if (widget && dynamic_cast<KessamoMessageBox*>(widget->widget_delegate()))
        widget->Close();
    }
    g_list_free(toplevels);
    RunFor(50);
  }

  class CountingObserver : public NotificationObserver {
   public:
    // Writes through the caller's pointer, so the counter has to live as long as the observer is
    // registered.
    explicit CountingObserver(int* count) : count_(count) {}
    void Observe(int, const NotificationSource&, const NotificationDetails&) override { ++*count_; }

   private:
    int* count_;
  };

  static SiteProcess* site_;
  // Declared ahead of the core and the user info service, so it exists before them and is
  // destroyed after them.
  NotificationService notification_service_;
  base::FilePath profile_dir_;
  std::unique_ptr<PrefService> prefs_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::string token_;
  std::unique_ptr<UserInfoService> user_info_;
  std::vector<int> commands_;
  // These three are not owned here: the views belong to the window and go with it when TearDown
  // closes it.
  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
  KessamoTopToolbarView* bar_ = nullptr;
};

SiteProcess* TopToolbarTest::site_ = nullptr;

TEST_F(TopToolbarTest, TheBarShowsTheRoomAndItsPartsInOrder) {
  EXPECT_EQ(ShownTitle(), Wide(kInitialTitle));
  EXPECT_EQ(base::UTF16ToUTF8(bar_->counter()->text()), "4/20 ");
  EXPECT_FALSE(bar_->editing());
  EXPECT_TRUE(bar_->edit_button()->visible());
  EXPECT_EQ(bar_->height(), kNavigationItemHeight);
  // Grid layouts of the main window ask for the height at their width.
  EXPECT_EQ(bar_->GetHeightForWidth(640), kNavigationItemHeight);
  // area | 12 | title | 6 | edit button | 21
  const gfx::Rect area = bar_->area_button()->bounds();
  EXPECT_GE(area.width(), GetLengthByDPIScale(80));
  EXPECT_GE(bar_->title_label()->parent()->width(), GetLengthByDPIScale(150));
  EXPECT_EQ(bar_->title_label()->parent()->x(), area.right() + GetLengthByDPIScale(12));
  // Bounds are relative to the parent, so the right edge is taken from the button's ancestor two
  // levels up, the one laid out directly in the bar.
  EXPECT_EQ(bar_->GetPreferredSize().width(),
            bar_->edit_button()->parent()->parent()->bounds().right() + GetLengthByDPIScale(21));
  // Nothing has been committed yet, but the drop-down still offers the room's stored title.
  EXPECT_EQ(DropDown(), Titles{Wide(kInitialTitle)});
  SaveScreenshot(widget_->GetNativeWindow(), "top_toolbar");
}

TEST_F(TopToolbarTest, AnAcceptedTitleIsStoredAndLeadsTheHistory) {
  Accept(L"新的标题");
  EXPECT_EQ(ShownTitle(), L"新的标题");
  // The initial title was never committed through the bar, yet it is in the history, because the
  // history is saved from the drop-down's entries: [initial] becomes [new, initial].
  EXPECT_EQ(bar_->GetTitleHistory(), (Titles{L"新的标题", Wide(kInitialTitle)}));
  EXPECT_EQ(DropDown(), (Titles{L"新的标题", Wide(kInitialTitle)}));
  // The site has it too.
  LoadRoomInfo();
  EXPECT_EQ(StoredTitle(), L"新的标题");
  EXPECT_FALSE(BoxShowing(L""));
}

TEST_F(TopToolbarTest, TheHistoryKeepsFiveTitlesNewestFirstWithoutRepeats) {
  for (const wchar_t* title : {L"一", L"二", L"三", L"四", L"五"})
    Accept(title);
  // The initial title was the sixth: it is gone.
  EXPECT_EQ(bar_->GetTitleHistory(), (Titles{L"五", L"四", L"三", L"二", L"一"}));

  // Taking an old title again moves it to the front instead of adding it: 五四三二一 becomes 三五四二一,
  // still five entries, so none drops out.
  Accept(L"三");
  EXPECT_EQ(bar_->GetTitleHistory(), (Titles{L"三", L"五", L"四", L"二", L"一"}));
  EXPECT_EQ(DropDown(), (Titles{L"三", L"五", L"四", L"二", L"一"}));

  // A title set elsewhere, not in the history: it and the four newest.
  SetSiteTitle("别处改的标题");
  LoadRoomInfo();
  EXPECT_EQ(ShownTitle(), L"别处改的标题");
  EXPECT_EQ(DropDown(), (Titles{L"别处改的标题", L"三", L"五", L"四", L"二"}));
}

TEST_F(TopToolbarTest, LeavingTheEditWithoutCommittingSendsNothing) {
  // Anything sent now would be refused with this code.
  InstallFault({{"code", 77}, {"message", "不应发送"}});
  const struct {
    const char* name;
    std::wstring text;
    int reason;
  } kCases[] = {
      {"OK on an empty edit", L"", TarkamiSearchListViewDelegate::kReasonEnter},
      {"Cancel or a click elsewhere", L"没有提交", TarkamiSearchListViewDelegate::kReasonNone},
      {"Escape", L"没有提交", TarkamiSearchListViewDelegate::kReasonEscape},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same state, since the case before it must have left the bar
    // showing the initial title.
    Edit(c.text, c.reason);
    EXPECT_EQ(ShownTitle(), Wide(kInitialTitle));
    EXPECT_TRUE(bar_->title_label()->visible());
    EXPECT_TRUE(bar_->edit_button()->visible());
    // The group is checked, not the button, because visible() tells only a view's own flag and not
    // whether its parent is hidden.
    EXPECT_FALSE(bar_->ok_button()->parent()->visible());
  }
  // Gives a request sent by mistake time to be refused, which would bring up the box with code 77.
  RunFor(500);
  EXPECT_FALSE(BoxShowing(L"77 不应发送"));
  EXPECT_EQ(StoredTitle(), Wide(kInitialTitle));
  EXPECT_TRUE(bar_->GetTitleHistory().empty());
}

TEST_F(TopToolbarTest, AFailedUpdateTellsTheStreamerAndBringsTheStoredTitleBack) {
  // The second case installs no fault: its 41 characters are one more than the site's own limit of
  // 40. The last two differ on the wire, a dropped connection and a 503, but must give the
  // streamer the same message.
  const struct {
    const char* name;
    nlohmann::json fault;  // null: the site's own answer
    std::string title;
    std::wstring message;
  } kCases[] = {
      {"refused with a code", {{"code", 1234}, {"message", "标题含有敏感词"}, {"times", 1}}, "敏感的标题",
       L"1234 标题含有敏感词"},
      {"refused by the site's own rule", nullptr, std::string(41, 'x'),
       L"1 标题不能为空且不能超过40个字"},
      {"no answer", {{"drop", true}, {"times", 1}}, "断线时的标题", Localized(IDS_ROOM_UPDATE_NO_ANSWER)},
      {"a server error", {{"status", 503}, {"times", 1}}, "出错时的标题", Localized(IDS_ROOM_UPDATE_NO_ANSWER)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.fault.is_null())
      InstallFault(c.fault);
    // Puts the new title on the label first; otherwise it would show the stored title all along,
    // and the wait below could not tell that it came back. UpdateRoomTitle is called directly
    // because 41 characters exceed the edit's limit of 20.
    bar_->title_label()->SetText(base::UTF8ToUTF16(c.title));
    bar_->UpdateRoomTitle(c.title);
    ASSERT_TRUE(RunUntil([&] { return BoxShowing(c.message) && ShownTitle() == Wide(kInitialTitle); }, 15000))
        << "shown: " << ShownTitle();
    // The last two cases expect the same message, so a box left open by the third would satisfy
    // the wait of the fourth.
    CloseMessageBoxes();
    EXPECT_EQ(StoredTitle(), Wide(kInitialTitle));
    EXPECT_TRUE(bar_->GetTitleHistory().empty());
  }
}

TEST_F(TopToolbarTest, TheStoredTitleIsTheOneSentNotWhatTheEditHoldsWhenTheAnswerComes) {
  // The delay holds back the answer long enough for the second edit to begin.
  InstallFault({{"delay_ms", 600}, {"times", 1}});
  Edit(L"发出的标题", TarkamiSearchListViewDelegate::kReasonEnter);
  // The streamer starts on another title before the answer arrives.
  Press(bar_->edit_button());
  bar_->title_edit()->SetText(u"正在输入");
  ASSERT_TRUE(RunUntil([&] { return StoredTitle() == L"发出的标题"; }, 15000));
  // The history takes the title that was sent; the half-typed one must appear neither here nor in
  // the core.
  EXPECT_EQ(bar_->GetTitleHistory(), (Titles{L"发出的标题", Wide(kInitialTitle)}));
  EXPECT_EQ(base::UTF16ToWide(bar_->title_edit()->GetText()), L"正在输入") << "the typing was lost";
}

TEST_F(TopToolbarTest, TheAreaButtonOpensTheChooserAndFollowsRoomUpdates) {
  Press(bar_->area_button());
  EXPECT_EQ(commands_, std::vector<int>{IDC_SHOW_LIVE_PARTITION});

  // Between the begin and end notifications the area button is disabled. The new name is put into
  // the core before the updated notification, since that is what makes the bar read it again.
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN>();
  EXPECT_FALSE(bar_->area_button()->enabled());
  core_->room_info()->set_area_name("单机游戏");
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATED>();
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END>();
  EXPECT_TRUE(bar_->area_button()->enabled());
  // The button must have been laid out again for its new text, and the title moved along with it
  // to keep the gap of 12.
  EXPECT_GE(bar_->area_button()->width(), bar_->area_button()->GetPreferredSize().width());
  EXPECT_EQ(bar_->title_label()->parent()->x(), bar_->area_button()->bounds().right() + GetLengthByDPIScale(12));
}

// Real clicks and keys: the title clicked, a Chinese title typed, OK
// clicked; and the limit of 20 characters.
TEST_F(TopToolbarTest, AStreamerTypesANewTitleAndPressesOk) {
  ClickAt(bar_->title_label()->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->edit()->IsFocused(); }, 10000));
  EXPECT_TRUE(bar_->ok_button()->parent()->visible());
  EXPECT_TRUE(bar_->title_edit()->IsDropDownShown());

  // The edit opens with the stored title, which has to be cleared or the typed text would be added
  // to it.
  Keys("ctrl+a BackSpace");
  Type("周末一起看电影");
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->GetText() == u"周末一起看电影"; }, 10000));
  EXPECT_EQ(base::UTF16ToUTF8(bar_->counter()->text()), "7/20 ");
  SaveScreenshot(widget_->GetNativeWindow(), "top_toolbar_editing");

  // A real click takes the focus from the edit while the pointer is on OK, and that focus loss
  // counts as pressing OK.
  ClickAt(bar_->ok_button()->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return StoredTitle() == L"周末一起看电影"; }, 15000));
  EXPECT_FALSE(bar_->editing());
  EXPECT_EQ(ShownTitle(), L"周末一起看电影");
  EXPECT_EQ(bar_->GetTitleHistory(), (Titles{L"周末一起看电影", Wide(kInitialTitle)}));
  RunFor(100);
  SaveScreenshot(widget_->GetNativeWindow(), "top_toolbar_stored");

  // Typing past the limit is refused.
  ClickAt(bar_->edit_button()->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->edit()->IsFocused(); }, 10000));
  Keys("ctrl+a BackSpace");
  // 21 letters, one over the limit: the final u must not get in.
  Type("abcdefghijklmnopqrstu");
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->GetText().size() == 20; }, 10000));
  // The size is already 20 before the last key has been handled; this wait lets a 21st character
  // show up if it were accepted.
  RunFor(200);
  EXPECT_EQ(bar_->title_edit()->GetText(), u"abcdefghijklmnopqrst");
  EXPECT_EQ(base::UTF16ToUTF8(bar_->counter()->text()), "20/20 ");

  // A click elsewhere leaves without a request.
  ClickAt(gfx::Point(widget_->GetWindowBoundsInScreen().x() + 600, widget_->GetWindowBoundsInScreen().bottom() - 10),
          widget_);
  // With the host window at (40, 40) and 640 by 120, the click lands at (640, 150): inside the
  // window, below the bar and away from OK, so it does not commit.
  ASSERT_TRUE(RunUntil([&] { return !bar_->editing(); }, 10000));
  RunFor(300);
  EXPECT_EQ(ShownTitle(), L"周末一起看电影");
  EXPECT_EQ(StoredTitle(), L"周末一起看电影");
}

// A long title opens in the edit from its first glyph to its last, and
// stays whole while the streamer types on to the limit.
TEST_F(TopToolbarTest, TheEditShowsTheWholeTitleFromItsFirstGlyph) {
  // 13 characters; the five typed later make 18, still under the limit of 20, so none is refused.
  const std::string title = "今晚八点一起唱歌听歌聊天吧";
  SetSiteTitle(title);
  LoadRoomInfo();
  ASSERT_EQ(ShownTitle(), Wide(title));
  GtkWidget* entry = bar_->title_edit()->edit()->native_edit();
  // How far the entry has scrolled its text to keep the caret in view, and
  // whether the text fits the entry.
  auto scrolled = [&] {
    int offset = 0;
    g_object_get(entry, "scroll-offset", &offset, nullptr);
    return offset;
  };
  // The width must be strictly less than the entry's.
  auto fits = [&] {
    int text_width = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(entry)), &text_width, nullptr);
    return text_width < gtk_widget_get_allocated_width(entry);
  };

  ClickAt(bar_->title_label()->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->edit()->IsFocused(); }, 10000));
  RunFor(200);
  SaveScreenshot(widget_->GetNativeWindow(), "top_toolbar_long_title");
  EXPECT_TRUE(fits()) << "the entry is " << gtk_widget_get_allocated_width(entry) << " px wide";
  EXPECT_EQ(scrolled(), 0);

  // Moves the caret behind the last character and drops any selection, which typing would
  // otherwise replace.
  Keys("End");
  Type("好不好啊吗");
  ASSERT_TRUE(RunUntil([&] { return bar_->title_edit()->GetText().size() == 18; }, 10000));
  RunFor(200);
  EXPECT_TRUE(fits()) << "the entry is " << gtk_widget_get_allocated_width(entry) << " px wide";
  EXPECT_EQ(scrolled(), 0);
  // Room for the long title must not be won by letting the bar grow past the window's contents.
  EXPECT_LE(bar_->bounds().right(), contents_->width());
}

}  // namespace
