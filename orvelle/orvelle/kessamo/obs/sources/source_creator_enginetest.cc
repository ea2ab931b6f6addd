// Adding sources through the creator against a real engine: names, the
// hidden state and the payloads of dropped files and texts.
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"

#include <gtest/gtest.h>

#include <set>

#include "obs/obs_proxy/test/layer_engine_test.h"
#include "orvelle/orvelle/kessamo/obs/sources/album_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/browser_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"
#include "orvelle/orvelle/kessamo/obs/sources/color_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/media_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/receiver_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"

namespace {

using obs_proxy::SceneItem;
using obs_proxy::SceneItemType;

// Starts each test with a fresh default scene collection, so numbering begins at 1. Create uses
// the overload that takes no collection and so depends on this one being the current one.
class SourceCreatorTest : public obs_proxy::test::LayerEngineTest {
 protected:
  void SetUp() override {
    LayerEngineTest::SetUp();
    core()->CreateDefaultSceneCollection();
    ASSERT_NE(collection(), nullptr);
  }

  // The payload stays with the test, which keeps it on its own stack for the length of the call.
  SceneItem* Create(SourceItemId id, SourceCreationData* data = nullptr) {
    return SourceCreator::CreateSceneItem(SourceCreateParams{id, data});
  }

  // Builds the expected name from the source table, so the tests hold whatever language the
  // display names are in.
  static std::string NameOf(SourceItemId id, int n) {
    return SourceCreator::GetSourceItem(id).name + " " + std::to_string(n);
  }
};

TEST_F(SourceCreatorTest, TableHoldsElevenKindsInOrder) {
  // Indexed by the numeric id, so the entries must follow the order of the SourceItemId
  // enumerators.
  const SceneItemType types[] = {
      SceneItemType::VideoCaptureDevice, SceneItemType::GameCapture, SceneItemType::DisplayCapture,
      SceneItemType::WindowCapture,      SceneItemType::MediaSource, SceneItemType::Text,
      SceneItemType::Image,              SceneItemType::Slider,      SceneItemType::ColorSource,
      SceneItemType::ReceiverSource,     SceneItemType::BrowserSource};
  std::set<std::string> names;
  // The bound must match the last enumerator, Browser = 10: a higher id has no row and would end
  // the program in GetSourceItem.
  for (int id = 0; id <= 10; ++id) {
    const SourceItem& row = SourceCreator::GetSourceItem(static_cast<SourceItemId>(id));
    EXPECT_EQ(static_cast<int>(row.id), id);
    EXPECT_EQ(row.type, types[id]) << id;
    EXPECT_FALSE(row.name.empty());
    names.insert(row.name);
  }
  // A set drops duplicates, so 11 entries prove the names distinct. Two kinds with one name would
  // share a number series, and the second would start at 2.
  EXPECT_EQ(names.size(), 11u);
}

TEST_F(SourceCreatorTest, EveryKindComesBackHiddenUnderItsFirstNumber) {
  obs_proxy::Scene* scene = collection()->current_scene();
  // Counts the successes, because the loop skips kinds that fail and would otherwise pass even if
  // none could be made.
  int created = 0;
  for (int id = 0; id <= 10; ++id) {
    const SourceItemId item_id = static_cast<SourceItemId>(id);
    const size_t before = scene->GetItems().size();
    SceneItem* item = Create(item_id);
    if (!item) {
      // A kind the engine cannot make leaves the scene as it was.
      EXPECT_EQ(scene->GetItems().size(), before) << id;
      continue;
    }
    ++created;
    EXPECT_FALSE(item->IsVisible()) << id;
    // Each kind counts for itself, so all of them get number 1 although they share a scene.
    EXPECT_EQ(item->name(), NameOf(item_id, 1));
    EXPECT_EQ(item->type(), SourceCreator::GetSourceItem(item_id).type);
    // Looking the item up by name shows that it was added to the current scene and not just
    // returned.
    EXPECT_EQ(scene->GetItem(item->name()), item);
  }
  // Receiver and browser sources come from modules that may be absent.
  EXPECT_GE(created, 9);
}

// What a new item of each kind reads through its helper before anyone
// edits it.
TEST_F(SourceCreatorTest, NewItemsReadTheirKindsDefaults) {
  CameraSceneItemHelper camera(Create(SourceItemId::Camera));
  EXPECT_EQ(camera.GetResolution(), "");
  EXPECT_EQ(camera.GetFaceStickerIndex(), 0);
  EXPECT_FALSE(camera.IsChromaKeyEnabled());
  // The chroma key is off, as checked above, yet its settings have values: the getters answer with
  // their defaults, so a dialog has something to show before the filter exists.
  EXPECT_EQ(camera.GetSimilarity(), 400);
  EXPECT_EQ(camera.GetSmoothness(), 80);
  EXPECT_EQ(camera.GetSpill(), 100);
  EXPECT_EQ(camera.GetChromaKeyOpacity(), 100);
  // Zero is the neutral level for blur, brightness and contrast, at which the camera helper keeps
  // no filter for them.
  EXPECT_EQ(camera.GetBlurLevel(), 0);
  EXPECT_EQ(camera.GetBrightness(), 0);
  EXPECT_EQ(camera.GetContrast(), 0);

  GameSceneItemHelper game(Create(SourceItemId::Game));
  EXPECT_FALSE(game.GetAdaptedGame());
  EXPECT_FALSE(game.GetAntiCheatHook());
  EXPECT_FALSE(game.GetSliCompatibility());

  MonitorSceneItemHelper monitor(Create(SourceItemId::Monitor));
  EXPECT_EQ(monitor.GetMonitor(), 0);
  EXPECT_FALSE(monitor.GetCompatibility());

  WindowSceneItemHelper window(Create(SourceItemId::Window));
  EXPECT_FALSE(window.GetCaptureFromWholeScreen());
  EXPECT_FALSE(window.GetCompatibility());

  MediaSceneItemHelper media(Create(SourceItemId::Media));
  EXPECT_EQ(media.GetFilePath(), u"");
  // The engine layer makes new media sources loop.
  EXPECT_TRUE(media.GetLooping());

  TextSceneItemHelper text(Create(SourceItemId::Text));
  EXPECT_FALSE(text.GetReadFromFile());
  EXPECT_EQ(text.GetFile(), u"");
  EXPECT_FALSE(text.GetOutline());
  // Two zero speeds mean that the new text does not scroll and needs no scroll filter.
  EXPECT_EQ(text.GetScrollSpeedX(), 0);
  EXPECT_EQ(text.GetScrollSpeedY(), 0);

  SceneItemHelper image(Create(SourceItemId::Image));
  EXPECT_EQ(image.GetFile(), u"");
  // An item without an opacity filter reads as fully opaque, 100 percent.
  EXPECT_EQ(image.GetColorFilterOpacity(), 100);

  AlbumSceneItemHelper album(Create(SourceItemId::Album));
  EXPECT_TRUE(album.GetFiles().empty());
  EXPECT_FALSE(album.GetRandomize());

  ColorSceneItemHelper color(Create(SourceItemId::Color));
  // Opaque white is the same in ARGB and in engine order, so this checks the default but not the
  // swap.
  EXPECT_EQ(color.GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(color.GetWidth(), 400);
  EXPECT_EQ(color.GetHeight(), 400);
  EXPECT_EQ(color.GetColorFilterOpacity(), 100);

  // Browser and receiver items may be null when their module is absent, so their checks are
  // skipped then. The kinds above are expected to exist and are used directly.
  if (SceneItem* item = Create(SourceItemId::Browser)) {
    BrowserSceneItemHelper browser(item);
    EXPECT_EQ(browser.GetWidth(), 800);
    EXPECT_EQ(browser.GetHeight(), 600);
    EXPECT_EQ(browser.GetCss(), "");
  }
  if (SceneItem* item = Create(SourceItemId::Receiver))
    EXPECT_GE(ReceiverSceneItemHelper(item).GetRtmpPort(), 0);
}

TEST_F(SourceCreatorTest, NumbersFillGapsAndSpanAllScenes) {
  for (int n = 1; n <= 3; ++n)
    ASSERT_EQ(Create(SourceItemId::Color)->name(), NameOf(SourceItemId::Color, n));
  // Removing number 2 leaves 1 and 3 taken. The next item fills the gap with 2, and the one after
  // it has to go on to 4.
  collection()->current_scene()->RemoveItem(NameOf(SourceItemId::Color, 2));
  EXPECT_EQ(Create(SourceItemId::Color)->name(), NameOf(SourceItemId::Color, 2));
  EXPECT_EQ(Create(SourceItemId::Color)->name(), NameOf(SourceItemId::Color, 4));

  ASSERT_EQ(Create(SourceItemId::Text)->name(), NameOf(SourceItemId::Text, 1));
  // The second scene becomes the current one and holds no text item yet. The new item still gets
  // number 2, because number 1 is taken in the first scene, and it must land in the second.
  ASSERT_NE(collection()->SwitchScene("Scene 2"), nullptr);
  SceneItem* second = Create(SourceItemId::Text);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name(), NameOf(SourceItemId::Text, 2));
  EXPECT_EQ(collection()->GetScene("Scene 2")->GetItem(second->name()), second);
}

TEST_F(SourceCreatorTest, DroppedPayloadsLandInTheKindsKeys) {
  using File = SourceCreationData::FilePath;
  using Text = SourceCreationData::Text;

  // A file dropped on a text item is stored as a path with file reading switched on; the content
  // is not copied into the text property.
  SourceCreationData text_file(File{u"/tmp/notes.txt"});
  SceneItem* text = Create(SourceItemId::Text, &text_file);
  ASSERT_NE(text, nullptr);
  TextSceneItemHelper text_helper(text);
  EXPECT_TRUE(text_helper.GetReadFromFile());
  EXPECT_EQ(text_helper.GetFile(), u"/tmp/notes.txt");
  EXPECT_FALSE(text->IsVisible());

  // The Chinese characters check that text outside ASCII survives being stored and read back.
  SourceCreationData words(Text{u"hello 你好"});
  SceneItem* typed = Create(SourceItemId::Text, &words);
  TextSceneItemHelper typed_helper(typed);
  EXPECT_FALSE(typed_helper.GetReadFromFile());
  EXPECT_EQ(typed_helper.GetText(), u"hello 你好");

  // Pairs a path with the key it should land in: the stream address counts as not local and goes
  // to "input", the plain path goes to "local_file".
  struct MediaCase {
    const char16_t* path;
    bool local;
    const char* key;
  } media_cases[] = {{u"rtmp://127.0.0.1/live/a", false, "input"}, {u"/tmp/clip.mp4", true, "local_file"}};
  for (const MediaCase& c : media_cases) {
    SourceCreationData dropped(File{c.path});
    SceneItem* media = Create(SourceItemId::Media, &dropped);
    ASSERT_NE(media, nullptr);
    MediaSceneItemHelper helper(media);
    // The fallback is the opposite of the expected value, so a flag that was never written fails
    // the check.
    EXPECT_EQ(helper.GetBoolValue("is_local_file", !c.local), c.local);
    EXPECT_EQ(helper.GetWStringValue(c.key), c.path);
    // GetFilePath has to return the path from whichever of the two keys holds it.
    EXPECT_EQ(helper.GetFilePath(), c.path);
    EXPECT_FALSE(media->IsVisible());
  }

  SourceCreationData picture(File{u"/tmp/logo.png"});
  SceneItem* image = Create(SourceItemId::Image, &picture);
  // The image has no helper of its own here; the base helper both writes and reads the path.
  EXPECT_EQ(SceneItemHelper(image).GetFile(), u"/tmp/logo.png");

  // A file payload on a kind that takes none changes nothing.
  SourceCreationData stray(File{u"/tmp/logo.png"});
  // The creator still returns the item: the payload is ignored after the item has been added, so a
  // kind that does not fit costs the payload but not the source.
  SceneItem* colour = Create(SourceItemId::Color, &stray);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(SceneItemHelper(colour).GetFile(), u"");
}

}  // namespace
