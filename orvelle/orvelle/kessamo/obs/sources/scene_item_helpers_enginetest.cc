// The typed helpers over real engine items and the real microphone: the
// colour rule, nested objects, the coupling of values to filters and the
// fixed filter order.
#include <gtest/gtest.h>
#include <obs.h>

#include "obs/obs_proxy/test/layer_engine_test.h"
#include "orvelle/orvelle/kessamo/obs/sources/album_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/color_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/micphone_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"

namespace {

using obs_proxy::Filter;
using obs_proxy::FilterType;
using obs_proxy::SceneItem;
using obs_proxy::SceneItemType;

// Keeps the order of the filter list, so a test can compare the whole chain at once.
std::vector<std::string> FilterNames(const std::vector<Filter*>& filters) {
  std::vector<std::string> names;
  for (Filter* filter : filters)
    names.push_back(filter->name());
  return names;
}

// Gives each test a running engine with a default scene collection. A failed assertion in SetUp
// keeps the test body from running, so tests use collection() without checking it again.
class SceneItemHelpersTest : public obs_proxy::test::LayerEngineTest {
 protected:
  void SetUp() override {
    LayerEngineTest::SetUp();
    core()->CreateDefaultSceneCollection();
    ASSERT_NE(collection(), nullptr);
  }

