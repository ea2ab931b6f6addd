// The scene collection against a real engine: files written and read back
// (on request and soon after each edit), items of every kind, devices and
// their fallbacks, meters on a test tone.
#include <gtest/gtest.h>
#include <obs.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/bind.h"
#include "obs/obs_proxy/core_proxy/scene_collection/collection_changes.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "tests/support/served_after_return.h"

namespace obs_proxy {
namespace {

namespace fs = std::filesystem;
using test::Frame;
using test::FrameGrabber;
using test::LayerEngineTest;
using test::TonePlayer;

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct DataDeleter {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};
using Data = std::unique_ptr<obs_data_t, DataDeleter>;

Data ReadJson(const std::string &path) {
  return Data(obs_data_create_from_json_file(path.c_str()));
}

// The file's content with "sources" in name order: the engine lists its
// sources in an order of its own, which carries no meaning.
nlohmann::json Canonical(const std::string &path) {
  nlohmann::json json = nlohmann::json::parse(ReadFile(path));
  auto &sources = json["sources"];
  std::sort(sources.begin(), sources.end(),
            [](const nlohmann::json &a, const nlohmann::json &b) { return a["name"] < b["name"]; });
  return json;
}

std::vector<std::string> SceneNames(SceneCollection *collection) {
  std::vector<std::string> names;
  for (Scene *scene : collection->GetScenes())
    names.push_back(scene->name());
  return names;
}

class SceneCollectionTest : public LayerEngineTest {
 protected:
  std::string PathOf(const std::string &file) { return delegate()->profile_dir() + "/" + file; }
  // Saves are written on a thread of their own: a test that reads the file
  // waits for it.
  void SaveAndWait() {
    collection()->Save();
    collection()->WaitForWrites();
  }
};

TEST_F(SceneCollectionTest, DefaultCollectionSavesAndReloadsIdentically) {
  core()->CreateDefaultSceneCollection();
  ASSERT_NE(collection(), nullptr);
  EXPECT_EQ(collection()->name(), "untitled.json");
  EXPECT_EQ(SceneNames(collection()), (std::vector<std::string>{"Scene 1", "Scene 2", "Scene 3"}));
  EXPECT_EQ(collection()->current_scene()->name(), "Scene 1");
  EXPECT_EQ(collection()->transition_duration(), 300);
  ASSERT_NE(collection()->GetAudioDevice("Desktop Audio"), nullptr);
  ASSERT_NE(collection()->GetAudioDevice("Mic/Aux"), nullptr);
  EXPECT_EQ(collection()->GetAudioDevice("Mic/Aux")->channel(), 3);
  EXPECT_EQ(delegate()->prefs().GetString("core.last_scene_collection_name"), "untitled.json");

  SaveAndWait();
  const std::string path = PathOf("untitled.json");
  Data saved = ReadJson(path);
  ASSERT_TRUE(saved);
  EXPECT_STREQ(obs_data_get_string(saved.get(), "current_scene"), "Scene 1");
  obs_data_array_t *transitions = obs_data_get_array(saved.get(), "transitions");
  EXPECT_EQ(obs_data_array_count(transitions), 0u);
  obs_data_array_release(transitions);
  EXPECT_TRUE(obs_data_has_user_value(saved.get(), "Mic/Aux"));
  EXPECT_FALSE(obs_data_has_user_value(saved.get(), "Mic/Aux 2"));
  const nlohmann::json first = Canonical(path);

  ASSERT_TRUE(core()->LoadSceneCollection(path));
  EXPECT_EQ(SceneNames(collection()), (std::vector<std::string>{"Scene 1", "Scene 2", "Scene 3"}));
  EXPECT_EQ(collection()->current_scene()->name(), "Scene 1");
  SaveAndWait();
  EXPECT_EQ(Canonical(path), first);
  EXPECT_TRUE(fs::exists(path + ".bak"));
}

TEST_F(SceneCollectionTest, ItemsOfEveryKindAndTheirTransforms) {
  core()->CreateDefaultSceneCollection();
  Scene *scene = collection()->current_scene();
  const std::vector<std::pair<SceneItemType, const char *>> kinds = {
      {SceneItemType::Image, "image"},
      {SceneItemType::Slider, "album"},
      {SceneItemType::MediaSource, "media"},
      {SceneItemType::Text, "text"},
      {SceneItemType::DisplayCapture, "screen"},
      {SceneItemType::WindowCapture, "window"},
      {SceneItemType::GameCapture, "game"},
      {SceneItemType::VideoCaptureDevice, "camera"},
      {SceneItemType::AudioInputCapture, "mic 2"},
      {SceneItemType::AudioOutputCapture, "speaker 2"},
      {SceneItemType::ColorSource, "colour"},
      {SceneItemType::BrowserSource, "web"},
  };
  for (const auto &[kind, name] : kinds) {
    SceneItem *item = scene->AddItem(kind, name, true);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->type(), kind);
  }
  EXPECT_EQ(scene->GetItems().size(), kinds.size());

  std::string default_text;
  scene->GetItem("text")->GetPropertyValues().GetString("text", default_text);
  EXPECT_EQ(default_text, "我今天没吃药，感觉自己萌萌哒。");

