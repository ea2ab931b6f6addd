/*
 * Checks theme selection and colour lookup against values written out apart from the tables under
 * test. The helpers build a new profile and service for each question, so no theme choice carries
 * over from one case to the next. The fixture switches DCHECKs on and captures the log, so a
 * failed check can be compared as text. The last test covers the process-wide pointer and its
 * fallback.
 */
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_theme_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/themes/testing_profile.h"
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_color_type.h"

namespace {

std::vector<std::string>* g_log_lines = nullptr;

// Returning true tells the logging code that the message is dealt with. |start| skips the log
// prefix and the final newline is cut, so tests can compare the bare message.
bool CaptureLog(int severity, const char* file, int line, size_t start, const std::string& str) {
  if (!g_log_lines)
    return true;
  std::string message = str.substr(start);
  if (!message.empty() && message.back() == '\n')
    message.pop_back();
  g_log_lines->push_back(message);
  return true;
}

class KessamoThemeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this the expected check messages would depend on the kind of build.
    logging::SetDCheckEnabled(true);
    logging::SetLogMessageHandler(&CaptureLog);
    g_log_lines = &log_lines_;
  }
  void TearDown() override {
    // log_lines_ dies with the fixture, so the global must not keep pointing at it.
    g_log_lines = nullptr;
    logging::SetLogMessageHandler(nullptr);
  }

  // The theme a profile with |stored| (null: no value) selects.
  int ThemeFor(const int* stored) {
    // Registers the preference with its default first; Init reads it even when nothing is stored.
    ThemesTestingProfile profile(&KessamoThemeService::RegisterProfilePrefs);
    if (stored)
      profile.GetPrefs()->SetInteger(KessamoThemeService::kThemeIdPref, *stored);
    KessamoThemeService service;
    service.Init(&profile);
    return service.theme_id();
  }

  // Goes through the stored preference and Init, so the lookup uses the same table choice as a
  // real profile would.
  SkColor ColorOfTheme(int theme, int id) {
    ThemesTestingProfile profile(&KessamoThemeService::RegisterProfilePrefs);
    profile.GetPrefs()->SetInteger(KessamoThemeService::kThemeIdPref, theme);
    KessamoThemeService service;
    service.Init(&profile);
    return service.GetColor(id);
  }

  base::MessageLoop loop_;
  std::vector<std::string> log_lines_;
};

TEST_F(KessamoThemeServiceTest, CommonTableHoldsEveryColourId) {
  // Indexed by colour id. Theme 1 overrides nothing, so each value has to come from the common
  // table.
  const SkColor kExpected[46] = {
      0xFF0EBEFF, 0xFF009BD5, 0xFF0EBEFF, 0xFFFFFFFF, 0xFF536777, 0xFFFFFFFF, 0xFFFFFFFF,
      0xFFD0D7DD, 0xFF536777, 0xFF8D9AA4, 0xFFA1B2BF, 0xFF2C4457, 0xFFFB7299, 0xFFD7D7D7,
      0xFFF5F5F5, 0xFFD7D7D7, 0xFF0EBEFF, 0xFF0EBEFF, 0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5,
      0xFFD7D7D7, 0xFF009BD5, 0xFF009BD5, 0xFF8D9AA4, 0xFF8D9AA4, 0xFF8D9AA4, 0xFF8D9AA4,
      0xFF0EBEFF, 0xFF0EBEFF, 0xFF8D9AA4, 0xFF8D9AA4, 0xFF0EBEFF, 0xFFFFFFFF, 0xFFF5F5F5,
      0xFFEAF8FF, 0xFFEAF8FF, 0xFFEDF1F5, 0xFFFFFFFF, 0xFFF7F9FA, 0xFFEDF1F5, 0xFFD7D7D7,
      0xFF0EBEFF, 0xFFEBEBEB, 0xFFA6DAF6, 0xFFFFA0A0,
  };
  ASSERT_EQ(46u, KessamoThemeService::CommonColorTable().size());
  for (int id = 0; id < 46; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(kExpected[id], ColorOfTheme(1, id));
  }
  // An empty log shows that no lookup fell through to the missing-colour check.
  EXPECT_TRUE(log_lines_.empty());
}