  // A failed add is reported with the item's name but does not stop the test; the null pointer
  // still reaches the caller.
  SceneItem* Add(SceneItemType type, const std::string& name) {
    SceneItem* item = collection()->current_scene()->AddItem(type, name, true);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
};

TEST_F(SceneItemHelpersTest, ColoursAreStoredInEngineOrderWithSign) {
  ColorSceneItemHelper helper(Add(SceneItemType::ColorSource, "colour"));
  helper.SetColor(0x80FF0000);
  // 0x80FF0000 becomes 0x800000FF after the red and blue swap. Read as a signed 32-bit number that
  // is -2147483648 + 255 = -2147483393, and the sign is kept in the 64-bit value.
  EXPECT_EQ(helper.GetInt64Value("color", 0), -2147483393);
  EXPECT_EQ(helper.GetColor(), 0x80FF0000u);
  helper.SetColor(0xFFFFFFFF);
  EXPECT_EQ(helper.GetInt64Value("color", 0), -1);

  TextSceneItemHelper text(Add(SceneItemType::Text, "text"));
  // The fallback is already ARGB and must come back unswapped; a swap would give 0xFF332211.
  EXPECT_EQ(text.GetArgbValue("no_such_colour", 0xFF112233), 0xFF112233u);
}

TEST_F(SceneItemHelpersTest, NestedFontObjectKeepsItsOtherKeys) {
  SceneItem* item = Add(SceneItemType::ColorSource, "plain");
  // The text helper sits on a colour source here, so the font object holds nothing but what the
  // test writes, and its JSON can be compared exactly.
  TextSceneItemHelper helper(item);
  helper.SetObjectIntValue("font", "flags", 2);
  // obs_data_get_obj hands out a new reference, which the release below gives back. The JSON text
  // belongs to the object, so it has to be compared before that release.
  obs_data_t* font = obs_data_get_obj(item->GetPropertyValues().data(), "font");
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(obs_data_get_json(font), "{\"flags\":2}");
  obs_data_release(font);

  // The flags are a bit mask with bold as 1 and italic as 2. Starting from 2, setting bold gives
  // 3, and clearing italic then leaves 1.
  helper.SetBold(true);
  EXPECT_EQ(helper.GetObjectIntValue("font", "flags", 0), 3);
  helper.SetItalic(false);
  EXPECT_EQ(helper.GetObjectIntValue("font", "flags", 0), 1);
  EXPECT_TRUE(helper.IsBold());
  EXPECT_FALSE(helper.IsItalic());
  // Writing the face must merge into the font object; replacing the object would lose the flags
  // checked two lines below.
  helper.SetFontFace(u"Noto Sans");
  EXPECT_EQ(helper.GetFontFace(), u"Noto Sans");
  EXPECT_EQ(helper.GetObjectIntValue("font", "flags", 0), 1);

  // One call writes both opacity keys, so the outline fades together with the text.
  helper.SetOpacity(60);
  EXPECT_EQ(helper.GetIntValue("opacity", 0), 60);
  EXPECT_EQ(helper.GetIntValue("outline_opacity", 0), 60);
}

TEST_F(SceneItemHelpersTest, ManagedFiltersStandFirstInFixedOrder) {
  SceneItem* item = Add(SceneItemType::ColorSource, "camera");
  ASSERT_NE(item->AddFilter(FilterType::SharpnessFilter, "sharpen"), nullptr);
  CameraSceneItemHelper camera(item);
  // The managed filters are created here as colour, beauty, chroma key, the reverse of their fixed
  // order. Each new one therefore has to be placed in front of those already there, and ahead of
  // sharpen and crop, which the helper does not manage.
  camera.SetBrightness(25);
  ASSERT_NE(item->AddFilter(FilterType::CropFilter, "crop"), nullptr);
  camera.SetBlurLevel(3);
  camera.SetChromaKeyEnabled(true);
  EXPECT_EQ(FilterNames(item->GetFilters()),
            (std::vector<std::string>{"chroma_key", "beauty", "color_filter", "sharpen", "crop"}));

  // An existing filter is left where it stands.
  Filter* crop = item->GetFilter("crop");
  std::vector<Filter*> shuffled = item->GetFilters();
  // Rotating by four brings the fifth entry, crop, to the front and moves the managed filters
  // behind it.
  std::rotate(shuffled.begin(), shuffled.begin() + 4, shuffled.end());
  ASSERT_TRUE(item->ReorderFilters(shuffled));
  // EnsureFilter returns true for a filter that already exists and does not restore the fixed
  // order, so crop stays first.
  EXPECT_TRUE(camera.EnsureFilter(FilterType::ChromaKeyFilter, "chroma_key"));
  EXPECT_EQ(item->GetFilters().front(), crop);
}

TEST_F(SceneItemHelpersTest, CameraValuesFollowTheirFilters) {
  CameraSceneItemHelper camera(Add(SceneItemType::ColorSource, "camera"));

  // Writes to an absent filter are dropped and create nothing.
  camera.SetSimilarity(10);
  // With no chroma key filter the getter answers with its default, 400, not with the 10 just
  // written.
  EXPECT_EQ(camera.GetSimilarity(), 400);
  // The generic setter reports the dropped write by returning false.
  EXPECT_FALSE(camera.SetFilterIntValue("chroma_key", "similarity", 10));
  EXPECT_FALSE(camera.IsChromaKeyEnabled());
  camera.SetChromaKeyEnabled(true);
  camera.SetChromaKeyColorType(2);
  EXPECT_EQ(camera.GetChromaKeyColorType(), 2);
  // A type outside the known range falls back to green; the stored string is read directly to show
  // what was written.
  camera.SetChromaKeyColorType(7);
  EXPECT_EQ(camera.GetFilterStringValue("chroma_key", "key_color_type", "").value, "green");

  // Beauty lives while any of its levels is set.
  camera.SetLightenLevel(3);
  // Blur 0 is still written while lighten is 3, because the filter has to stay. The fallback of -1
  // below tells a stored 0 from a missing value.
  camera.SetBlurLevel(0);
  EXPECT_TRUE(camera.GetFilterBoolValue("beauty", "", false).found);
  EXPECT_EQ(camera.GetFilterIntValue("beauty", "blur_level", -1).value, 0);
  camera.SetLightenLevel(0);
  EXPECT_FALSE(camera.GetFilterBoolValue("beauty", "", false).found);

  // Brightness and contrast: percent outside, fractions inside.
  camera.SetBrightness(25);
  EXPECT_EQ(camera.GetBrightness(), 25);
  // The helper divides by 100 on the way in, so 25 percent is stored as 0.25.
  EXPECT_DOUBLE_EQ(camera.GetFilterDoubleValue("color_filter", "brightness", 0).value, 0.25);
  camera.SetContrast(-40);
  // Brightness and contrast share one filter. Zero brightness must not remove it while contrast is
  // -40; it goes when contrast becomes zero as well.
  camera.SetBrightness(0);
  EXPECT_EQ(camera.GetContrast(), -40);
  EXPECT_EQ(camera.GetBrightness(), 0);
  camera.SetContrast(0);
  EXPECT_FALSE(camera.GetFilterBoolValue("color_filter", "", false).found);

  camera.SetFaceStickerIndex(2);
  EXPECT_NE(camera.item()->GetFilter("meshmodel"), nullptr);
  // Index 0 means no sticker: the filter is removed, and the getter then reports 0 without it.
  camera.SetFaceStickerIndex(0);
  EXPECT_EQ(camera.item()->GetFilter("meshmodel"), nullptr);
  EXPECT_EQ(camera.GetFaceStickerIndex(), 0);
}

TEST_F(SceneItemHelpersTest, ScrollAndOpacityFilters) {
  TextSceneItemHelper text(Add(SceneItemType::Text, "text"));
  text.SetScrollSpeedY(5);
  // A zero speed on one axis is stored while the other axis still scrolls; the filter is removed
  // once both are zero.
  text.SetScrollSpeedX(0);
  EXPECT_TRUE(text.GetFilterBoolValue("scroll_filter", "", false).found);
  EXPECT_EQ(text.GetFilterIntValue("scroll_filter", "speed_x", -1).value, 0);
  text.SetScrollSpeedY(0);
  EXPECT_FALSE(text.GetFilterBoolValue("scroll_filter", "", false).found);

  ColorSceneItemHelper colour(Add(SceneItemType::ColorSource, "colour"));
  colour.SetColorFilterOpacity(40);
  EXPECT_EQ(colour.GetColorFilterOpacity(), 40);
  // Full opacity is the neutral value, so the filter is removed, and its absence reads back as
  // 100.
  colour.SetColorFilterOpacity(100);
  EXPECT_FALSE(colour.GetFilterBoolValue("color_filter", "", false).found);
  EXPECT_EQ(colour.GetColorFilterOpacity(), 100);
}

TEST_F(SceneItemHelpersTest, AlbumFilesAndTransitions) {
  AlbumSceneItemHelper album(Add(SceneItemType::Slider, "album"));
  EXPECT_TRUE(album.GetFiles().empty());
  album.SetFiles({u"/tmp/a.png", u"/tmp/图.png"});
  // The second call replaces the list instead of adding to it. One path is kept and one is new,
  // and the order given must survive.
  album.SetFiles({u"/tmp/b.png", u"/tmp/图.png"});
  EXPECT_EQ(album.GetFiles(), (std::vector<base::string16>{u"/tmp/b.png", u"/tmp/图.png"}));

  const struct {
    const char* text;
    // Names match by exact case, so "Fade" is unknown and reads as 0, the same id as "cut".
    int id;
  } transitions[] = {{"cut", 0}, {"swipe", 1}, {"slide", 2}, {"fade", 3}, {"Fade", 0}, {"", 0}};
  for (const auto& t : transitions) {
    album.SetStringValue("transition", t.text);
    EXPECT_EQ(album.GetTransition(), t.id) << t.text;
  }
  // An id beyond the last transition is written as "cut".
  album.SetTransition(9);
  EXPECT_EQ(album.GetStringValue("transition", ""), "cut");
}

TEST_F(SceneItemHelpersTest, MicrophoneReverbStandsBehindGain) {
  obs_proxy::AudioDevice* mic = collection()->GetAudioDevice("Mic/Aux");
  ASSERT_NE(mic, nullptr);
  // Taken before the helper exists, so the comparison below covers both its constructor and the
  // reset: neither may change the number of filters.
  const size_t before = mic->GetFilters().size();
  {
    MicphoneHelper helper(mic);
    helper.ResetReverb();
    EXPECT_EQ(mic->GetFilters().size(), before);

    ASSERT_NE(mic->AddFilter(FilterType::GainFilter, "gain_filter"), nullptr);
    // The reverb state is read before the filter names are collected; by then reverb must stand
    // directly behind gain.
    EXPECT_FALSE(helper.IsReverbEnabled());
    std::vector<std::string> names = FilterNames(mic->GetFilters());
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "gain_filter");
    EXPECT_EQ(names[1], "reverb_filter");

    helper.SetReverbRoomSize(0.8);
    helper.SetReverbEnabled(true);
    EXPECT_TRUE(helper.IsReverbEnabled());
    EXPECT_DOUBLE_EQ(helper.GetReverbRoomSize(), 0.8);
    // The check relies on 0.8 differing from the room size that a reset restores.
    helper.ResetReverb();
    EXPECT_NE(helper.GetReverbRoomSize(), 0.8);
    helper.StartMonitoring();
    EXPECT_EQ(obs_source_get_monitoring_type(mic->GetSource()), OBS_MONITORING_TYPE_MONITOR_ONLY);
  }
  // Monitoring lasts no longer than the helper: it was on inside the block and must be off once
  // the helper is destroyed. The device itself outlives the helper.
  EXPECT_EQ(obs_source_get_monitoring_type(mic->GetSource()), OBS_MONITORING_TYPE_NONE);
}

}  // namespace