  // Reordering in the engine reaches the wrapper's list.
  int reorders = 0;
  scene->SetReorderHandler(base::Bind([](int *count, const std::string &) { ++*count; }, &reorders));
  scene->GetItem("image")->SetOrder(OBS_ORDER_MOVE_TOP);
  EXPECT_EQ(reorders, 1);
  EXPECT_EQ(scene->GetItems().back()->name(), "image");

  SceneItem *colour = scene->GetItem("colour");
  colour->SetSelected(true);
  const SceneItemTransform start = colour->GetTransform();
  for (int i = 0; i < 4; ++i)
    colour->RotateRight();
  EXPECT_NEAR(colour->GetTransform().rotation, start.rotation, 0.01);
  colour->RotateRight();
  EXPECT_NEAR(colour->GetTransform().rotation, 90.f, 0.01);
  colour->FlipHorizontal();  // rotated a quarter turn: the y scale flips
  EXPECT_LT(colour->GetTransform().scale_y, 0.f);
  EXPECT_GT(colour->GetTransform().scale_x, 0.f);
  colour->SetSelected(false);
  colour->RotateRight();
  EXPECT_NEAR(colour->GetTransform().rotation, 90.f, 0.01);  // unselected: unchanged

  SceneItem *screen = scene->GetItem("screen");
  screen->CropToRegion(0.8f, 0.f, 0.5f, 1.f, 0.f, 0.f);
  obs_sceneitem_crop crop{};
  obs_sceneitem_get_crop(static_cast<SceneItemImpl *>(screen)->engine_item(), &crop);
  const uint32_t width = obs_source_get_width(screen->GetSource());
  ASSERT_GT(width, 0u);
  EXPECT_EQ(crop.left, static_cast<int>(width * 0.5f));  // offset pulled back to 0.5
  EXPECT_EQ(crop.right, 0);

  screen->SetBounds(0, 0, 320, 180, BoundsKind::ScaleToHeight);
  EXPECT_EQ(obs_sceneitem_get_bounds_type(static_cast<SceneItemImpl *>(screen)->engine_item()),
            OBS_BOUNDS_SCALE_TO_HEIGHT);
  EXPECT_EQ(screen->GetTypeName(), "DisplayCapture");

  EXPECT_FALSE(screen->Rename("colour"));
  EXPECT_TRUE(screen->Rename("desktop"));
  EXPECT_EQ(scene->GetItem("desktop"), screen);

  scene->AddItem(SceneItemType::ColorSource, "twin", true);
  scene->AddItem(SceneItemType::ColorSource, "twin", true);
  scene->RemoveItem("nobody");
  const size_t before = scene->GetItems().size();
  scene->RemoveItem("twin");
  EXPECT_EQ(scene->GetItems().size(), before - 2);
}

TEST_F(SceneCollectionTest, FiltersKeepTheirOrderAndNames) {
  core()->CreateDefaultSceneCollection();
  SceneItem *camera = collection()->current_scene()->AddItem(SceneItemType::ColorSource, "cam", true);
  Filter *chroma = camera->AddFilter(FilterType::ChromaKeyFilter, "chroma_key");
  Filter *beauty = camera->AddFilter(FilterType::BeautyFilter, "beauty");
  Filter *colour = camera->AddFilter(FilterType::ColorFilter, "color_filter");
  ASSERT_TRUE(chroma && beauty && colour);
  EXPECT_EQ(camera->AddFilter(FilterType::GainFilter, "beauty"), nullptr);

  EXPECT_FALSE(camera->ReorderFilters({colour, beauty}));
  ASSERT_TRUE(camera->ReorderFilters({colour, chroma, beauty}));
  std::vector<std::string> engine_order;
  obs_source_enum_filters(
      camera->GetSource(),
      [](obs_source_t *, obs_source_t *filter, void *param) {
        static_cast<std::vector<std::string> *>(param)->push_back(obs_source_get_name(filter));
      },
      &engine_order);
  EXPECT_EQ(engine_order, (std::vector<std::string>{"color_filter", "chroma_key", "beauty"}));
  EXPECT_EQ(camera->GetFilters().front(), colour);
  camera->RemoveFilter("chroma_key");
  EXPECT_EQ(camera->GetFilters().size(), 2u);
}

TEST_F(SceneCollectionTest, UnknownIdsSurviveAResave) {
  const std::string path = PathOf("from-elsewhere.json");
  WriteFile(path, R"({"name": "", "current_scene": "Main", "scene_order": [{"name": "Main"}],
    "sources": [
      {"id": "scene", "versioned_id": "scene", "name": "Main",
       "settings": {"items": [{"name": "web page", "id": 1}], "id_counter": 1}},
      {"id": "browser_source", "versioned_id": "browser_source", "name": "web page",
       "settings": {"url": "https://example.invalid/overlay", "width": 800, "height": 600}}
    ]})");
  ASSERT_TRUE(core()->LoadSceneCollection(path));
  EXPECT_EQ(collection()->name(), "from-elsewhere.json");
  SceneItem *web = collection()->GetScene("Main")->GetItem("web page");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->type(), SceneItemType::BrowserSource);
  SaveAndWait();

  Data saved = ReadJson(path);
  obs_data_array_t *sources = obs_data_get_array(saved.get(), "sources");
  bool found = false;
  for (size_t i = 0; i < obs_data_array_count(sources); ++i) {
    Data record(obs_data_array_item(sources, i));
    if (std::string(obs_data_get_string(record.get(), "id")) != "browser_source")
      continue;
    Data settings(obs_data_get_obj(record.get(), "settings"));
    EXPECT_STREQ(obs_data_get_string(settings.get(), "url"), "https://example.invalid/overlay");
    EXPECT_EQ(obs_data_get_int(settings.get(), "width"), 800);
    found = true;
  }
  obs_data_array_release(sources);
  EXPECT_TRUE(found);
}

