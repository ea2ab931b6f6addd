#include "orvelle/common/program_language.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>

namespace orvelle {

namespace {

constexpr char kToolkitLanguage[] = "zh_CN";

}  // namespace

void SetProgramLanguage() {
  setenv("LANGUAGE", kToolkitLanguage, 1);
  // gettext passes over the language list only outside the plain C locale,
  // and C.UTF-8 is the one locale every machine has.
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || !strcmp(messages, "C") || !strcmp(messages, "POSIX"))
    setlocale(LC_MESSAGES, "C.UTF-8");
}

}  // namespace orvelle
