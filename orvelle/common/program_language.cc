#include "orvelle/common/program_language.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace orvelle {

namespace {

constexpr char kToolkitLanguage[] = "zh_CN";
// gettext passes over the language list only outside the plain C locale,
// and C.UTF-8 is the one locale every machine has: it also stands in for a
// locale the machine lacks.
constexpr char kMessagesLocale[] = "C.UTF-8";

// The categories LC_ALL stands for, but messages, with their masks.
constexpr struct {
  const char* name;
  int mask;
} kOtherCategories[] = {
    {"LC_CTYPE", LC_CTYPE_MASK},
    {"LC_NUMERIC", LC_NUMERIC_MASK},
    {"LC_TIME", LC_TIME_MASK},
    {"LC_COLLATE", LC_COLLATE_MASK},
    {"LC_MONETARY", LC_MONETARY_MASK},
    {"LC_PAPER", LC_PAPER_MASK},
    {"LC_NAME", LC_NAME_MASK},
    {"LC_ADDRESS", LC_ADDRESS_MASK},
    {"LC_TELEPHONE", LC_TELEPHONE_MASK},
    {"LC_MEASUREMENT", LC_MEASUREMENT_MASK},
    {"LC_IDENTIFICATION", LC_IDENTIFICATION_MASK},
};

const char* Variable(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

// The locale that setlocale(LC_ALL, "") takes from the environment for
// |category|.
std::string EnvironmentLocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    if (const char* value = Variable(name))
      return value;
  }
  return "C";
}

bool IsPlainLocale(const std::string& name) {
  return name == "C" || name == "POSIX";
}

bool MachineHasLocale(const std::string& name, int mask) {
  locale_t probe = newlocale(mask, name.c_str(), static_cast<locale_t>(nullptr));
  if (!probe)
    return false;
  freelocale(probe);
  return true;
}

// Whether gettext reads the language list in |name|: a locale the machine
// has that is not the plain C one.
bool ReadsLanguageList(const std::string& name) {
  return !IsPlainLocale(name) && MachineHasLocale(name, LC_MESSAGES_MASK);
}

// The variable of each category whose locale must change: messages when
// gettext would not read the language list, any category when it names a
// locale the machine lacks, which makes setlocale(LC_ALL, "") fail for all
// of them and leaves the process in C, and English.
std::vector<const char*> CategoriesToReplace() {
  std::vector<const char*> categories;
  if (!ReadsLanguageList(EnvironmentLocale("LC_MESSAGES")))
    categories.push_back("LC_MESSAGES");
  for (const auto& category : kOtherCategories) {
    const std::string value = EnvironmentLocale(category.name);
    if (!IsPlainLocale(value) && !MachineHasLocale(value, category.mask))
      categories.push_back(category.name);
  }
  return categories;
}

}  // namespace

void SetProgramLanguage() {
  setenv("LANGUAGE", kToolkitLanguage, 1);
  // GTK's start and each helper process the toolkit starts (WebKit's, which
  // word its error pages) set their locale from the environment again. A
  // session started in C (LANG unset or C, LC_ALL=C), or in a locale this
  // machine lacks, would give them the plain C messages, and their
  // English, so the locales they need are put in the environment, not only
  // in this process.
  const std::vector<const char*> categories = CategoriesToReplace();
  if (!categories.empty()) {
    if (const char* all = Variable("LC_ALL")) {
      // LC_ALL outranks each category: the categories left as they are keep
      // its value.
      const std::string value = all;
      unsetenv("LC_ALL");
      setenv("LC_MESSAGES", value.c_str(), 1);
      for (const auto& category : kOtherCategories)
        setenv(category.name, value.c_str(), 1);
    }
    for (const char* category : categories)
      setenv(category, kMessagesLocale, 1);
  }
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || !strcmp(messages, "C") || !strcmp(messages, "POSIX"))
    setlocale(LC_MESSAGES, kMessagesLocale);
}

}  // namespace orvelle