// Versioned ids, as newer builds write them, load as their kinds and draw.
TEST_F(SceneCollectionTest, VersionedIdsLoadAsTheirKinds) {
  const std::string path = PathOf("versioned.json");
  WriteFile(path, R"({"name": "v", "current_scene": "Main", "scene_order": [{"name": "Main"}],
    "sources": [
      {"id": "scene", "versioned_id": "scene", "name": "Main",
       "settings": {"items": [{"name": "bg", "id": 1, "visible": true}, {"name": "caption", "id": 2, "visible": true}],
                    "id_counter": 2}},
      {"id": "color_source", "versioned_id": "color_source_v3", "name": "bg",
       "settings": {"color": 4278190335, "width": 640, "height": 360}},
      {"id": "text_gdiplus", "versioned_id": "text_gdiplus_v2", "name": "caption",
       "settings": {"text": "直播", "font": {"face": "Noto Sans CJK SC", "size": 120}, "color": 16777215}}
    ]})");
  ASSERT_TRUE(core()->LoadSceneCollection(path));
  Scene *main = collection()->GetScene("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetItem("bg")->type(), SceneItemType::ColorSource);
  EXPECT_EQ(main->GetItem("caption")->type(), SceneItemType::Text);
  EXPECT_EQ(main->GetItem("caption")->GetTypeName(), "Text");

  FrameGrabber grabber;
  // Red background, white text in the top-left corner.
  Frame frame = grabber.WaitFor([](const Frame &f) { return f.At(600, 340)[0] > 240; });
  ASSERT_FALSE(frame.rgba.empty());
  int white = 0;
  for (uint32_t y = 0; y < 160; ++y)
    for (uint32_t x = 0; x < 260; ++x)
      white += frame.At(x, y)[1] > 240 && frame.At(x, y)[2] > 240;
  EXPECT_GT(white, 300);
}

TEST_F(SceneCollectionTest, DeferredUpdateHandlerHearsAppliedSettings) {
  core()->CreateDefaultSceneCollection();
  SceneItem *colour = collection()->current_scene()->AddItem(SceneItemType::ColorSource, "c", true);
  // The engine applies a video source's settings on its next frame, on its
  // own thread, and reports it then.
  static std::atomic<int> calls;
  calls = 0;
  EXPECT_FALSE(colour->IsDeferredUpdateHandlerInstalled());
  colour->InstallDeferredUpdateHandler([](obs_source_t *, void *) { ++calls; }, nullptr);
  EXPECT_TRUE(colour->IsDeferredUpdateHandlerInstalled());
  colour->GetPropertyValues().SetInt("width", 10);
  colour->Update();
  EXPECT_TRUE(RunUntil([] { return calls == 1; }));
  colour->InstallDeferredUpdateHandler(nullptr, nullptr);
  colour->Update();
  RunFor(200);
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneCollectionTest, SourcePropertiesIterateAndConvert) {
  core()->CreateDefaultSceneCollection();
  SceneItem *colour = collection()->current_scene()->AddItem(SceneItemType::ColorSource, "c", true);
  SourceProperties *props = colour->GetProperties(true);
  EXPECT_TRUE(props->find("no such property") == props->end());
  auto width = props->find("width");
  ASSERT_TRUE(width != props->end());
  EXPECT_EQ(width->GetType(), PropertyType::Int);

  auto it = props->begin();
  auto copy = it;
  ++it;  // copies share their position
  EXPECT_TRUE(it == copy);

  SourceProperties *mic_props = collection()->GetAudioDevice("Mic/Aux")->GetProperties();
  auto devices = mic_props->find("device_id");
  ASSERT_TRUE(devices != mic_props->end());
  std::unique_ptr<ListProperty> list = MakeListProperty(*devices);
  EXPECT_EQ(list->GetFormat(), ListFormat::String);
  ASSERT_GE(list->GetItemCount(), 1u);
  EXPECT_EQ(list->GetItemString(0), "default");
  EXPECT_TRUE(list->IsItemEnabled(0));
  EXPECT_EQ(list->GetItemName(list->GetItemCount()), "");
}

// Whether the collection file at |path| names a source |name|.
bool FileHoldsSource(const std::string &path, const std::string &name) {
  const nlohmann::json json = nlohmann::json::parse(ReadFile(path), nullptr, false);
  if (!json.is_object())
    return false;
  for (const nlohmann::json &source : json.value("sources", nlohmann::json::array())) {
    if (source.value("name", "") == name)
      return true;
  }
  return false;
}

