// The phone receiver's window on a real receiver source: the code carries
// the address of each default route, the source's statuses switch the
// panes, a pairing closes the window as OK does (but not over a modal
// child or a refused name), and a phone pushing to the address the code
// holds pairs and shows.
#include "orvelle/orvelle/ui/kessamo/sources_properties/receiver_property_view.h"

#include <gtest/gtest.h>
#include <obs.h>
#include <stdlib.h>

#include <fstream>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_test_decoding.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "tests/support/phone_sender.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::SceneItemType;

constexpr char kRouteHeader[] = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
constexpr char kDefaultOnLoopback[] = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
constexpr char kLoopbackNetwork[] = "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
const std::pair<int, std::string> kPairedEvent{orvelle::USAGE_EVENT_MOBILE_67, "mobile:all"};

// Runs the receiver window against a real source whose view of the network comes from a route
// table written by the test. Tests open the window with OpenPanel, drive it with Signal or a real
// sender, and read the outcome from results_ (one code per closed window) and events_ (reported
// usage).
class ReceiverPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    // An ASSERT that fails in the base SetUp only leaves that function, so the failure has to be
    // looked for here before going on.
    if (HasFatalFailure())
      return;
    // The source's statuses reach the window through the UI thread's queue.
    ui_thread_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, base::MessageLoop::current());
    dir_ = obs_proxy::test::MakeTestDirectory("receiver-view");
    // One default route on loopback is the normal case; it is in place before the item is added,
    // and tests that need another table call SetRoutes again before opening the window.
    SetRoutes(std::string(kRouteHeader) + kDefaultOnLoopback);
    item_ = AddItem(SceneItemType::ReceiverSource, "phone");
    ASSERT_NE(item_, nullptr);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable would otherwise still point at
    // this test's file in the tests that follow.
    unsetenv("ORVELLE_ROUTE_FILE");
    // Closed windows finish going before their items do.
    PumpGtk(100);
    SourcePropertyEngineTest::TearDown();
    // Goes last, after the base has closed any window and shut its part down, because source
    // statuses are delivered through this thread's queue.
    ui_thread_.reset();
  }

  void SetRoutes(const std::string& table) {
    const std::string path = dir_ + "/route";
    // The temporary stream is closed at the end of this statement, so the whole table is on disk
    // before the variable names it. Each call replaces the previous table.
    std::ofstream(path) << table;
    setenv("ORVELLE_ROUTE_FILE", path.c_str(), 1);
  }

  // Opens the window and waits for the source's first status.
  MobileReceiverView* OpenPanel(int mode) {
    if (!Open(item_, mode))
      return nullptr;
    MobileReceiverView* panel = content<ReceiverPropertyView>()->receiver_view();
    // A timeout here is recorded as a failure but the panel is still returned, so callers only
    // have to check for null when the window did not open.
    EXPECT_TRUE(RunUntil([panel] { return panel->qr_pane()->visible(); })) << "listening shows the code";
    return panel;
  }

  // The source's status signal, as the source sends it.
  void Signal(int status) {
    calldata_t call;
    calldata_init(&call);
    calldata_set_int(&call, "rtmp_status", status);
    // The handlers run inside this call, which is why the call data can be freed right after it.
    // The window reacts later, from the UI thread's queue, so a test must pump or use RunUntil
    // before it checks the panes.
    signal_handler_signal(obs_source_get_signal_handler(item_->GetSource()), "screen_cast_receiver_status", &call);
    calldata_free(&call);
  }

  std::string Port() {
    // The settings come with a reference of their own, which has to be released once the port has
    // been copied out.
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    const std::string port = std::to_string(obs_data_get_int(settings, "rtmp_port"));
    obs_data_release(settings);
    return port;
  }

  // The window is gone once its result arrived: no view of it outlives the
  // test's items.
  bool Closed(size_t windows) {
    // results_ grows over the whole test, so |windows| is the total closed so far and not a count
    // for the latest window.
    return RunUntil([this, windows] { return results_.size() == windows; });
  }

  // The text read back from the picture on screen, or an empty string when no code is drawn; it
  // checks the drawn code itself instead of trusting pairing_url().
  static std::string Decoded(MobileReceiverView* panel) {
    const gfx::ImageSkia& image = panel->qr_image()->GetImage();
    return image.empty() ? std::string() : DecodeQRCodeImage(*image.bitmap(), 3);
  }

  std::unique_ptr<OrvelleThreadImpl> ui_thread_;
  std::string dir_;
  obs_proxy::SceneItem* item_ = nullptr;
};