TEST_F(KessamoThemeServiceTest, DarkThemeOverridesSixIds) {
  const struct {
    int id;
    SkColor theme1;
    SkColor theme2;
  } kCases[] = {
      {0, 0xFF0EBEFF, 0xFF282828}, {1, 0xFF009BD5, 0xFF323232}, {2, 0xFF0EBEFF, 0xFF323232},
      {3, 0xFFFFFFFF, 0xFFFFFFFF}, {4, 0xFF536777, 0xFF0EBEFF}, {5, 0xFFFFFFFF, 0xFF282828},
      {6, 0xFFFFFFFF, 0xFF282828}, {7, 0xFFD0D7DD, 0xFFD0D7DD}, {45, 0xFFFFA0A0, 0xFFFFA0A0},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.id);
    EXPECT_EQ(test_case.theme1, ColorOfTheme(1, test_case.id));
    EXPECT_EQ(test_case.theme2, ColorOfTheme(2, test_case.id));
  }
  EXPECT_EQ(6u, KessamoThemeService::ThemeColorTable(2).size());
  EXPECT_TRUE(KessamoThemeService::ThemeColorTable(1).empty());
}

TEST_F(KessamoThemeServiceTest, StoredThemeIdOutsideOneToTwoSelectsTheDarkTheme) {
  // Passed by address so that null can mean nothing stored: that selects theme 1, while a stored 0
  // selects theme 2.
  const int kZero = 0, kThree = 3, kNegative = -1, kOne = 1, kTwo = 2;
  EXPECT_EQ(1, ThemeFor(nullptr));
  EXPECT_EQ(1, ThemeFor(&kOne));
  EXPECT_EQ(2, ThemeFor(&kTwo));
  EXPECT_EQ(2, ThemeFor(&kZero));
  EXPECT_EQ(2, ThemeFor(&kThree));
  EXPECT_EQ(2, ThemeFor(&kNegative));
}

TEST_F(KessamoThemeServiceTest, UnknownIdLogsBothChecksAndAnswersWhite) {
  // Count is 46, one past the last id, so the range check fails first and the missing-colour check
  // second.
  EXPECT_EQ(0xFFFFFFFFu, ColorOfTheme(1, KessamoColorType::Count));
  ASSERT_EQ(2u, log_lines_.size());
  EXPECT_EQ("Check failed: id >= KessamoColorType::Theme && id < KessamoColorType::Count. ",
            log_lines_[0]);
  EXPECT_EQ("Check failed: false. not define color", log_lines_[1]);
}

TEST_F(KessamoThemeServiceTest, UninitialisedServiceAnswersTheCommonTable) {
  KessamoThemeService service;
  EXPECT_EQ(0, service.theme_id());
  EXPECT_EQ(0xFF0EBEFFu, service.GetColor(0));
  EXPECT_FALSE(service.HasCustomImage(5676));
  int value = 7;
  EXPECT_FALSE(service.GetDisplayProperty(24, &value));
  // The 7 survives because GetDisplayProperty does not write to its result.
  EXPECT_EQ(7, value);
}

TEST_F(KessamoThemeServiceTest, ProcessServiceFallsBackToTheBuiltInOne) {
  KessamoThemeService* built_in = GetProcessKessamoThemeService();
  ASSERT_NE(nullptr, built_in);
  {
    // Destroyed at the end of this block while still registered; its destructor clears the process
    // pointer, so the built-in service answers again without a reset here.
    KessamoThemeService own;
    SetProcessKessamoThemeService(&own);
    EXPECT_EQ(&own, GetProcessKessamoThemeService());
  }
  EXPECT_EQ(built_in, GetProcessKessamoThemeService());
}

}  // namespace
