#include "orvelle/common/program_language.h"

#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace orvelle {
namespace {

// WebKit's texts, as its error pages word them.
constexpr char kToolkitDomain[] = "WebKitGTK-4.1";
constexpr char kErrorText[] = "Load request cancelled";

// What a process started in |session| says for kErrorText once it set
// the program's language, and then its locale from the environment, as
// GTK's start does; then, after a " | ", what a helper process of the
// toolkit says, which starts in the plain C locale with the environment the
// program left and sets its locale from it.
std::string ErrorTextInSession(const std::vector<std::string>& session) {
  int out[2];
  if (pipe(out) != 0)
    return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    clearenv();
    for (const std::string& variable : session)
      putenv(const_cast<char*>(variable.c_str()));
    SetProgramLanguage();
    setlocale(LC_ALL, "");
    // As WebKit binds its own domain.
    bind_textdomain_codeset(kToolkitDomain, "UTF-8");
    std::string text = dgettext(kToolkitDomain, kErrorText);
    setlocale(LC_ALL, "C");
    setlocale(LC_ALL, "");
    text = text + " | " + dgettext(kToolkitDomain, kErrorText);
    const bool written = write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 1);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

// The toolkit speaks the program's Chinese in every session, whatever
// locale the session starts in, so a web source's error page reads the
// same from one start to the next.
TEST(ProgramLanguageTest, TheToolkitSpeaksChineseWhateverLocaleTheSessionStartsIn) {
  const std::string chinese = ErrorTextInSession({"LANG=C.UTF-8"});
  ASSERT_EQ(chinese.find(kErrorText), std::string::npos) << "no Chinese texts of the toolkit on this machine";
  const std::vector<std::vector<std::string>> sessions = {
      {},
      {"LANG=C"},
      {"LANG=POSIX"},
      {"LC_ALL=C"},
      {"LC_ALL=C", "LANG=C.UTF-8"},
      {"LC_MESSAGES=C", "LANG=C.UTF-8"},
      {"LANGUAGE=fr", "LANG=C.UTF-8"},
      // Locales this machine may lack: a category in one makes the
      // environment's locale fail for every category.
      {"LANG=xx_XX.UTF-8"},
      {"LC_ALL=xx_XX.UTF-8"},
      {"LC_MESSAGES=xx_XX.UTF-8", "LANG=C.UTF-8"},
      {"LC_TIME=xx_XX.UTF-8", "LANG=C.UTF-8"},
      {"LANG=zh_CN.UTF-8"},
      {"LANG=fr_FR.UTF-8"},
  };
  for (const std::vector<std::string>& session : sessions) {
    std::string name;
    for (const std::string& variable : session)
      name += variable + " ";
    EXPECT_EQ(ErrorTextInSession(session), chinese) << "session: " << name;
  }
}

}  // namespace
}  // namespace orvelle