// Opens one window per route table and cancels it before the next. With one address the switch
// button is hidden, with two it steps through them, and with none the label takes the place of the
// code.
TEST_F(ReceiverPropertyViewTest, TheCodeCarriesTheAddressOfEachDefaultRoute) {
  const struct Case {
    const char* what;
    std::string routes;
    size_t addresses;
  } cases[] = {
      {"one default route", std::string(kRouteHeader) + kLoopbackNetwork + kDefaultOnLoopback, 1},
      {"two default routes", std::string(kRouteHeader) + kDefaultOnLoopback + kDefaultOnLoopback, 2},
      {"no default route", std::string(kRouteHeader) + kLoopbackNetwork, 0},
  };
  std::string last_url;
  size_t windows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRoutes(c.routes);
    MobileReceiverView* panel = OpenPanel(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->switch_button()->visible(), c.addresses > 1);
    EXPECT_EQ(panel->no_address_label()->IsDrawn(), c.addresses == 0);
    if (c.addresses == 0) {
      EXPECT_TRUE(panel->qr_image()->GetImage().empty());
      EXPECT_TRUE(panel->pairing_url().empty());
      EXPECT_EQ(panel->no_address_label()->text(), GetLocalizedString(IDS_RECEIVER_NO_ADDRESS));
      EXPECT_GT(panel->no_address_label()->height(), 0) << "the words have their place";
      PressCancel();
      ASSERT_TRUE(Closed(++windows));
      continue;
    }
    const std::string prefix = "rtmp://127.0.0.1:" + Port() + "/kessamo/";
    // rfind with position 0 can match only at the start, so this tests that the address begins
    // with the prefix.
    ASSERT_EQ(panel->pairing_url().rfind(prefix, 0), 0u) << panel->pairing_url();
    EXPECT_EQ(panel->pairing_url().size(), prefix.size() + 32) << "a pairing key follows";
    // On the first pass last_url is empty; from the second pass on this compares with the key of
    // the window before.
    EXPECT_NE(panel->pairing_url(), last_url) << "each pairing has its own key";
    last_url = panel->pairing_url();
    EXPECT_EQ(Decoded(panel), panel->pairing_url());
    EXPECT_EQ(panel->qr_image()->GetImageBounds().size(), GetSizeByDPIScale(gfx::Size(100, 100)));
    if (c.addresses == 2) {
      // With two addresses the index goes 0, 1, 0. Both routes are on loopback, so it is the index
      // that shows the step.
      Click(panel->switch_button());
      EXPECT_EQ(panel->address_index(), 1u);
      Click(panel->switch_button());
      EXPECT_EQ(panel->address_index(), 0u) << "back to the first after the last";
      EXPECT_EQ(Decoded(panel), last_url) << "the same pairing";
    }
    PressCancel();
    ASSERT_TRUE(Closed(++windows));
  }
  // Showing codes and cancelling reports no usage; only a pairing does.
  EXPECT_TRUE(events_.empty());
}

// Walks one window through the statuses: 1 shows the status pane, 2 brings the code back, 3 is
// ignored and 0 is a finished pairing. Status 0 is sent three times, and only the last, with no
// modal child and a free name, closes the window.
TEST_F(ReceiverPropertyViewTest, StatusesSwitchThePanesAndAPairingClosesAsOk) {
  MobileReceiverView* panel = OpenPanel(0);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->status_pane()->visible());
  Signal(1);
  EXPECT_TRUE(RunUntil([panel] { return panel->status_pane()->visible() && !panel->qr_pane()->visible(); }))
      << "a phone connected";
  Signal(2);
  EXPECT_TRUE(RunUntil([panel] { return panel->qr_pane()->visible() && !panel->status_pane()->visible(); }))
      << "waiting again";
  Signal(3);
  // An ignored status leaves nothing to wait for, so the test gives the queue a fixed time and
  // then checks that the pane is unchanged.
  PumpGtk(100);
  EXPECT_TRUE(panel->qr_pane()->visible()) << "an unknown status changes nothing";

  // Over the help window the pairing is counted but the window stays.
  Click(panel->help_link());
  ASSERT_NE(GetMobileReceiverHelpWindowForTesting(), nullptr);
  // Clicks again with the help window already open; the single CloseNow further down must still
  // leave no help window.
  Click(panel->help_link());
  PumpGtk(50);
  Signal(0);
  ASSERT_TRUE(RunUntil([this] { return events_.size() == 1; }));
  EXPECT_EQ(events_[0], kPairedEvent);
  EXPECT_TRUE(WindowOpen());
  GetMobileReceiverHelpWindowForTesting()->CloseNow();
  PumpGtk(50);
  EXPECT_EQ(GetMobileReceiverHelpWindowForTesting(), nullptr);

  // A name another source bears keeps the window open with the notice.
  AddItem(SceneItemType::ColorSource, "backdrop");
  Type(content<ReceiverPropertyView>()->name_edit(), "backdrop");
  Signal(0);
  // The event is reported before the name is tried, so the count reaches 2 although the save is
  // refused.
  ASSERT_TRUE(RunUntil([this] { return events_.size() == 2; }));
  EXPECT_TRUE(WindowOpen());
  EXPECT_EQ(item_->name(), "phone");
  CloseBoxes();

  Type(content<ReceiverPropertyView>()->name_edit(), "my phone");
  Signal(0);
  ASSERT_TRUE(Closed(1));
  // 1 is the OK result that OnReceiverReady sets; the two refused pairings left no result behind.
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(item_->name(), "my phone");
}

