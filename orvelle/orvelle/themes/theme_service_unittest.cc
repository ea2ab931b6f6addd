/*
 * Runs the theme service against a testing profile, with a UI message loop and a real FILE thread.
 * Each test prepares the preferences first and then calls Init, since that is when the service
 * reads them. The tests cover the defaults, a loaded pack, the two ways a pack can be absent, and
 * the thread on which a supplier dies. A counter of theme-changed notifications shows which steps
 * are announced and which stay silent.
 */
#include "orvelle/orvelle/themes/theme_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/synchronization/waitable_event.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/themes/testing_profile.h"
#include "orvelle/orvelle/themes/theme_pack_test_util.h"
#include "ui/base/resource/data_pack_index.h"

namespace {

// Counts the theme-changed notifications of one service.
class ThemeChangedCounter : public NotificationObserver {
 public:
  // Registered for this one service as the source, so changes of another service are not counted.
  // Made before Init, it would also catch a notification sent during startup.
  explicit ThemeChangedCounter(ThemeService* service) {
    registrar_.Add(this, orvelle::NOTIFICATION_THEME_CHANGED, Source<ThemeService>(service));
  }
  void Observe(int type, const NotificationSource& source,
               const NotificationDetails& details) override {
    ++count_;
  }
  int count() const { return count_; }

 private:
  NotificationRegistrar registrar_;
  int count_ = 0;
};

// A supplier that tells on which thread it was destroyed.
class RecordingSupplier : public ThemeSupplier {
 public:
  explicit RecordingSupplier(std::atomic<int>* destroyed_on_file) : destroyed_on_file_(destroyed_on_file) {}
  // Overrides id 2 alone, whose default is 0xFF536A8B, so a test can tell whether the supplier or
  // the default answered.
  bool GetColor(int id, SkColor* color) const override {
    if (id != 2)
      return false;
    *color = 0xFF123456;
    return true;
  }

 private:
  // Stores 1 on the FILE thread and 2 on another; a value still at 0 means the supplier is alive.
  ~RecordingSupplier() override {
    *destroyed_on_file_ = OrvelleThread::CurrentlyOn(OrvelleThread::FILE) ? 1 : 2;
  }
  // Atomic because the FILE thread writes it while the test's thread reads it. It must outlive the
  // supplier.
  std::atomic<int>* destroyed_on_file_;
};

class ThemeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_thread_.Start());
    // Fixed values make the expected colours independent of the desktop the tests run on.
    ThemeService::SetSystemColorsForTesting({0xFFFFFFFF, 0xFF000000, 0xFF0066CC});
  }

  // A pack written to the profile's folder and named in its preferences.
  void UsePack() {
    // To be called before Init, which reads both preferences.
    base::FilePath path = profile_.GetPath().Append("theme.pak");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a service opens it.
    std::ofstream(path.value(), std::ios::binary)
        << ui::DataPackIndex::Build(theme_pack_test::GoodPack(), ui::DataPackIndex::BINARY);
    profile_.GetPrefs()->SetFilePath(ThemeService::kThemePackPref, path);
    profile_.GetPrefs()->SetString(ThemeService::kThemeIdPref, theme_pack_test::kThemeId);
  }

  // The FILE thread runs its tasks in order, so once this one has signalled, a deletion posted
  // earlier has run as well.
  void WaitForFileThread() {
    base::WaitableEvent done(false, false);
    OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE,
                            base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done)));
    done.Wait();
  }

  // The order matters: ui_thread_ takes the address of loop_, and members are destroyed in
  // reverse, so the profile goes while the notification service and the threads still exist.
  base::MessageLoopForUI loop_;
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
  NotificationService notification_service_;
  ThemesTestingProfile profile_{&ThemeService::RegisterProfilePrefs};
};

TEST_F(ThemeServiceTest, DefaultColoursWithoutAPack) {
  ThemeService service;
  service.Init(&profile_);
  EXPECT_TRUE(service.ready());
  EXPECT_TRUE(service.UsingDefaultTheme());
  // The last three ids have no default and must give red. 1009 is 1008 at 230 over black: red 160
  // * 230 / 255 = 144, or 0x90. 1007 is black because that contrasts better with the light
  // 0xFFA0B9E4.
  const struct {
    int id;
    SkColor color;
  } kCases[] = {
      {0, 0xFF4274C9},    {1, 0xFFA1B6E4},    {2, 0xFF536A8B},    {3, 0xFF7E8B9C},
      {4, 0xFFDFDFDF},    {5, 0xFF000000},    {6, 0xFF404040},    {7, 0xFF000000},
      {8, 0xFFFFFFFF},    {9, 0xFF000000},    {10, 0xFF0066CC},   {11, 0x550066CC},
      {12, 0xFF969696},   {13, 0xFFE5E5E5},   {14, 0xFF000000},   {15, 0xFF063774},
      {16, 0x55063774},   {17, 0x00000000},   {1000, 0xFFFFFFFF}, {1001, 0xFFAAAAAB},
      {1003, 0xFF000000}, {1007, 0xFF000000}, {1008, 0xFFA0B9E4}, {1009, 0xFF90A6CD},
      {999, 0xFFFF0000},  {18, 0xFFFF0000},   {-1, 0xFFFF0000},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.id);
    EXPECT_EQ(test_case.color, service.GetColor(test_case.id));
  }
  // Lightened black is a grey of lightness 0.3, 0.7, 0.86, 0.4.
  const struct {
    int id;
    double lightness;
  } kGreys[] = {{1002, 0.3}, {1004, 0.7}, {1005, 0.86}, {1006, 0.4}};
  for (const auto& grey : kGreys) {
    SCOPED_TRACE(grey.id);
    SkColor color = service.GetColor(grey.id);
    EXPECT_EQ(SkColorGetR(color), SkColorGetG(color));
    EXPECT_EQ(SkColorGetR(color), SkColorGetB(color));
    // The tolerance allows for rounding: 0.3 * 255 is 76.5, so both 76 and 77 pass.
    EXPECT_NEAR(grey.lightness * 255, SkColorGetR(color), 1.0);
    EXPECT_EQ(0xFFu, SkColorGetA(color));
  }
  // Starts at a value no default has, so a lookup that returns true without writing is noticed.
  int value = -1;
  EXPECT_TRUE(service.GetDisplayProperty(24, &value));
  EXPECT_EQ(8, value);
  EXPECT_TRUE(service.GetDisplayProperty(26, &value));
  EXPECT_EQ(0, value);
  EXPECT_FALSE(service.GetDisplayProperty(27, &value));
  EXPECT_FALSE(service.HasCustomImage(5676));
}