ino_t InodeOf(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Edits reach the file a few seconds after they settle, with no save asked
// for: a crash or a power cut keeps them. A collection that does not
// change is not written again, nor one that is being torn down.
TEST_F(SceneCollectionTest, EditsAreWrittenSoonWithoutASave) {
  const std::string path = PathOf("untitled.json");
  for (const char *suffix : {"", ".bak", ".tmp"})
    fs::remove(path + suffix);
  const int poll_ms = static_cast<int>(CollectionAutosave::kPollPeriod.InMilliseconds());
  core()->CreateDefaultSceneCollection();
  ASSERT_TRUE(RunUntil([&] { return FileHoldsSource(path, "Scene 1"); }, 10 * poll_ms)) << "a new collection is written";

  collection()->current_scene()->AddItem(SceneItemType::ColorSource, "added while live", true);
  collection()->AddScene("Scene 4");
  ASSERT_TRUE(
      RunUntil([&] { return FileHoldsSource(path, "added while live") && FileHoldsSource(path, "Scene 4"); },
               10 * poll_ms));
  EXPECT_TRUE(FileHoldsSource(path + ".bak", "Scene 1")) << "the file it replaced is the backup";
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  const ino_t written = InodeOf(path);
  RunUntil([] { return false; }, 3 * poll_ms);
  EXPECT_EQ(InodeOf(path), written) << "an unchanged collection was written again";

  core()->PreShutdown();
  RunUntil([] { return false; }, 3 * poll_ms);
  EXPECT_EQ(InodeOf(path), written) << "a collection torn down was written";
  EXPECT_TRUE(FileHoldsSource(path, "added while live"));

  ASSERT_TRUE(core()->LoadSceneCollection(path));
  EXPECT_NE(collection()->GetScene("Scene 4"), nullptr);
  EXPECT_NE(collection()->current_scene()->GetItem("added while live"), nullptr);
}

// Counts the engine's serialisations of its sources, which every build of
// the collection's text makes.
class SaveCounter {
 public:
  SaveCounter() { signal_handler_connect(obs_get_signal_handler(), "source_save", &SaveCounter::OnSave, this); }
  ~SaveCounter() { signal_handler_disconnect(obs_get_signal_handler(), "source_save", &SaveCounter::OnSave, this); }
  int saves() const { return saves_; }

 private:
  static void OnSave(void *data, calldata_t *) { ++static_cast<SaveCounter *>(data)->saves_; }
  std::atomic<int> saves_{0};
};

// An unchanged collection costs the autosave's polls nothing: its text is
// not built again until an edit is counted.
TEST_F(SceneCollectionTest, AnUnchangedCollectionIsNotSerialisedAgain) {
  const std::string path = PathOf("untitled.json");
  fs::remove(path);
  const int poll_ms = static_cast<int>(CollectionAutosave::kPollPeriod.InMilliseconds());
  core()->CreateDefaultSceneCollection();
  collection()->current_scene()->AddItem(SceneItemType::ColorSource, "still", true);
  ASSERT_TRUE(RunUntil([&] { return FileHoldsSource(path, "still"); }, 10 * poll_ms));
  RunUntil([] { return false; }, poll_ms);

  SaveCounter counter;
  RunUntil([] { return false; }, 3 * poll_ms);
  EXPECT_EQ(counter.saves(), 0) << "the polls serialised an unchanged collection";

  collection()->current_scene()->GetItem("still")->SetVisible(false);
  EXPECT_TRUE(RunUntil([&] { return counter.saves() > 0; }, 10 * poll_ms)) << "an edit was not looked at";
}

// Every kind of edit that reaches the file is counted, whichever code makes
// it: the engine's own calls here, as the preview and the property windows
// make them.
TEST_F(SceneCollectionTest, EveryKindOfEditIsCounted) {
  core()->CreateDefaultSceneCollection();
  Scene *scene = collection()->current_scene();
  SceneItem *colour = scene->AddItem(SceneItemType::ColorSource, "colour", true);
  SceneItem *other = scene->AddItem(SceneItemType::ColorSource, "other", true);
  ASSERT_TRUE(colour && other);
  obs_source_t *source = colour->GetSource();
  obs_sceneitem_t *item = obs_scene_sceneitem_from_source(obs_scene_from_source(scene->GetSource()), source);
  ASSERT_NE(item, nullptr);
  obs_source_t *desktop = obs_get_source_by_name("Desktop Audio");
  ASSERT_NE(desktop, nullptr);
  obs_source_t *filter = obs_source_create("color_filter", "tint", nullptr, nullptr);
  ASSERT_NE(filter, nullptr);
  const vec2 place{{{40.f, 30.f}}};
  const obs_sceneitem_crop crop{4, 4, 4, 4};
  const std::pair<const char *, std::function<void()>> edits[] = {
      {"move", [&] { obs_sceneitem_set_pos(item, &place); }},
      {"crop", [&] { obs_sceneitem_set_crop(item, &crop); }},
      {"lock", [&] { obs_sceneitem_set_locked(item, true); }},
      {"order", [&] { obs_sceneitem_set_order(item, OBS_ORDER_MOVE_TOP); }},
      {"fit to screen", [&] { colour->SetFitToScreen(true); }},
      {"settings", [&] {
         colour->GetPropertyValues().SetInt("width", 123);
         colour->Update();
       }},
      {"rename", [&] { obs_source_set_name(source, "colour renamed"); }},
      {"volume", [&] { obs_source_set_volume(desktop, 0.5f); }},
      {"mute", [&] { obs_source_set_muted(desktop, true); }},
      {"balance", [&] { obs_source_set_balance_value(desktop, 0.25f); }},
      {"sync", [&] { obs_source_set_sync_offset(desktop, 20000000); }},
      {"mixers", [&] { obs_source_set_audio_mixers(desktop, 3); }},
      {"monitoring", [&] { obs_source_set_monitoring_type(desktop, OBS_MONITORING_TYPE_MONITOR_ONLY); }},
      {"filter added", [&] { obs_source_filter_add(source, filter); }},
      {"filter set", [&] {
         obs_data_t *settings = obs_data_create();
         obs_data_set_double(settings, "gamma", 0.5);
         obs_source_update(filter, settings);
         obs_data_release(settings);
       }},
      {"filter off", [&] { obs_source_set_enabled(filter, false); }},
      {"filter removed", [&] { obs_source_filter_remove(source, filter); }},
      // Hidden only now: the engine applies a filter's new settings, and
      // reports them, only once its source is drawn again.
      {"hide", [&] { obs_sceneitem_set_visible(item, false); }},
      {"item removed", [&] { scene->RemoveItem("other"); }},
      {"scene added", [&] { collection()->AddScene("Scene 4"); }},
      {"scene switched", [&] { collection()->SwitchScene("Scene 4"); }},
      {"scene removed", [&] { collection()->RemoveScene("Scene 4"); }},
      {"duration", [&] { collection()->set_transition_duration(500); }},
      {"name", [&] { collection()->set_name("renamed"); }},
      {"held mute", [&] { collection()->HoldSavedMute("Desktop Audio", false); }},
  };
  // A filter's new settings reach it on the engine's next video tick, which
  // a busy machine may hold back for seconds: the bound is against a hang.
  for (const auto &[name, edit] : edits) {
    const uint64_t before = CollectionChanges::Count();
    edit();
    EXPECT_TRUE(RunUntil([&] { return CollectionChanges::Count() != before; }, 15000)) << name;
  }
  obs_source_release(filter);
  obs_source_release(desktop);
}

// Reads the pipe |path| until its writer closes it, as a slow disk takes a
// write at last.
void DrainPipe(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[4096];
  while (fd >= 0 && ::read(fd, buffer, sizeof(buffer)) > 0) {
  }
  ::close(fd);
}

// The file is written and flushed to the disk on a thread of its own, so a
// slow disk never holds the caller (the UI thread, in the program). The
// disk here is a pipe in the temporary file's place: it takes the write
// only once something reads it, and then fails it, as a pipe cannot be
// flushed. The failed write is made again soon, with no save asked for.
TEST_F(SceneCollectionTest, ASaveDoesNotWaitForTheDisk) {
  const std::string path = PathOf("untitled.json");
  const int poll_ms = static_cast<int>(CollectionAutosave::kPollPeriod.InMilliseconds());
  core()->CreateDefaultSceneCollection();
  SaveAndWait();
  ASSERT_EQ(::mkfifo((path + ".tmp").c_str(), 0600), 0);

  orvelle_test::ServedAfterReturn disk([&] { DrainPipe(path + ".tmp"); });
  collection()->current_scene()->AddItem(SceneItemType::ColorSource, "written later", true);
  collection()->Save();
  disk.Returned();
  EXPECT_TRUE(disk.ReturnedFirst()) << "the save waited for the disk";

  EXPECT_TRUE(RunUntil([&] { return FileHoldsSource(path, "written later"); }, 10 * poll_ms))
      << "the write that failed was not made again";
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SceneCollectionTest, CorruptFileIsKeptAsideAndTheBackupUsed) {
  core()->CreateDefaultSceneCollection();
  collection()->current_scene()->AddItem(SceneItemType::ColorSource, "keep me", true);
  SaveAndWait();
  SaveAndWait();  // the first save becomes the backup
  const std::string path = PathOf("untitled.json");
  WriteFile(path, "{\"name\": \"untitled.json\", \"sources\": [");

  ASSERT_TRUE(core()->LoadSceneCollection(path));
  EXPECT_NE(collection()->current_scene()->GetItem("keep me"), nullptr);
  EXPECT_EQ(ReadFile(path + ".invalid"), "{\"name\": \"untitled.json\", \"sources\": [");

  // With the backup gone too the load fails, and the file is still kept.
  WriteFile(path, "garbage");
  fs::remove(path + ".bak");
  EXPECT_FALSE(core()->LoadSceneCollection(path));
  EXPECT_FALSE(fs::exists(path));
  bool kept = false;
  for (const auto &entry : fs::directory_iterator(delegate()->profile_dir()))
    kept |= entry.path().string() != path + ".invalid" && entry.path().string().ends_with(".invalid") &&
            ReadFile(entry.path().string()) == "garbage";
  EXPECT_TRUE(kept);
}

// Valid JSON of the wrong shape, or a collection without a scene, is as
// unreadable as a torn file: kept aside, the backup loaded and kept.
TEST_F(SceneCollectionTest, AFileWithoutAUsableSceneIsKeptAsideAndTheBackupUsed) {
  const std::string path = PathOf("untitled.json");
  const char *const kUnusable[] = {
      "{}",
      "{\"sources\": 5}",
      "{\"name\": \"untitled.json\", \"sources\": []}",
      "{\"sources\": [{\"id\": \"color_source\", \"name\": \"lonely\"}]}",
      "[1, 2, 3]",
  };
  for (const char *content : kUnusable) {
    SCOPED_TRACE(content);
    for (const char *suffix : {"", ".bak", ".invalid"})
      fs::remove(path + suffix);
    core()->CreateDefaultSceneCollection();
    collection()->current_scene()->AddItem(SceneItemType::ColorSource, "keep me", true);
    SaveAndWait();
    SaveAndWait();  // the first save becomes the backup
    const std::string good_backup = ReadFile(path + ".bak");
    WriteFile(path, content);

    ASSERT_TRUE(core()->LoadSceneCollection(path));
    EXPECT_NE(collection()->current_scene()->GetItem("keep me"), nullptr);
    EXPECT_EQ(ReadFile(path + ".invalid"), content);
    // The next save leaves the backup as it was: nothing that failed to
    // load is rotated into it.
    SaveAndWait();
    EXPECT_EQ(ReadFile(path + ".bak"), good_backup);
  }
}

// With both copies unusable the load fails and neither is overwritten by
// the fresh collection that follows.
TEST_F(SceneCollectionTest, BothCopiesUnusableAreBothKeptAside) {
  const std::string path = PathOf("untitled.json");
  for (const char *suffix : {".invalid", ".bak.invalid"})
    fs::remove(path + suffix);
  WriteFile(path, "{\"sources\": 5}");
  WriteFile(path + ".bak", "{}");

  EXPECT_FALSE(core()->LoadSceneCollection(path));
  core()->CreateDefaultSceneCollection();
  SaveAndWait();
  SaveAndWait();
  EXPECT_EQ(ReadFile(path + ".invalid"), "{\"sources\": 5}");
  EXPECT_EQ(ReadFile(path + ".bak.invalid"), "{}");
}

TEST_F(SceneCollectionTest, VanishedMicrophoneFallsBackToDefault) {
  core()->CreateDefaultSceneCollection();
  AudioDevice *mic = collection()->GetAudioDevice("Mic/Aux");
  ASSERT_NE(mic, nullptr);
  mic->GetPropertyValues().SetString("device_id", "alsa_input.usb-gone");
  mic->Update();
  SaveAndWait();
  delegate()->prefs().Set("core.audio.micaux", "alsa_input.usb-gone");

  ASSERT_TRUE(core()->LoadSceneCollection(PathOf("untitled.json")));
  mic = collection()->GetAudioDevice("Mic/Aux");
  ASSERT_NE(mic, nullptr);
  std::string device;
  mic->GetPropertyValues().GetString("device_id", device);
  EXPECT_EQ(device, "default");
  EXPECT_EQ(delegate()->prefs().GetString("core.audio.micaux"), "default");
  ASSERT_NE(collection()->GetAudioDevice("Desktop Audio"), nullptr);
}

TEST_F(SceneCollectionTest, JoinMicSceneIsDroppedOnLoad) {
  core()->CreateDefaultSceneCollection();
  Scene *join_mic = collection()->CreateJoinMicScene();
  ASSERT_NE(join_mic, nullptr);
  ASSERT_NE(join_mic->GetItem("Scene 1"), nullptr);
  collection()->SwitchScene("Scene 2");
  EXPECT_EQ(join_mic->GetItem("Scene 1"), nullptr);
  EXPECT_NE(join_mic->GetItem("Scene 2"), nullptr);
  SaveAndWait();

  ASSERT_TRUE(core()->LoadSceneCollection(PathOf("untitled.json")));
  collection()->WaitForWrites();
  EXPECT_EQ(collection()->GetScene("Scene JoinMic"), nullptr);
  EXPECT_EQ(collection()->current_scene()->name(), "Scene 2");
  EXPECT_EQ(ReadFile(PathOf("untitled.json")).find("Scene JoinMic"), std::string::npos);
}

// How many of the file's sources carry |name|.
int SourcesNamed(const std::string &path, const std::string &name) {
  const nlohmann::json json = nlohmann::json::parse(ReadFile(path));
  return static_cast<int>(std::count_if(json["sources"].begin(), json["sources"].end(),
                                        [&](const nlohmann::json &source) { return source["name"] == name; }));
}

bool HasController(SceneCollection *collection, const std::string &name) {
  const std::vector<VolumeController *> controllers = collection->GetVolumeControllers();
  return std::any_of(controllers.begin(), controllers.end(),
                     [&](VolumeController *controller) { return controller->name() == name; });
}

const char *const kSessionSources[] = {"Scene JoinMic", "Scene Remote JoinMic", "mask source join mic",
                                       "remote join mic"};

// Sessions as the co-streaming controller runs them: the peer's picture in
// "Scene JoinMic" and in its output scene, both taken down at the end,
// while the co-streaming window keeps "Scene JoinMic" for the next one.
TEST_F(SceneCollectionTest, EndedSessionsLeaveNoPeerPictureInTheFile) {
  core()->CreateDefaultSceneCollection();
  Scene *join_mic = collection()->CreateJoinMicScene();
  ASSERT_NE(join_mic, nullptr);
  for (int session = 1; session <= 3; ++session) {
    ASSERT_NE(join_mic->AddColiveItem(4242, "remote join mic", true), nullptr);
    collection()->CreateRemoteJoinMicScene();
    ASSERT_TRUE(RunUntil([&] { return HasController(collection(), "remote join mic"); })) << session;
    join_mic->RemoveItem("remote join mic");
    collection()->RemoveRemoteJoinMicScene();
    EXPECT_FALSE(HasController(collection(), "remote join mic")) << session;
    SaveAndWait();
    EXPECT_EQ(SourcesNamed(PathOf("untitled.json"), "remote join mic"), 0) << session;
    EXPECT_EQ(SourcesNamed(PathOf("untitled.json"), "Scene Remote JoinMic"), 0) << session;
  }
  collection()->RemoveJoinMicScene();
  SaveAndWait();
  for (const char *name : kSessionSources)
    EXPECT_EQ(SourcesNamed(PathOf("untitled.json"), name), 0) << name;
}

// A file saved in the middle of a session (the program was then killed)
// opens without anything of it, and is rewritten so.
TEST_F(SceneCollectionTest, ASessionSavedMidwayIsDroppedOnLoad) {
  core()->CreateDefaultSceneCollection();
  Scene *join_mic = collection()->CreateJoinMicScene();
  ASSERT_NE(join_mic->AddColiveItem(4242, "remote join mic", true), nullptr);
  collection()->CreateRemoteJoinMicScene();
  SaveAndWait();
  for (const char *name : kSessionSources)
    ASSERT_EQ(SourcesNamed(PathOf("untitled.json"), name), 1) << name;

  ASSERT_TRUE(core()->LoadSceneCollection(PathOf("untitled.json")));
  collection()->WaitForWrites();
  EXPECT_EQ(SceneNames(collection()), (std::vector<std::string>{"Scene 1", "Scene 2", "Scene 3"}));
  EXPECT_FALSE(HasController(collection(), "remote join mic"));
  for (const char *name : kSessionSources)
    EXPECT_EQ(SourcesNamed(PathOf("untitled.json"), name), 0) << name;
}

// That rewrite happens as the program starts, on its UI thread: it too
// waits for no disk (a pipe in the temporary file's place, as above), and
// the write the pipe failed is made again soon.
TEST_F(SceneCollectionTest, TheRewriteOfASessionsLeftoversDoesNotWaitForTheDisk) {
  const std::string path = PathOf("untitled.json");
  const int poll_ms = static_cast<int>(CollectionAutosave::kPollPeriod.InMilliseconds());
  core()->CreateDefaultSceneCollection();
  Scene *join_mic = collection()->CreateJoinMicScene();
  ASSERT_NE(join_mic->AddColiveItem(4242, "remote join mic", true), nullptr);
  collection()->CreateRemoteJoinMicScene();
  SaveAndWait();
  ASSERT_EQ(SourcesNamed(path, "remote join mic"), 1);
  ASSERT_EQ(::mkfifo((path + ".tmp").c_str(), 0600), 0);

  orvelle_test::ServedAfterReturn disk([&] { DrainPipe(path + ".tmp"); });
  ASSERT_TRUE(core()->LoadSceneCollection(path));
  disk.Returned();
  EXPECT_TRUE(disk.ReturnedFirst()) << "the load waited for the disk";

  EXPECT_TRUE(RunUntil(
      [&] { return !fs::exists(path + ".tmp") && SourcesNamed(path, "remote join mic") == 0; }, 10 * poll_ms))
      << "the rewrite the pipe failed was not made again";
  for (const char *name : kSessionSources)
    EXPECT_EQ(SourcesNamed(path, name), 0) << name;
  EXPECT_EQ(SceneNames(collection()), (std::vector<std::string>{"Scene 1", "Scene 2", "Scene 3"}));
}

// A mute held for a while is what every save writes, whatever the device
// shows meanwhile; released, the device's own state is saved again.
TEST_F(SceneCollectionTest, AHeldMuteIsWhatTheFileKeeps) {
  core()->CreateDefaultSceneCollection();
  obs_source_t *desktop = obs_get_source_by_name("Desktop Audio");
  ASSERT_NE(desktop, nullptr);
  auto saved_mute = [&] {
    SaveAndWait();
    return nlohmann::json::parse(ReadFile(PathOf("untitled.json")))["Desktop Audio"]["muted"].get<bool>();
  };
  collection()->HoldSavedMute("Desktop Audio", false);
  obs_source_set_muted(desktop, true);
  EXPECT_FALSE(saved_mute());
  collection()->ReleaseSavedMute("Desktop Audio");
  EXPECT_TRUE(saved_mute());
  obs_source_set_muted(desktop, false);
  EXPECT_FALSE(saved_mute());
  obs_source_release(desktop);
}

TEST_F(SceneCollectionTest, ProgramOutputShowsTheColourItem) {
  core()->CreateDefaultSceneCollection();
  SceneItem *colour = collection()->current_scene()->AddItem(SceneItemType::ColorSource, "red", true);
  colour->GetPropertyValues().SetInt("color", 0xFF0000FF);  // ABGR red
  colour->GetPropertyValues().SetInt("width", 640);
  colour->GetPropertyValues().SetInt("height", 360);
  colour->Update();
  FrameGrabber grabber;
  Frame frame;
  ASSERT_TRUE(RunUntil([&] {
    frame = grabber.Next(1, 200);
    return !frame.rgba.empty() && frame.At(320, 180)[0] > 240;
  }));
  EXPECT_LT(frame.At(320, 180)[1], 15);
  EXPECT_LT(frame.At(320, 180)[2], 15);
}

// The microphone's meter and volume against a -12 dBFS tone.
TEST_F(SceneCollectionTest, MicrophoneMeterAndVolume) {
  core()->CreateDefaultSceneCollection();
  TonePlayer tone("micsink", 0.25, 0.25, 1000);
  ASSERT_TRUE(tone.running());
  AudioDevice *mic = collection()->GetAudioDevice("Mic/Aux");
  ASSERT_NE(mic, nullptr);
  VolumeController *controller = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    controller = collection()->GetVolumeController(mic, AudioSourceKind::AudioDevice);
    return controller != nullptr;
  }));
  ASSERT_NE(mic->GetFilter(kDeviceGainFilterName), nullptr);
  EXPECT_EQ(collection()->GetVolumeControllerOwner(controller).kind, AudioSourceKind::AudioDevice);
  EXPECT_FLOAT_EQ(controller->GetVolumeDb(), 0.f);

  struct Levels {
    int deliveries = 0;
    float peak = -INFINITY;
  } levels;
  controller->SetLevelUpdatedHandler(base::Bind(
      [](Levels *levels, const std::string &, const std::vector<float> &, const std::vector<float> &peak,
         const std::vector<float> &) {
        ++levels->deliveries;
        levels->peak = peak[0];
      },
      &levels));
  ASSERT_TRUE(RunUntil([&] { return levels.peak > -13.f; }, 5000)) << levels.peak;
  EXPECT_NEAR(levels.peak, -12.04f, 0.5f);

  // Deliveries are at least 100 ms apart.
  levels.deliveries = 0;
  RunFor(1000);
  EXPECT_LE(levels.deliveries, 11);
  EXPECT_GE(levels.deliveries, 5);

  controller->SetVolumeDb(-6.f);
  EXPECT_FLOAT_EQ(controller->GetVolumeDb(), -6.f);
  RunFor(500);  // the meter is post-filter: it follows the gain
  float loudest = -INFINITY;
  controller->SetLevelUpdatedHandler(base::Bind(
      [](float *loudest, const std::string &, const std::vector<float> &, const std::vector<float> &peak,
         const std::vector<float> &) { *loudest = std::max(*loudest, peak[0]); },
      &loudest));
  RunFor(800);
  EXPECT_NEAR(loudest, -18.06f, 0.5f);

  int mute_calls = 0;
  controller->SetMuteChangedHandler(base::Bind([](int *calls, const std::string &, bool) { ++*calls; }, &mute_calls));
  controller->SetMuted(false);  // already unmuted: no signal
  EXPECT_EQ(mute_calls, 0);
  controller->SetMuted(true);
  EXPECT_EQ(mute_calls, 1);
  EXPECT_TRUE(controller->IsMuted());
}