TEST_F(ReceiverPropertyViewTest, AStatusAfterTheWindowWentIsDropped) {
  ASSERT_NE(OpenPanel(1), nullptr);
  // The status is only queued here. Nothing may pump between this line and CloseNow, or the
  // pairing would be handled while the window is still open and the case would not be tested.
  Signal(0);
  SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget()->CloseNow();
  ASSERT_TRUE(Closed(1));
  PumpGtk(100);
  EXPECT_TRUE(events_.empty());
  // 0 is the result of a window closed without a choice; OK gives 1 and Cancel gives 2.
  EXPECT_EQ(results_, std::vector<int>{0});
}

TEST_F(ReceiverPropertyViewTest, CancelPutsTheVolumeBack) {
  MobileReceiverView* panel = OpenPanel(1);
  ASSERT_NE(panel, nullptr);
  obs_source_t* source = item_->GetSource();
  const float before = obs_source_get_volume(source);
  Drag(panel->volume_row()->slider(), 0.3f);
  // The change has to be seen first; otherwise the comparison after Cancel would also pass if the
  // slider had done nothing.
  EXPECT_TRUE(RunUntil([&] { return obs_source_get_volume(source) != before; })) << "the volume acts at once";
  PressCancel();
  ASSERT_TRUE(Closed(1));
  EXPECT_FLOAT_EQ(obs_source_get_volume(source), before);
  EXPECT_EQ(results_, std::vector<int>{2});
}

// The phone app's part played by ffmpeg on loopback.
TEST_F(ReceiverPropertyViewTest, APhonePushingToTheScannedAddressPairsAndShows) {
  MobileReceiverView* panel = OpenPanel(0);
  ASSERT_NE(panel, nullptr);
  const std::string url = Decoded(panel);
  ASSERT_EQ(url, panel->pairing_url());

  // Keeps everything up to and including the last slash and replaces only the key, so the server
  // and path are right and the key alone causes the refusal.
  orvelle_test::PhoneSender stranger(url.substr(0, url.rfind('/') + 1) + "guessed-key", 2, dir_ + "/phone.log");
  ASSERT_TRUE(stranger.started());
  EXPECT_NE(stranger.WaitForExit(20000), 0) << "a wrong key is refused";
  PumpGtk(100);
  EXPECT_TRUE(WindowOpen());
  EXPECT_TRUE(panel->qr_pane()->visible()) << "the code stays";

  orvelle_test::PhoneSender phone(url, 60, dir_ + "/phone.log");
  ASSERT_TRUE(phone.started());
  ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }, 30000)) << "the pairing ends the window";
  ASSERT_TRUE(Closed(1));
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(events_, (std::vector<std::pair<int, std::string>>{kPairedEvent}));
  // The item outlives its window, so the source can still be watched while the sender goes on
  // pushing.
  EXPECT_TRUE(RunUntil([this] { return obs_source_get_width(item_->GetSource()) == 320u; }, 15000))
      << "the phone's picture reaches the source";
  // The phone stops; its session ends before the test's engine does.
  phone.Stop();
  EXPECT_TRUE(RunUntil([this] { return obs_source_get_width(item_->GetSource()) == 0; }, 15000));
}

}  // namespace