TEST_F(ThemeServiceTest, APackOverridesTheDefaults) {
  UsePack();
  ThemeService service;
  // Made before Init, so the single change counted further down proves that loading the pack was
  // silent.
  ThemeChangedCounter changes(&service);
  service.Init(&profile_);
  ASSERT_TRUE(service.ready());
  ASSERT_TRUE(service.theme_supplier());
  EXPECT_FALSE(service.UsingDefaultTheme());
  EXPECT_EQ(0xFF000005u, service.GetColor(5));
  // The pack's own value for id 10 wins over the system's hot-track colour.
  EXPECT_EQ(0xFF00000Au, service.GetColor(10));
  EXPECT_EQ(0xFFFF0000u, service.GetColor(999));
  int value = 0;
  EXPECT_TRUE(service.GetDisplayProperty(24, &value));
  // Ten times the id, from the pack, instead of the default 8.
  EXPECT_EQ(240, value);
  EXPECT_TRUE(service.HasCustomImage(5676));
  // This image is themeable but not in the pack, so it does not count as custom.
  EXPECT_FALSE(service.HasCustomImage(5757));
  gfx::ImageSkia* frame = service.GetImageSkiaNamed(5676);
  ASSERT_NE(nullptr, frame);
  // The pack holds 33 x 21 pixels at 200 %; half of that is 16.5 x 10.5, rounded up.
  EXPECT_EQ(gfx::Size(17, 11), frame->size());

  // Back to the default theme: the pack is dropped and the prefs cleared.
  service.UseDefaultTheme();
  EXPECT_EQ(nullptr, service.theme_supplier());
  EXPECT_EQ(1, changes.count());
  EXPECT_EQ("", profile_.GetPrefs()->GetString(ThemeService::kThemeIdPref));
  EXPECT_TRUE(profile_.GetPrefs()->GetFilePath(ThemeService::kThemePackPref).empty());
  EXPECT_EQ(0xFF4274C9u, service.GetColor(0));
  // The image handed out before stays usable.
  EXPECT_EQ(gfx::Size(17, 11), frame->size());
}

TEST_F(ThemeServiceTest, WaitsForTheExtensionsWhenThePackIsMissing) {
  // An id without a pack path: the service has nothing to load and stays unready.
  profile_.GetPrefs()->SetString(ThemeService::kThemeIdPref, theme_pack_test::kThemeId);
  ThemeService service;
  ThemeChangedCounter changes(&service);
  service.Init(&profile_);
  EXPECT_FALSE(service.ready());
  // Called too early, this must neither notify nor clear the stored id.
  service.UseDefaultTheme();
  EXPECT_EQ(0, changes.count());
  EXPECT_EQ(0xFF4274C9u, service.GetColor(0));

  // The source has to be this profile, because the service registered for it alone.
  NotificationService::current()->Notify(orvelle::NOTIFICATION_EXTENSIONS_READY,
                                         Source<Profile>(&profile_),
                                         NotificationService::NoDetails());
  EXPECT_TRUE(service.ready());
  EXPECT_EQ(1, changes.count());
  // The registration is gone: a second one changes nothing.
  NotificationService::current()->Notify(orvelle::NOTIFICATION_EXTENSIONS_READY,
                                         Source<Profile>(&profile_),
                                         NotificationService::NoDetails());
  EXPECT_EQ(1, changes.count());
}

TEST_F(ThemeServiceTest, APackThatFailsToLoadKeepsTheDefaults) {
  profile_.GetPrefs()->SetString(ThemeService::kThemeIdPref, theme_pack_test::kThemeId);
  // Unlike the test before, a path is set, so a load is tried and fails.
  profile_.GetPrefs()->SetFilePath(ThemeService::kThemePackPref,
                                   profile_.GetPath().Append("missing.pak"));
  ThemeService service;
  service.Init(&profile_);
  EXPECT_FALSE(service.ready());
  EXPECT_EQ(nullptr, service.theme_supplier());
  EXPECT_EQ(0xFF4274C9u, service.GetColor(0));
}

TEST_F(ThemeServiceTest, SuppliersAreDeletedOnTheFileThread) {
  std::atomic<int> destroyed{0};
  ThemeService service;
  // The stored id is the default one, so the service is ready and the next change is announced.
  service.Init(&profile_);
  ThemeChangedCounter changes(&service);
  service.SetCustomDefaultTheme(new RecordingSupplier(&destroyed));
  EXPECT_EQ(0xFF123456u, service.GetColor(2));
  EXPECT_EQ(1, changes.count());
  // Drops the last reference, which posts the deletion to the FILE thread; without the wait below,
  // destroyed could still be 0.
  service.UseDefaultTheme();
  WaitForFileThread();
  EXPECT_EQ(1, destroyed.load());
  EXPECT_EQ(0xFF536A8Bu, service.GetColor(2));
}

}  // namespace