// After another collection loads, its meters report: none is left attached
// to a source of the old one.
TEST_F(SceneCollectionTest, MetersWorkAfterAnotherCollectionLoads) {
  core()->CreateDefaultSceneCollection();
  SaveAndWait();
  TonePlayer tone("micsink", 0.25, 0.25, 1000);
  ASSERT_TRUE(core()->LoadSceneCollection(PathOf("untitled.json")));
  AudioDevice *mic = collection()->GetAudioDevice("Mic/Aux");
  ASSERT_NE(mic, nullptr);
  VolumeController *controller = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (controller = collection()->GetVolumeController(mic, AudioSourceKind::AudioDevice)); }));
  float peak = -INFINITY;
  controller->SetLevelUpdatedHandler(base::Bind(
      [](float *out, const std::string &, const std::vector<float> &, const std::vector<float> &p,
         const std::vector<float> &) { *out = p[0]; },
      &peak));
  EXPECT_TRUE(RunUntil([&] { return peak > -13.f; }, 5000)) << peak;
}

TEST_F(SceneCollectionTest, LevelTaskAfterTheControllerDiedCallsNothing) {
  core()->CreateDefaultSceneCollection();
  TonePlayer tone("micsink", 0.25, 0.25, 1000);
  AudioDevice *mic = collection()->GetAudioDevice("Mic/Aux");
  VolumeController *controller = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (controller = collection()->GetVolumeController(mic, AudioSourceKind::AudioDevice)); }));
  int calls = 0;
  controller->SetLevelUpdatedHandler(base::Bind(
      [](int *count, const std::string &, const std::vector<float> &, const std::vector<float> &,
         const std::vector<float> &) { ++*count; },
      &calls));
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 5000));
  // Let reports queue up without running them, then drop the controllers.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int before = calls;
  static_cast<SceneCollectionImpl *>(collection())->RemoveVolumeController(mic->GetSource());
  RunFor(300);
  EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace obs_proxy
