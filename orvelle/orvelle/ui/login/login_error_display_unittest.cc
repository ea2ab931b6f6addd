/*
 * Checks the code table and the status line built from it, without loading any resource text.
 */
#include "orvelle/orvelle/ui/login/login_error_display.h"

#include <gtest/gtest.h>

namespace orvelle {
namespace {

// In each listed row the code is shown and the password emptied together, so one flag, |listed|,
// checks both. The last three rows, -3, 0 and -10001, fall to the default.
TEST(LoginErrorDisplayTest, ListedCodesShowTheCodeAndEmptyThePassword) {
  const struct {
    int code;
    int text_id;
    bool listed;
  } kCases[] = {
      {-2100, kLoginTextAccountDisabled, true}, {-902, kLoginTextLoginAgain, true},
      {-901, kLoginTextLoginAgain, true},       {-101, kLoginTextLoginAgain, true},
      {-2, kLoginTextLoginAgain, true},         {-629, kLoginTextWrongPassword, true},
      {-628, kLoginTextAccountLocked, true},    {-3, kLoginTextFailed, false},
      {0, kLoginTextFailed, false},             {-10001, kLoginTextFailed, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const LoginErrorDisplay display = GetLoginErrorDisplay(c.code);
    EXPECT_EQ(display.text_id, c.text_id);
    EXPECT_EQ(display.shows_code, c.listed);
    EXPECT_EQ(display.empties_password, c.listed);
  }
  // The text is passed in by the caller, so any string serves here.
  EXPECT_EQ(FormatLoginErrorText(-2100, GetLoginErrorDisplay(-2100), u"停用"), u"-2100 停用");
  EXPECT_EQ(FormatLoginErrorText(-3, GetLoginErrorDisplay(-3), u"失败"), u"失败");
}

}  // namespace
}  // namespace orvelle
