// The guide over a real engine and UI proxy: which trial source each tab
// leaves in the scene, the phone tab's missing main button, a refused
// commit, and what finishing or skipping leaves behind.
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_main_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_pages.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

class GuideContents : public views::WidgetDelegateView {
 public:
  GuideContents() : guide(new NoviceGuideMainView) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(guide);
  }
  NoviceGuideMainView* guide;
};

class NoviceGuideViewTest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    orvelle::SetApplicationCommandRunnerForTesting(base::Bind(&NoviceGuideViewTest::Record, base::Unretained(this)));
    contents_ = new GuideContents;
    ShowInWindow(contents_, gfx::Rect(0, 0, 960, 640));
    ASSERT_TRUE(guide()->built());
  }
  void TearDown() override {
    // The guide leaves the scene as None when its view goes.
    TabAreaEngineTest::TearDown();
    orvelle::SetApplicationCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
  }

  void Record(int id, CommandParams* params) {
    commands_.push_back({id, params && params->data ? *static_cast<int*>(params->data) : -1});
  }

  NoviceGuideMainView* guide() { return contents_->guide; }
  void Select(NoviceGuideMainView::Tab tab) {
    guide()->strip()->SelectTabById(guide()->tab_id(tab));
    Pump();
  }
  void PressMainButton() {
    ui::MouseEvent event(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
    guide()->ButtonPressed(guide()->main_button(), event);
  }

  // The engine ids of the current scene's items.
  std::vector<std::string> SceneSources() {
    std::vector<std::string> ids;
    for (obs_proxy::SceneItem* item : collection()->current_scene()->GetItems())
      ids.push_back(obs_source_get_id(item->GetSource()));
    return ids;
  }

  struct Command {
    int id, step;
    bool operator==(const Command&) const = default;
  };
  std::vector<Command> commands_;
  GuideContents* contents_ = nullptr;
};

TEST_F(NoviceGuideViewTest, EachTabKeepsItsOwnTrialSourceAndTheAudioTabNone) {
  const std::vector<std::string> before = SceneSources();
  EXPECT_FALSE(guide()->visible());
  guide()->ShowPage(0);
  EXPECT_TRUE(guide()->visible());
  struct Case {
    NoviceGuideMainView::Tab tab;
    const char* source;
    bool main_button;
  } cases[] = {
      {NoviceGuideMainView::kGameTab, "monitor_capture", true},  // its first sub-page: the screen
      {NoviceGuideMainView::kCameraTab, "dshow_input", true},
      {NoviceGuideMainView::kDrawingTab, "dshow_input", true},  // its first sub-page: the camera
      {NoviceGuideMainView::kAudioTab, nullptr, true},
      {NoviceGuideMainView::kPhoneTab, "receiver_source", false},
      {NoviceGuideMainView::kGameTab, "monitor_capture", true},
  };
  for (const Case& c : cases) {
    Select(c.tab);
    std::vector<std::string> expected = before;
    if (c.source)
      expected.push_back(c.source);
    EXPECT_EQ(SceneSources(), expected) << c.tab;
    EXPECT_EQ(guide()->main_button()->visible(), c.main_button) << c.tab;
    EXPECT_EQ(guide()->link()->visible(), c.main_button) << c.tab;
  }

  // Skipping takes the trial source away.
  guide()->ShowPage(3);
  EXPECT_FALSE(guide()->visible());
  EXPECT_EQ(SceneSources(), before);
}

// The receiver's statuses only switch the panel; the phone's picture ends
// the guide, keeping the receiver in the scene.
TEST_F(NoviceGuideViewTest, ThePhonePageEndsTheGuideWhenThePhonesPictureFlows) {
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, base::MessageLoop::current());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kPhoneTab);
  MobileReceiverView* panel =
      static_cast<NoviceGuideMobileView*>(guide()->page(NoviceGuideMainView::kPhoneTab))->receiver_view();
  // Held, so that it can still be told a status once the guide dropped it.
  std::unique_ptr<obs_source_t, decltype(&obs_source_release)> held(
      obs_source_get_ref(
          collection()->current_scene()->GetItem(NoviceGuideController::GetInstance()->item_name())->GetSource()),
      &obs_source_release);
  obs_source_t* receiver = held.get();
  ASSERT_STREQ(obs_source_get_id(receiver), "receiver_source");
  auto signal = [receiver](int status) {
    calldata_t call;
    calldata_init(&call);
    calldata_set_int(&call, "rtmp_status", status);
    signal_handler_signal(obs_source_get_signal_handler(receiver), "screen_cast_receiver_status", &call);
    calldata_free(&call);
  };
  EXPECT_TRUE(PumpUntil([panel] { return panel->qr_pane()->visible(); })) << "listening shows the code";
  signal(1);
  EXPECT_TRUE(PumpUntil([panel] { return panel->status_pane()->visible() && !panel->qr_pane()->visible(); }));
  signal(2);
  EXPECT_TRUE(PumpUntil([panel] { return panel->qr_pane()->visible(); }));
  EXPECT_TRUE(commands_.empty());
  signal(0);
  EXPECT_TRUE(PumpUntil([this] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));

  // Another page takes the receiver away and unbinds the panel.
  Select(NoviceGuideMainView::kCameraTab);
  for (const std::string& id : SceneSources())
    EXPECT_NE(id, "receiver_source");
  signal(1);
  Pump();
  EXPECT_TRUE(panel->qr_pane()->visible()) << "a panel without a presenter hears nothing";
}

TEST_F(NoviceGuideViewTest, TheMainButtonEndsTheGuideOnlyWhenThePageAccepts) {
  guide()->ShowPage(0);
  // The drawing page's window sub-page refuses without a chosen window.
  Select(NoviceGuideMainView::kDrawingTab);
  auto* drawing = static_cast<NoviceGuideSubTabPage*>(guide()->page(NoviceGuideMainView::kDrawingTab));
  drawing->strip()->SelectAdjacentTab(drawing->strip()->GetSelectedItem(), 1);
  Pump();
  ASSERT_EQ(drawing->chosen_kind(), 2);
  PressMainButton();
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(guide()->visible());

  // The game page's screen sub-page accepts the screen as it stands.
  Select(NoviceGuideMainView::kGameTab);
  PressMainButton();
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));

  // Step 2, as the handler passes it on: the source stays, selected alone.
  const std::string item = NoviceGuideController::GetInstance()->item_name();
  guide()->ShowPage(2);
  Pump();
  EXPECT_FALSE(guide()->visible());
  obs_proxy::SceneItem* kept = collection()->current_scene()->GetItem(item);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->IsSelected());
  EXPECT_FALSE(NoviceGuideController::GetInstance()->has_source());
}

TEST_F(NoviceGuideViewTest, AnUnknownStepChangesNothing) {
  guide()->ShowPage(0);
  const std::vector<std::string> shown = SceneSources();
  guide()->ShowPage(4);
  EXPECT_TRUE(guide()->visible());
  EXPECT_EQ(SceneSources(), shown);
  guide()->ShowPage(3);
}

}  // namespace
