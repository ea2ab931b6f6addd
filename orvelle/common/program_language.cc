#include "orvelle/common/program_language.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace orvelle {

namespace {

constexpr char kToolkitLanguage[] = "zh_CN";
// gettext passes over the language list only outside the plain C locale,
// and C.UTF-8 is the one locale every machine has.
constexpr char kMessagesLocale[] = "C.UTF-8";

// The categories LC_ALL stands for, but messages.
constexpr const char* kOtherCategories[] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",      "LC_COLLATE",    "LC_MONETARY",       "LC_PAPER",
    "LC_NAME",  "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

const char* Variable(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

// The messages locale that setlocale(LC_ALL, "") takes from the environment.
std::string EnvironmentMessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = Variable(name))
      return value;
  }
  return "C";
}

// Whether gettext reads the language list in |name|: a locale the machine
// has that is not the plain C one.
bool ReadsLanguageList(const std::string& name) {
  if (name == "C" || name == "POSIX")
    return false;
  locale_t probe = newlocale(LC_MESSAGES_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!probe)
    return false;
  freelocale(probe);
  return true;
}

}  // namespace

void SetProgramLanguage() {
  setenv("LANGUAGE", kToolkitLanguage, 1);
  // GTK's start and each helper process the toolkit starts (WebKit's, which
  // word its error pages) set their locale from the environment again. A
  // session started in C (LANG unset or C, LC_ALL=C) would give them the
  // plain C messages, and their English, so the messages locale is put in
  // the environment, not only in this process.
  if (!ReadsLanguageList(EnvironmentMessagesLocale())) {
    if (const char* all = Variable("LC_ALL")) {
      // LC_ALL outranks LC_MESSAGES: the other categories keep its value.
      const std::string value = all;
      unsetenv("LC_ALL");
      for (const char* category : kOtherCategories)
        setenv(category, value.c_str(), 1);
    }
    setenv("LC_MESSAGES", kMessagesLocale, 1);
  }
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || !strcmp(messages, "C") || !strcmp(messages, "POSIX"))
    setlocale(LC_MESSAGES, kMessagesLocale);
}

}  // namespace orvelle
