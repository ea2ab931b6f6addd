// The tab area in a real window on the real engine, driven by the pointer
// and the keyboard: sources added from the materials, a row dragged to the
// top, one item hidden and one deleted with the Delete key; the saved
// scene collection holds the result. Screenshots are kept.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/scene_item_command.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_materials_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

// Adds sources as the program's command handler does once the user
// confirmed the new item: created by the source creator, shown, selected.
class AddingHost : public tabarea::test::TestTabAreaHost {
 public:
  bool ExecuteCommand(int id, CommandParams* params) override {
    SourceCreateParams create;
    if (id == IDC_ADD_COLOR || id == IDC_ADD_IMAGE || id == IDC_ADD_ALBUM) {
      create.item_id = id == IDC_ADD_COLOR ? SourceItemId::Color
                                           : (id == IDC_ADD_IMAGE ? SourceItemId::Image : SourceItemId::Album);
    } else if (id == IDC_ADD_SOURCE) {
      create = *CommandData<SourceCreateParams>(params);
    } else {
      return TestTabAreaHost::ExecuteCommand(id, params);
    }
    TestTabAreaHost::ExecuteCommand(id, params);
    obs_proxy::SceneItem* item =
        SourceCreator::CreateSceneItem(obs_proxy::GetCoreProxy()->GetSceneCollection(), create);
    if (!item)
      return false;
    item->SetVisible(true);
    obs_proxy::Scene* scene = obs_proxy::GetCoreProxy()->GetSceneCollection()->current_scene();
    obs_proxy_ui::UIProxy::GetInstance()->ExecuteSceneItemCommand(
        obs_proxy_ui::IDC_SCENEITEM_SELECT_ONLY,
        {base::UTF8ToWide(scene->name()), base::UTF8ToWide(item->name()), {}});
    return true;
  }
};

class Contents : public views::WidgetDelegateView {
 public:
  Contents() {
    SetLayoutManager(new views::FillLayout);
    tab_area_ = new TabAreaView;
    AddChildView(tab_area_);
  }
  TabAreaView* tab_area_;
};

class TabAreaE2ETest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    adding_host_.CreateUserPrefs();
    contents_ = new Contents;
    ShowInWindow(contents_, gfx::Rect(0, 0, 300, 640));
    ASSERT_TRUE(PumpUntil([&] { return widget_->IsVisible() && pane()->width() > 0; }));
    Pump(300);
  }

  TabAreaSceneContentView* pane() { return contents_->tab_area_->scenes_view()->pane(0); }
  TabAreaMaterialsView* materials() { return contents_->tab_area_->scenes_view()->materials(); }

  gfx::Point ScreenCentre(views::View* view) {
    gfx::Point centre = view->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToScreen(view, &centre);
    return centre;
  }

  void Xdo(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    Pump(120);
  }
  void ClickAt(const gfx::Point& p) { Xdo("mousemove " + Xy(p) + " click 1"); }
  static std::string Xy(const gfx::Point& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }

  // Opens the picture button's menu and picks its |item|-th entry (from 1)
  // with the keyboard. The menu runs a loop of its own until it closes, so
  // the keys are typed from another process while it is open.
  void PickPictureMenuItem(int item) {
    std::string keys;
    for (int i = 0; i < item; ++i)
      keys += " Down";
    const std::string typing = "(sleep 0.8; xdotool key --delay 80" + keys + " Return) &";
    ASSERT_EQ(std::system(typing.c_str()), 0);
    ClickAt(ScreenCentre(materials()->GetButton(TabAreaMaterialButton::kPictureKind)));
    ASSERT_TRUE(PumpUntil([&] { return !materials()->IsPictureMenuRunning(); }, 5000));
  }

  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int i = 0; i < pane()->list_view()->GetItemCount(); ++i)
      names.push_back(base::WideToUTF8(pane()->GetRow(i)->GetName()));
    return names;
  }

  // The saved items of "Scene 1", top first, with their visibility.
  std::vector<std::pair<std::string, bool>> SavedItems() {
    collection()->Save();
    std::ifstream file(delegate()->profile_dir() + "/" + collection()->name());
    const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::pair<std::string, bool>> items;
    if (!saved.is_object())
      return items;
    for (const nlohmann::json& source : saved["sources"]) {
      if (source["name"] != "Scene 1")
        continue;
      for (const nlohmann::json& item : source["settings"]["items"])
        items.insert(items.begin(), {item["name"].get<std::string>(), item["visible"].get<bool>()});
    }
    return items;
  }

  AddingHost adding_host_;
  Contents* contents_ = nullptr;
};

TEST_F(TabAreaE2ETest, AddReorderHideAndDeleteReachTheSavedCollection) {
  Xdo("mousemove 290 630");
  PickPictureMenuItem(3);  // colour
  ClickAt(ScreenCentre(materials()->GetButton(3)));  // text
  PickPictureMenuItem(2);  // image
  ASSERT_TRUE(PumpUntil([&] { return pane()->list_view()->GetItemCount() == 3; })) << RowNames().size();
  const std::vector<std::string> added = RowNames();
  SaveScreenshot("tabarea_e2e_added");

  // The bottom row (the colour) is dragged to the top.
  const gfx::Point from = ScreenCentre(pane()->GetRow(2));
  const gfx::Point to = ScreenCentre(pane()->GetRow(0));
  Xdo("mousemove " + Xy(from) + " mousedown 1");
  for (int y = from.y(); y >= to.y() - 10; y -= 6)
    Xdo("mousemove " + std::to_string(from.x()) + " " + std::to_string(y));
  Xdo("mouseup 1");
  ASSERT_TRUE(PumpUntil([&] { return RowNames()[0] == added[2]; })) << RowNames()[0];
  const std::vector<std::string> reordered = {added[2], added[0], added[1]};
  EXPECT_EQ(RowNames(), reordered);

  // The middle row is hidden with its show button.
  TabAreaSceneItemView* middle = pane()->GetRow(1);
  Xdo("mousemove " + Xy(ScreenCentre(middle)));
  ClickAt(ScreenCentre(middle->GetViewByID(TabAreaSceneItemView::kShowButton)));
  ASSERT_TRUE(PumpUntil([&] { return !pane()->GetRow(1)->visible_state(); }));

  // The top row is deleted with the Delete key.
  ClickAt(ScreenCentre(pane()->GetRow(0)->name_container()));
  Xdo("key Delete");
  ASSERT_TRUE(PumpUntil([&] { return pane()->list_view()->GetItemCount() == 2; }));
  SaveScreenshot("tabarea_e2e_result");

  const std::vector<std::pair<std::string, bool>> expected = {{reordered[1], false}, {reordered[2], true}};
  EXPECT_EQ(SavedItems(), expected);
  int deletes = 0;
  for (int id : adding_host_.CommandIds())
    deletes += id == IDC_SCENEITEM_DELETE;
  EXPECT_EQ(deletes, 1);
}

}  // namespace
